#include "conversion/EntitySubstitution.h"
#include "conversion/InstructionSet.h"
#include "tests/support/FivePassOracle.h"

#include <QByteArray>
#include <QString>
#include <QTest>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

enum class Direction { Escape, UnEscape };

// Where the generated texts come from: single characters, or pieces of references; short texts,
// or texts long enough to run through several vector blocks.
enum class Source { Characters, ReferenceFragments, LongCharacters, LongReferenceFragments };

} // namespace

Q_DECLARE_METATYPE(Direction)
Q_DECLARE_METATYPE(Source)
Q_DECLARE_METATYPE(InstructionSet)

namespace {

std::string Utf8(const QByteArray &bytes)
{
    return bytes.toStdString();
}
std::u16string Utf16(const QByteArray &bytes)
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
    const String followed = input + Char(';');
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
    String inPlace = input;
    end = UnEscapeInto(View(inPlace), inPlace.data());
    inPlace.resize(static_cast<std::size_t>(end - inPlace.data()));
    return differs("UnEscapeInto in place", inPlace);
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

// A fixed set of random texts: from 0 to about 64 code units long, or (the long sources) up to
// about 600.
template <typename String> std::vector<String> RandomTexts(Source source)
{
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

template <typename String> QByteArray FirstOracleMismatch(Source source)
{
    for (const String &text : RandomTexts<String>(source)) {
        QByteArray problem =
            Mismatch(Direction::Escape, text, FivePassOracle::Escape<String>(text));
        if (problem.isEmpty()) {
            problem = Mismatch(Direction::UnEscape, text, FivePassOracle::UnEscape<String>(text));
        }
        if (!problem.isEmpty()) {
            return problem;
        }
    }
    return {};
}

template <typename String> QByteArray FirstRoundTripMismatch(Source source)
{
    for (const String &text : RandomTexts<String>(source)) {
        const String escaped = EscapeString(text);
        const String back = UnEscapeString(escaped);
        if (back != text) {
            return "escaping " + Readable(text) + " gave " + Readable(escaped) +
                   ", which unescapes to " + Readable(back);
        }
    }
    return {};
}

// Every path this machine runs, each forced in turn: fn(path) returns a problem or nothing.
// The first problem comes back with the path's name in front.
template <typename Check> QByteArray FirstMismatchOnAnyPath(Check check)
{
    for (const InstructionSet set : SupportedInstructionSets()) {
        ForceInstructionSet(set);
        if (const QByteArray problem = check(); !problem.isEmpty()) {
            return QByteArray(InstructionSetName(set)) + " path: " + problem;
        }
    }
    return {};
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

template <typename String> QByteArray FirstMismatchAroundPiece(const String &piece)
{
    for (const String &text : TextsAroundPiece(piece)) {
        QByteArray problem =
            Mismatch(Direction::Escape, text, FivePassOracle::Escape<String>(text));
        if (problem.isEmpty()) {
            problem = Mismatch(Direction::UnEscape, text, FivePassOracle::UnEscape<String>(text));
        }
        if (!problem.isEmpty()) {
            return problem;
        }
    }
    return {};
}

} // namespace

class TestEntitySubstitution : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initialPath = ActiveInstructionSet(); }
    void cleanup() { ForceInstructionSet(initialPath); }

    void edgeCases_data();
    void edgeCases();
    void agreesWithFivePassOracle_data();
    void agreesWithFivePassOracle();
    void roundTripGivesTheText_data() { agreesWithFivePassOracle_data(); }
    void roundTripGivesTheText();
    void piecesAtEveryBlockOffset_data();
    void piecesAtEveryBlockOffset();
    void pathsCanBeForcedOneByOne();
    void unavailablePathIsRefused();

private:
    InstructionSet initialPath = InstructionSet::Scalar;
};

void TestEntitySubstitution::edgeCases_data()
{
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    const auto escape = [](const char *name, const QByteArray &input, const QByteArray &expected) {
        QTest::newRow(name) << Direction::Escape << input << expected;
    };
    const auto unescape = [](const char *name, const QByteArray &input,
                             const QByteArray &expected) {
        QTest::newRow(name) << Direction::UnEscape << input << expected;
    };
    const auto unchanged = [&](const char *name, const QByteArray &input) {
        unescape(name, input, input);
    };

    escape("escape empty", "", "");
    escape("escape expression", "a < b && c > d", "a &lt; b &amp;&amp; c &gt; d");
    escape("escape all five", "&'\"<>", "&amp;&apos;&quot;&lt;&gt;");
    escape("escape a reference again", "&lt;", "&amp;lt;");
    escape("escape keeps line breaks and tabs", "a\r\n\tb\n", "a\r\n\tb\n");
    // Ħ and ļ are U+0126 and U+013C: cut to a byte they would read as '&' and '<'.
    escape("escape keeps non-ASCII", "é<€>Ħļ😀", "é&lt;€&gt;Ħļ😀");
    escape("escape keeps NUL", QByteArray("a\0<b", 4), QByteArray("a\0&lt;b", 7));

    unescape("unescape empty", "", "");
    unescape("unescape all five", "&amp;&apos;&quot;&lt;&gt;", "&'\"<>");
    unescape("unescape one level of lt", "&amp;lt;", "&lt;");
    unescape("unescape one level of amp", "&amp;amp;", "&amp;");
    unescape("unescape one level of quot", "&amp;quot;", "&quot;");
    unescape("unescape resumes after reference", "&lt;lt;", "<lt;");
    unescape("unescape ampersand before reference", "&&lt;", "&<");
    unchanged("unescape is case-sensitive LT", "&LT;");
    unchanged("unescape is case-sensitive Amp", "&Amp;");
    unchanged("decimal reference unchanged", "&#60;");
    unchanged("hexadecimal reference unchanged", "&#x3C;");
    unchanged("other named reference unchanged", "&nbsp;");
    unchanged("lone ampersand unchanged", "&");
    unchanged("reference without semicolon unchanged", "&lt");
    unchanged("reference without semicolon before text", "&lt x&gt");
    unchanged("truncated reference at end unchanged", "x&amp");
    unchanged("truncated apos at end unchanged", "&apos");
    unchanged("NUL inside a reference", QByteArray("&l\0t;", 5));
    unescape("unescape keeps line breaks and tabs", "a\r\n&lt;\tb", "a\r\n<\tb");
    unescape("unescape keeps non-ASCII", "é&amp;€&quot;😀", "é&€\"😀");
    // Ħ and Ŵ are U+0126 and U+0174: cut to a byte they would read as '&' and 't'.
    unchanged("unescape compares whole code units", "Ħlt; &lŴ;");
    unescape("unescape keeps NUL", QByteArray("&lt;\0&amp;", 10), QByteArray("<\0&", 3));
}

void TestEntitySubstitution::edgeCases()
{
    QFETCH(Direction, direction);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);

    const QByteArray inUtf8 =
        FirstMismatchOnAnyPath([&] { return Mismatch(direction, Utf8(input), Utf8(expected)); });
    QVERIFY2(inUtf8.isEmpty(), ("UTF-8, " + inUtf8).constData());
    const QByteArray inUtf16 =
        FirstMismatchOnAnyPath([&] { return Mismatch(direction, Utf16(input), Utf16(expected)); });
    QVERIFY2(inUtf16.isEmpty(), ("UTF-16, " + inUtf16).constData());
}

void TestEntitySubstitution::agreesWithFivePassOracle_data()
{
    QTest::addColumn<InstructionSet>("path");
    QTest::addColumn<bool>("utf16");
    QTest::addColumn<Source>("source");

    const std::pair<const char *, Source> sources[] = {
        {"characters", Source::Characters},
        {"reference fragments", Source::ReferenceFragments},
        {"long characters", Source::LongCharacters},
        {"long reference fragments", Source::LongReferenceFragments},
    };
    for (const InstructionSet path : SupportedInstructionSets()) {
        for (const bool utf16 : {false, true}) {
            for (const auto &[name, source] : sources) {
                QTest::addRow("%s %s %s", InstructionSetName(path), utf16 ? "UTF-16" : "UTF-8",
                              name)
                    << path << utf16 << source;
            }
        }
    }
}

void TestEntitySubstitution::agreesWithFivePassOracle()
{
    QFETCH(InstructionSet, path);
    QFETCH(bool, utf16);
    QFETCH(Source, source);

    ForceInstructionSet(path);
    const QByteArray problem = utf16 ? FirstOracleMismatch<std::u16string>(source)
                                     : FirstOracleMismatch<std::string>(source);
    QVERIFY2(problem.isEmpty(), problem.constData());
}

void TestEntitySubstitution::roundTripGivesTheText()
{
    QFETCH(InstructionSet, path);
    QFETCH(bool, utf16);
    QFETCH(Source, source);

    ForceInstructionSet(path);
    const QByteArray problem = utf16 ? FirstRoundTripMismatch<std::u16string>(source)
                                     : FirstRoundTripMismatch<std::string>(source);
    QVERIFY2(problem.isEmpty(), problem.constData());
}

void TestEntitySubstitution::piecesAtEveryBlockOffset_data()
{
    QTest::addColumn<QByteArray>("piece");

    // Nothing at all (empty texts, one unit, long runs with nothing to do), the five characters,
    // every prefix of a reference, whole references, and code units that only look like '&'
    // or '<' once cut to a byte (U+0126, U+013C).
    const char *const pieces[] = {"",         "&",     "'",           "\"",       "<",      ">",
                                  "&l",       "&lt",   "&lt;",        "&g",       "&gt;",   "&a",
                                  "&am",      "&amp",  "&amp;",       "&ap",      "&apo",   "&apos",
                                  "&apos;",   "&q",    "&quo",        "&quot",    "&quot;", "&&lt;",
                                  "&amp;lt;", "&#60;", "\xC4\xA6lt;", "&\xC4\xBC"};
    for (const char *piece : pieces) {
        QTest::newRow(Readable(std::string(piece)).constData()) << QByteArray(piece);
    }
}

void TestEntitySubstitution::piecesAtEveryBlockOffset()
{
    QFETCH(QByteArray, piece);

    const QByteArray inUtf8 =
        FirstMismatchOnAnyPath([&] { return FirstMismatchAroundPiece(Utf8(piece)); });
    QVERIFY2(inUtf8.isEmpty(), ("UTF-8, " + inUtf8).constData());
    const QByteArray inUtf16 =
        FirstMismatchOnAnyPath([&] { return FirstMismatchAroundPiece(Utf16(piece)); });
    QVERIFY2(inUtf16.isEmpty(), ("UTF-16, " + inUtf16).constData());
}

void TestEntitySubstitution::pathsCanBeForcedOneByOne()
{
    const std::vector<InstructionSet> supported = SupportedInstructionSets();
    QVERIFY(!supported.empty());
    QCOMPARE(supported.front(), InstructionSet::Scalar);
    for (const InstructionSet set : supported) {
        ForceInstructionSet(set);
        QCOMPARE(ActiveInstructionSet(), set);
    }
}

void TestEntitySubstitution::unavailablePathIsRefused()
{
    // A value that names no path stands for one that this build or processor lacks.
    const auto missing = static_cast<InstructionSet>(99);
    ForceInstructionSet(InstructionSet::Scalar);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ForceInstructionSet(missing));
    QCOMPARE(ActiveInstructionSet(), InstructionSet::Scalar);
    QCOMPARE(EscapeString(std::string_view("<")), std::string("&lt;"));
}

QTEST_GUILESS_MAIN(TestEntitySubstitution)
#include "tst_entitysubstitution.moc"
