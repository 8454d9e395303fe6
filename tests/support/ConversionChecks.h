#pragma once

// The texts and checks the conversion tests are made of: the conversion's every form run on
// one input and compared with what is expected, the pieces random texts are built from, and
// texts that put a piece at every offset of the first vector blocks.

#include "conversion/EntitySubstitution.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace ConversionChecks {

enum class Direction { Escape, UnEscape };

// Where the generated texts come from: single characters, or pieces of references; short texts,
// or texts long enough to run through several vector blocks; or texts of thousands of code
// units whose density of special characters and of code units from U+00FF up changes along
// the text.
enum class Source {
    Characters,
    ReferenceFragments,
    LongCharacters,
    LongReferenceFragments,
    MixedWidths
};

inline std::string Utf8(const QByteArray &bytes)
{
    return bytes.toStdString();
}
inline std::u16string Utf16(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).toStdU16String();
}

// The text quoted, with everything but printable ASCII shown as an escape, so that a failure
// message shows exactly which code units went wrong.
template <typename String> QByteArray Readable(const String &text)
{
    using Unit = std::make_unsigned_t<typename String::value_type>;
    QByteArray out = "\"";
    for (const auto c : text) {
        const auto u = static_cast<Unit>(c);
        if (u == '\\' || u == '"') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u >= 0x20 && u < 0x7f) {
            out += static_cast<char>(u);
        } else if (u == '\r') {
            out += "\\r";
        } else if (u == '\n') {
            out += "\\n";
        } else if (u == '\t') {
            out += "\\t";
        } else {
            out += sizeof(Unit) == 1 ? "\\x" : "\\u";
            out += QByteArray::number(u, 16).toUpper().rightJustified(sizeof(Unit) * 2, '0');
        }
    }
    return out + '"';
}

// Runs every form of the conversion (the whole-text form, the buffer form, and for unescaping
// the buffer form in place) and returns what went wrong, or an empty text if every form gave
// expected.
template <typename String>
QByteArray Mismatch(Direction direction, const String &input, const String &expected)
{
    using Char = typename String::value_type;
    using View = std::basic_string_view<Char>;
    constexpr Char Guard = '#';
    // The input is viewed inside a longer text whose next code unit is ';': a read past the end
    // of the view would complete a truncated reference such as "&lt" and change the result.
    // The text is allocated to its exact size (a string's would have room to spare), so that
    // the sanitizers see a read any further.
    std::vector<Char> followed(input.size() + 1, Char(';'));
    std::copy(input.begin(), input.end(), followed.begin());
    const View view(followed.data(), input.size());

    const auto differs = [&](const char *form, const String &actual) -> QByteArray {
        if (actual == expected) {
            return {};
        }
        return QByteArray(form) + " of " + Readable(input) + " gave " + Readable(actual) +
               ", expected " + Readable(expected);
    };

    if (direction == Direction::Escape) {
        if (const QByteArray problem = differs("EscapeString", EscapeString(view));
            !problem.isEmpty()) {
            return problem;
        }
        const std::size_t length = EscapedLength(view);
        if (length != expected.size()) {
            return "EscapedLength of " + Readable(input) + " is " + QByteArray::number(length) +
                   ", expected " + QByteArray::number(expected.size());
        }
        // One guard unit past the end catches a write beyond the announced length.
        String buffer(length + 1, Guard);
        const Char *end = EscapeInto(view, buffer.data());
        if (end != buffer.data() + length || buffer[length] != Guard) {
            return "EscapeInto of " + Readable(input) + " did not end at EscapedLength";
        }
        buffer.resize(length);
        return differs("EscapeInto", buffer);
    }

    if (const QByteArray problem = differs("UnEscapeString", UnEscapeString(view));
        !problem.isEmpty()) {
        return problem;
    }
    String buffer(input.size() + 1, Guard);
    const Char *end = UnEscapeInto(view, buffer.data());
    if (end < buffer.data() || end > buffer.data() + input.size() ||
        buffer[input.size()] != Guard) {
        return "UnEscapeInto of " + Readable(input) + " wrote beyond the input's size";
    }
    buffer.resize(static_cast<std::size_t>(end - buffer.data()));
    if (const QByteArray problem = differs("UnEscapeInto", buffer); !problem.isEmpty()) {
        return problem;
    }
    std::vector<Char> inPlace(input.begin(), input.end());
    end = UnEscapeInto(View(inPlace.data(), inPlace.size()), inPlace.data());
    const Char *const begin = inPlace.data();
    return differs("UnEscapeInto in place", String(begin, end));
}

// The pieces random texts are made of. The UTF-8 pieces are the UTF-16 ones converted, apart
// from the lone surrogates, which only UTF-16 can hold.
template <typename String> std::vector<String> Pieces(Source source)
{
    std::vector<std::u16string> pieces;
    if (source == Source::Characters || source == Source::LongCharacters) {
        // Dense in the letters of the five names, so that references form by chance.
        pieces = {u"&",
                  u"&",
                  u"&",
                  u";",
                  u";",
                  u"a",
                  u"m",
                  u"p",
                  u"l",
                  u"t",
                  u"g",
                  u"q",
                  u"u",
                  u"o",
                  u"s",
                  u"'",
                  u"\"",
                  u"<",
                  u">",
                  u"\r",
                  u"\n",
                  u"\t",
                  u"x",
                  u"é",
                  u"€",
                  u"Ħ",
                  u"ļ",
                  u"😀",
                  std::u16string(1, u'\0')};
    } else {
        pieces = {u"&",    u"&",    u"amp;",   u"lt;",    u"gt;",  u"quot;", u"apos;", u"&amp;",
                  u"&lt;", u"&gt;", u"&quot;", u"&apos;", u"&amp", u"&lt",   u"&AMP;", u"&#60;",
                  u";",    u"a",    u"q",      u"'",      u"\"",   u"<",     u">",     u"x"};
    }
    if constexpr (std::is_same_v<String, std::u16string>) {
        pieces.push_back(std::u16string(1, char16_t(0xD800)));
        pieces.push_back(std::u16string(1, char16_t(0xDFFF)));
        return pieces;
    } else {
        std::vector<std::string> utf8;
        for (const std::u16string &piece : pieces) {
            utf8.push_back(QString::fromStdU16String(piece).toStdString());
        }
        return utf8;
    }
}

// Texts of one to three segments of up to about 20000 code units, so that a path which
// converts a stretch of text at a time, and chooses how by what it has seen, goes through
// several stretches and changes its way between them. Each segment has its own density of
// special characters (the pieces of the Characters source now and then, or half of the time)
// and of code units from U+00FF up (U+00FF itself, units whose low byte is '&' or '<', a
// surrogate pair, lone surrogates, U+FFFF): from none to nearly every unit.
template <typename String> std::vector<String> MixedWidthTexts()
{
    std::vector<std::u16string> narrow;
    for (const std::u16string &piece : Pieces<std::u16string>(Source::Characters)) {
        if (std::all_of(piece.begin(), piece.end(), [](char16_t c) { return c < 0xFF; })) {
            narrow.push_back(piece);
        }
    }
    const std::vector<std::u16string> wide = {{char16_t(0x00FF)},
                                              {char16_t(0x0126)},
                                              {char16_t(0x013C)},
                                              {char16_t(0x2019)},
                                              {char16_t(0xD83D), char16_t(0xDE00)},
                                              {char16_t(0xD800)},
                                              {char16_t(0xDFFF)},
                                              {char16_t(0x8000)},
                                              {char16_t(0xFFFF)}};
    // In thousandths: the chance that a piece is one of the narrow pieces, or a wide one.
    const unsigned specials[] = {20, 500};
    const unsigned wides[] = {0, 2, 20, 200, 900};
    std::mt19937 random(20261217);
    std::vector<String> texts;
    for (unsigned n = 0; n < 150; ++n) {
        std::u16string text;
        for (unsigned segments = 1 + random() % 3; segments > 0; --segments) {
            const unsigned special = specials[random() % std::size(specials)];
            const unsigned density = wides[random() % std::size(wides)];
            const std::size_t length =
                text.size() + (random() % 4 == 0 ? 16000 + random() % 4000 : random() % 9000);
            while (text.size() < length) {
                if (random() % 1000 < density) {
                    text += wide[random() % wide.size()];
                } else if (random() % 1000 < special) {
                    text += narrow[random() % narrow.size()];
                } else {
                    text += random() % 6 == 0 ? u' ' : u'x';
                }
            }
        }
        if constexpr (std::is_same_v<String, std::u16string>) {
            texts.push_back(text);
        } else {
            texts.push_back(QString::fromStdU16String(text).toStdString());
        }
    }
    return texts;
}

// A fixed set of random texts: from 0 to about 64 code units long, or (the long sources) up to
// about 600, or (MixedWidths) up to about 60000.
template <typename String> std::vector<String> RandomTexts(Source source)
{
    if (source == Source::MixedWidths) {
        return MixedWidthTexts<String>();
    }
    const std::vector<String> pieces = Pieces<String>(source);
    const bool isLong =
        source == Source::LongCharacters || source == Source::LongReferenceFragments;
    const bool isCharacters = source == Source::Characters || source == Source::LongCharacters;
    const unsigned maxPieces = (isCharacters ? 64 : 16) * (isLong ? 10 : 1);
    std::mt19937 random(20240611);
    std::vector<String> texts(isLong ? 400 : 4000);
    for (String &text : texts) {
        for (unsigned n = random() % (maxPieces + 1); n > 0; --n) {
            text += pieces[random() % pieces.size()];
        }
    }
    return texts;
}

// Texts made of an ordinary filler with piece placed at every offset of the first vector
// blocks: ending the text, followed by more filler, and repeated densely up to the end.
template <typename String> std::vector<String> TextsAroundPiece(const String &piece)
{
    using Char = typename String::value_type;
    const auto filler = [](std::size_t n) {
        return String(n, Char('x'));
    };
    std::vector<String> texts;
    for (std::size_t offset = 0; offset <= 140; ++offset) {
        texts.push_back(filler(offset) + piece);
        texts.push_back(filler(offset) + piece + filler(200));
        String dense = filler(offset);
        while (dense.size() < 300) {
            dense += piece;
            dense += Char('y');
        }
        texts.push_back(dense);
    }
    texts.push_back(filler(5000) + piece + filler(3));
    return texts;
}

} // namespace ConversionChecks
