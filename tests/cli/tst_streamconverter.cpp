// The block-wise converter against the whole-text conversion: whatever the split of an input
// into chunks, the sink receives exactly what the whole-text routines give for the whole
// input (for UTF-16, the mark and then the converted code units in the input's byte order).

#include "cli/StreamConverter.h"
#include "conversion/EntitySubstitution.h"

#include <QByteArray>
#include <QTest>

#include <string>
#include <string_view>

namespace {

enum class Form { Bytes, Utf16LittleEndian, Utf16BigEndian };

} // namespace

Q_DECLARE_METATYPE(ConversionDirection)
Q_DECLARE_METATYPE(Form)
Q_DECLARE_METATYPE(std::u16string)

namespace {

std::string Serialized(std::u16string_view units, Form form)
{
    std::string bytes;
    for (const char16_t unit : units) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        if (form == Form::Utf16LittleEndian) {
            bytes += low;
            bytes += high;
        } else {
            bytes += high;
            bytes += low;
        }
    }
    return bytes;
}

std::string Mark(Form form)
{
    return form == Form::Utf16LittleEndian ? std::string("\xFF\xFE") : std::string("\xFE\xFF");
}

// The input as the converter sees it, and what the whole-text routines make of it.
struct Case
{
    std::string input;
    std::string expected;
};

Case MakeCase(ConversionDirection direction, Form form, std::u16string_view text,
              const std::string &oddTail)
{
    const bool escape = direction == ConversionDirection::Escape;
    if (form == Form::Bytes) {
        // Every code unit of the text is below 0x100 here: one byte each.
        std::string bytes(text.begin(), text.end());
        bytes += oddTail;
        return {bytes, escape ? EscapeString(bytes) : UnEscapeString(bytes)};
    }
    const std::u16string converted = escape ? EscapeString(text) : UnEscapeString(text);
    return {Mark(form) + Serialized(text, form) + oddTail,
            Mark(form) + Serialized(converted, form) + oddTail};
}

// Feeds the chunks to a fresh converter and gives back what the sink received.
std::string Converted(ConversionDirection direction, std::size_t blockSize,
                      std::initializer_list<std::string_view> chunks)
{
    std::string output;
    StreamConverter converter(
        direction,
        [&output](std::string_view bytes) {
            output += bytes;
            return true;
        },
        blockSize);
    for (const std::string_view chunk : chunks)
        converter.Feed(chunk);
    converter.Finish();
    return output;
}

QByteArray Hex(const std::string &bytes)
{
    return QByteArray::fromStdString(bytes).toHex(' ');
}

// The smallest block the converter takes: inputs a few blocks long cross blocks within a chunk.
constexpr std::size_t kSmallBlock = 32;

} // namespace

class TestStreamConverter : public QObject
{
    Q_OBJECT

private slots:
    void everySplit_data();
    void everySplit();
    void fixedChunkSizes_data() { everySplit_data(); }
    void fixedChunkSizes();
    void eachInputDetectedOnItsOwn();
    void stopsWhenTheSinkFails();
};

void TestStreamConverter::everySplit_data()
{
    using namespace std::string_literals;

    QTest::addColumn<ConversionDirection>("direction");
    QTest::addColumn<Form>("form");
    QTest::addColumn<std::u16string>("text");
    QTest::addColumn<QByteArray>("oddTail");

    // Texts whose references and pieces of references fall on every split point; the UTF-16
    // ones also hold code units with an ASCII special as one of their bytes (U+263C, U+2626,
    // U+3C26), which are no match.
    const std::u16string references = u"a&lt;b&amp;amp;c&apos;&quot;&gt;&am&&lt&lt;;&apos&quot";
    const std::u16string characters = u"<a href=\"x\">Fish & 'chips'</a>\r\n";
    const std::u16string bytes = u"\xFF&\r\n\0&g\0t;\xFE\xFF&q"s;
    const std::u16string wide = u"\u263C&lt;\u2626\u3C26&quot;\xA0<\xD800\u2026";

    const struct
    {
        const char *name;
        ConversionDirection direction;
        std::u16string text;
    } texts[] = {
        {"unescape references", ConversionDirection::UnEscape, references},
        {"escape references", ConversionDirection::Escape, references},
        {"escape characters", ConversionDirection::Escape, characters},
        {"unescape characters", ConversionDirection::UnEscape, characters},
        {"unescape CR NUL and stray bytes", ConversionDirection::UnEscape, bytes},
        {"escape CR NUL and stray bytes", ConversionDirection::Escape, bytes},
    };
    for (const auto &entry : texts) {
        QTest::addRow("%s, bytes", entry.name)
            << entry.direction << Form::Bytes << entry.text << QByteArray();
        QTest::addRow("%s, UTF-16 LE", entry.name)
            << entry.direction << Form::Utf16LittleEndian << entry.text << QByteArray();
        QTest::addRow("%s, UTF-16 BE", entry.name)
            << entry.direction << Form::Utf16BigEndian << entry.text << QByteArray();
    }
    for (const auto direction : {ConversionDirection::Escape, ConversionDirection::UnEscape}) {
        const char *name = direction == ConversionDirection::Escape ? "escape" : "unescape";
        QTest::addRow("%s wide units, UTF-16 LE", name)
            << direction << Form::Utf16LittleEndian << wide << QByteArray();
        QTest::addRow("%s wide units, UTF-16 BE", name)
            << direction << Form::Utf16BigEndian << wide << QByteArray();
        QTest::addRow("%s, UTF-16 LE with an odd last byte", name)
            << direction << Form::Utf16LittleEndian << std::u16string(u"&lt;&") << QByteArray("<");
        QTest::addRow("%s, UTF-16 BE with an odd last byte", name)
            << direction << Form::Utf16BigEndian << std::u16string(u"'&amp;") << QByteArray("&");
        QTest::addRow("%s, a UTF-16 mark alone", name)
            << direction << Form::Utf16LittleEndian << std::u16string() << QByteArray();
        QTest::addRow("%s, half a UTF-16 mark", name)
            << direction << Form::Bytes << std::u16string(u"\xFF") << QByteArray();
        QTest::addRow("%s, a UTF-8 mark", name)
            << direction << Form::Bytes << std::u16string(u"\xEF\xBB\xBF<&amp;") << QByteArray();
        QTest::addRow("%s, the empty input", name)
            << direction << Form::Bytes << std::u16string() << QByteArray();
    }
}

// Every way of cutting the input into three chunks (empty ones included), each with the
// smallest block and the default one.
void TestStreamConverter::everySplit()
{
    QFETCH(ConversionDirection, direction);
    QFETCH(Form, form);
    QFETCH(std::u16string, text);
    QFETCH(QByteArray, oddTail);

    const Case c = MakeCase(direction, form, text, oddTail.toStdString());
    const std::string_view input = c.input;
    for (const std::size_t blockSize : {kSmallBlock, StreamConverter::kDefaultBlockSize}) {
        for (std::size_t first = 0; first <= input.size(); ++first) {
            for (std::size_t second = first; second <= input.size(); ++second) {
                const std::string output =
                    Converted(direction, blockSize,
                              {input.substr(0, first), input.substr(first, second - first),
                               input.substr(second)});
                if (output != c.expected) {
                    QFAIL(qPrintable(QStringLiteral("block %1, split at %2 and %3:\n got  %4\n "
                                                    "want %5")
                                         .arg(blockSize)
                                         .arg(first)
                                         .arg(second)
                                         .arg(Hex(output), Hex(c.expected))));
                }
            }
        }
    }
}

// The input in chunks of one size, from one byte up, with the smallest block: references cut
// into many small pieces in a row.
void TestStreamConverter::fixedChunkSizes()
{
    QFETCH(ConversionDirection, direction);
    QFETCH(Form, form);
    QFETCH(std::u16string, text);
    QFETCH(QByteArray, oddTail);

    const Case c = MakeCase(direction, form, text, oddTail.toStdString());
    const std::string_view input = c.input;
    for (std::size_t size = 1; size <= 8; ++size) {
        std::string output;
        StreamConverter converter(
            direction,
            [&output](std::string_view bytes) {
                output += bytes;
                return true;
            },
            kSmallBlock);
        for (std::size_t at = 0; at < input.size(); at += size)
            converter.Feed(input.substr(at, size));
        converter.Finish();
        QVERIFY2(output == c.expected,
                 qPrintable(QStringLiteral("chunks of %1: got %2").arg(size).arg(Hex(output))));
    }
}

// One converter for several inputs in a row: each is detected and converted on its own, and
// nothing held back at the end of one reaches into the next.
void TestStreamConverter::eachInputDetectedOnItsOwn()
{
    std::string output;
    StreamConverter converter(ConversionDirection::UnEscape, [&output](std::string_view bytes) {
        output += bytes;
        return true;
    });
    const std::string little =
        Mark(Form::Utf16LittleEndian) + Serialized(u"&lt;&am", Form::Utf16LittleEndian);
    const struct
    {
        std::string input;
        std::string expected;
    } inputs[] = {
        {little, Mark(Form::Utf16LittleEndian) + Serialized(u"<&am", Form::Utf16LittleEndian)},
        {"p;&gt;", "p;>"},
        {"\xFE", "\xFE"},
        {std::string("\xFF\xFE", 2), std::string("\xFF\xFE", 2)},
        {"&lt", "&lt"},
        {";", ";"},
    };
    for (const auto &entry : inputs) {
        output.clear();
        converter.Feed(entry.input);
        converter.Finish();
        QCOMPARE(Hex(output), Hex(entry.expected));
    }
}

// A failed write ends the conversion: nothing more goes to the sink, and Feed and Finish say so.
void TestStreamConverter::stopsWhenTheSinkFails()
{
    int calls = 0;
    StreamConverter converter(ConversionDirection::Escape, [&calls](std::string_view) {
        ++calls;
        return false;
    });
    QVERIFY(!converter.Feed("<a>"));
    QVERIFY(!converter.Feed("more"));
    QVERIFY(!converter.Finish());
    QVERIFY(!converter.Feed("next input"));
    QVERIFY(!converter.Finish());
    QCOMPARE(calls, 1);
}

QTEST_GUILESS_MAIN(TestStreamConverter)
#include "tst_streamconverter.moc"
