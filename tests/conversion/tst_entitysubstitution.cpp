#include "conversion/EntitySubstitution.h"
#include "tests/support/FivePassOracle.h"

#include <QByteArray>
#include <QString>
#include <QTest>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

enum class Direction { Escape, UnEscape };

// Where the generated texts come from: single characters, or pieces of references.
enum class Source { Characters, ReferenceFragments };

} // namespace

Q_DECLARE_METATYPE(Direction)
Q_DECLARE_METATYPE(Source)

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
    if (source == Source::Characters) {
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

// A fixed set of random texts, from 0 to about 64 code units long.
template <typename String> std::vector<String> RandomTexts(Source source)
{
    const std::vector<String> pieces = Pieces<String>(source);
    const unsigned maxPieces = source == Source::Characters ? 64 : 16;
    std::mt19937 random(20240611);
    std::vector<String> texts(4000);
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

} // namespace

class TestEntitySubstitution : public QObject
{
    Q_OBJECT

private slots:
    void edgeCases_data();
    void edgeCases();
    void agreesWithFivePassOracle_data();
    void agreesWithFivePassOracle();
    void roundTripGivesTheText_data() { agreesWithFivePassOracle_data(); }
    void roundTripGivesTheText();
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

    const QByteArray inUtf8 = Mismatch(direction, Utf8(input), Utf8(expected));
    QVERIFY2(inUtf8.isEmpty(), ("UTF-8: " + inUtf8).constData());
    const QByteArray inUtf16 = Mismatch(direction, Utf16(input), Utf16(expected));
    QVERIFY2(inUtf16.isEmpty(), ("UTF-16: " + inUtf16).constData());
}

void TestEntitySubstitution::agreesWithFivePassOracle_data()
{
    QTest::addColumn<bool>("utf16");
    QTest::addColumn<Source>("source");

    QTest::newRow("UTF-8 characters") << false << Source::Characters;
    QTest::newRow("UTF-8 reference fragments") << false << Source::ReferenceFragments;
    QTest::newRow("UTF-16 characters") << true << Source::Characters;
    QTest::newRow("UTF-16 reference fragments") << true << Source::ReferenceFragments;
}

void TestEntitySubstitution::agreesWithFivePassOracle()
{
    QFETCH(bool, utf16);
    QFETCH(Source, source);

    const QByteArray problem = utf16 ? FirstOracleMismatch<std::u16string>(source)
                                     : FirstOracleMismatch<std::string>(source);
    QVERIFY2(problem.isEmpty(), problem.constData());
}

void TestEntitySubstitution::roundTripGivesTheText()
{
    QFETCH(bool, utf16);
    QFETCH(Source, source);

    const QByteArray problem = utf16 ? FirstRoundTripMismatch<std::u16string>(source)
                                     : FirstRoundTripMismatch<std::string>(source);
    QVERIFY2(problem.isEmpty(), problem.constData());
}

QTEST_GUILESS_MAIN(TestEntitySubstitution)
#include "tst_entitysubstitution.moc"
