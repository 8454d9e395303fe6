// The UTF-32 routines against the char16_t ones: a unit beyond 16 bits is never one of the
// five characters and never part of a reference, whatever its low bits, so converting UTF-32
// text gives what the char16_t routines give for the same text with each such unit standing in
// as a character of the text's own that no rule touches. Texts longer than the UTF-32 routines'
// chunk put references and large units on either side of a chunk's end.

#include "conversion/EntitySubstitution.h"
#include "conversion/Utf32Conversion.h"

#include <QTest>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Stands in for every unit beyond 16 bits; in none of the texts here.
constexpr char32_t kStandIn = 0xE000;

enum class Direction { Escape, UnEscape };

// The conversion through the char16_t routines, each unit beyond 16 bits put back where its
// stand-in comes out (every rule keeps them in order).
std::u32string ThroughUtf16(std::u32string_view text, Direction direction)
{
    std::u16string narrow;
    std::vector<char32_t> large;
    for (const char32_t unit : text) {
        if (unit > 0xFFFF)
            large.push_back(unit);
        narrow.push_back(static_cast<char16_t>(unit > 0xFFFF ? kStandIn : unit));
    }
    const std::u16string converted =
        direction == Direction::Escape ? EscapeString(narrow) : UnEscapeString(narrow);
    std::u32string wide;
    std::size_t next = 0;
    for (const char16_t unit : converted)
        wide.push_back(unit == kStandIn ? large.at(next++) : char32_t(unit));
    return wide;
}

std::u32string Repeated(std::u32string_view piece, std::size_t count)
{
    std::u32string text;
    for (std::size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

QString Shown(std::u32string_view text)
{
    QString shown;
    for (const char32_t unit : text)
        shown += unit < 0x80 ? QString(QChar(char16_t(unit)))
                             : QStringLiteral("<%1>").arg(uint(unit), 0, 16);
    return shown;
}

} // namespace

Q_DECLARE_METATYPE(std::u32string)

class TestUtf32Conversion : public QObject
{
    Q_OBJECT

private slots:
    void escape_data() { Texts(); }
    void escape();
    void unescape_data() { Texts(); }
    void unescape();

private:
    static void Texts();
};

void TestUtf32Conversion::Texts()
{
    QTest::addColumn<std::u32string>("text");

    // Units whose low 8 or 16 bits spell '&', ';', '<' or a name's letters.
    const std::u32string lookAlikes = {0x10026, 0x1003B, 0x3C0026, 0x110026, 0x1006C, 0xFFFF0026};
    QTest::newRow("empty") << std::u32string();
    QTest::newRow("within 16 bits") << std::u32string(U"<a href=\"x\">&amp;&lt;&#60;&apos;</a>");
    QTest::newRow("look-alikes") << lookAlikes + U"&lt;" + lookAlikes + U"&" +
                                        std::u32string{0x1006C} + U"t;";
    QTest::newRow("a reference broken by a large unit")
        << std::u32string{U'&', U'l', U't', 0x1003B, U'&', 0x10061, U'm', U'p', U';'};
    QTest::newRow("a large unit inside a reference's letters")
        << std::u32string(U"&qu") + std::u32string{0x1006F} + U"t;&quot;";

    // The UTF-32 routines convert 2048 units at a time.
    for (const std::size_t at : {2040, 2043, 2044, 2045, 2046, 2047, 2048}) {
        const std::u32string before(at, U'a');
        QTest::addRow("a reference at %zu, a large unit in the chunk before", at)
            << std::u32string{0x1F600} + before.substr(1) + U"&apos;&gt;" + Repeated(U"b", 30);
        QTest::addRow("a reference at %zu, a large unit in the chunk after", at)
            << before + U"&apos;&gt;" + std::u32string{0x1F600} + U"x";
        QTest::addRow("a reference at %zu, no large unit", at) << before + U"&quot;<&" + U"amp;";
    }
    QTest::newRow("many chunks, large units here and there")
        << Repeated(std::u32string(U"&lt;<'\"") + std::u32string{0x10026} + U"&amp;x", 1500);
}

// EscapedLength counts exactly what EscapeInto writes, and that is the char16_t routines'
// result.
void TestUtf32Conversion::escape()
{
    QFETCH(std::u32string, text);

    const std::u32string expected = ThroughUtf16(text, Direction::Escape);
    QCOMPARE(EscapedLength(text), expected.size());
    std::u32string escaped(expected.size(), U'\0');
    const char32_t *end = EscapeInto(text, escaped.data());
    QCOMPARE(std::size_t(end - escaped.data()), expected.size());
    QCOMPARE(Shown(escaped), Shown(expected));
}

// UnEscapeInto gives the char16_t routines' result, into a buffer of its own or in place.
void TestUtf32Conversion::unescape()
{
    QFETCH(std::u32string, text);

    const std::u32string expected = ThroughUtf16(text, Direction::UnEscape);
    std::u32string apart(text.size(), U'\0');
    apart.resize(std::size_t(UnEscapeInto(text, apart.data()) - apart.data()));
    QCOMPARE(Shown(apart), Shown(expected));

    std::u32string inPlace = text;
    inPlace.resize(std::size_t(UnEscapeInto(inPlace, inPlace.data()) - inPlace.data()));
    QCOMPARE(Shown(inPlace), Shown(expected));
}

QTEST_GUILESS_MAIN(TestUtf32Conversion)
#include "tst_utf32conversion.moc"
