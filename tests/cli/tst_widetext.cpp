// Mark-less wide text told from text in byte encodings by its structure: the same sentences of
// eight scripts (and a mixed one with markup and emoji) refused in UTF-16 and UTF-32 of either
// order, and converted as bytes in UTF-8 and the scripts' own code pages; NUL-separated lists
// and binary data with NULs here and there converted as bytes; the thresholds on either side;
// and the same judgement for every split of the input.

#include "cli/stream/EncodingDetection.h"
#include "cli/stream/StreamConverter.h"
#include "conversion/EntitySubstitution.h"

#include <QStringEncoder>
#include <QtTest>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <cstring>
#include <string>

Q_DECLARE_METATYPE(InputEncoding)

namespace {

using Encoding = InputEncoding;

// text (UTF-8) in the encoding iconv names so, or empty when the system cannot make it.
std::string Encoded(const QByteArray &text, const char *encoding)
{
    // The wide forms are Qt's own; the byte encodings the system's.
    const struct
    {
        const char *name;
        QStringConverter::Encoding qt;
    } wide[] = {{"UTF-16LE", QStringConverter::Utf16LE},
                {"UTF-16BE", QStringConverter::Utf16BE},
                {"UTF-32LE", QStringConverter::Utf32LE},
                {"UTF-32BE", QStringConverter::Utf32BE}};
    for (const auto &w : wide) {
        if (std::strcmp(w.name, encoding) == 0) {
            QStringEncoder encode(w.qt);
            const QByteArray bytes = encode(QString::fromUtf8(text));
            return bytes.toStdString();
        }
    }
#ifdef Q_OS_WIN
    // The code page of each byte encoding the samples name.
    const struct
    {
        const char *name;
        UINT codePage;
    } pages[] = {{"WINDOWS-1251", 1251}, {"ISO-8859-7", 28597}, {"WINDOWS-1256", 1256},
                 {"ISO-8859-8", 28598},  {"SHIFT_JIS", 932},    {"EUC-JP", 20932},
                 {"GBK", 936},           {"GB18030", 54936},    {"EUC-KR", 51949},
                 {"ISO-8859-1", 28591}};
    for (const auto &page : pages) {
        if (std::strcmp(page.name, encoding) != 0)
            continue;
        const std::wstring wideText = QString::fromUtf8(text).toStdWString();
        const int wideLength = static_cast<int>(wideText.size());
        BOOL lost = FALSE;
        const bool exact = page.codePage != 54936; // GB18030 takes no default character
        const int length = ::WideCharToMultiByte(page.codePage, 0, wideText.data(), wideLength,
                                                 nullptr, 0, nullptr, exact ? &lost : nullptr);
        if (length <= 0 || lost)
            return {};
        std::string result(static_cast<std::size_t>(length), '\0');
        ::WideCharToMultiByte(page.codePage, 0, wideText.data(), wideLength, result.data(), length,
                              nullptr, nullptr);
        return result;
    }
    return {};
#else
    const iconv_t converter = ::iconv_open(encoding, "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string result(4 * static_cast<std::size_t>(text.size()) + 16, '\0');
    QByteArray input = text;
    char *in = input.data();
    std::size_t inLeft = static_cast<std::size_t>(input.size());
    char *out = result.data();
    std::size_t outLeft = result.size();
    const std::size_t done = ::iconv(converter, &in, &inLeft, &out, &outLeft);
    ::iconv_close(converter);
    if (done == static_cast<std::size_t>(-1) || inLeft != 0)
        return {};
    result.resize(result.size() - outLeft);
    return result;
#endif
}

struct Sample
{
    const char *script;
    const char *text;
    std::initializer_list<const char *> byteEncodings; // besides UTF-8
};

const Sample kSamples[] = {
    {"Russian", "Привет, мир! Это <b>важный</b> текст & ещё «цитата»\n", {"WINDOWS-1251"}},
    {"Greek", "Καλημέρα κόσμε! Αυτό είναι <i>ένα</i> κείμενο & «παράθεση»\n", {"ISO-8859-7"}},
    {"Arabic", "مرحبا بالعالم! هذا <b>نص</b> مهم & «اقتباس»\n", {"WINDOWS-1256"}},
    {"Hebrew", "שלום עולם! זה <b>טקסט</b> חשוב & 'ציטוט'\n", {"ISO-8859-8"}},
    {"Hindi", "नमस्ते दुनिया! यह <b>महत्वपूर्ण</b> पाठ है & \"उद्धरण\"\n", {}},
    {"Japanese", "こんにちは世界！これは<b>大切な</b>文章です&「引用」\n", {"SHIFT_JIS", "EUC-JP"}},
    {"Chinese", "你好，世界！这是<b>重要的</b>文本&“引文”。\n", {"GBK", "GB18030"}},
    {"Korean", "안녕하세요 세계! 이것은 <b>중요한</b> 텍스트입니다 & \"인용\"\n", {"EUC-KR"}},
    {"Latin-1", "Crème brûlée & «café» <b>naïve</b> façade\n", {"ISO-8859-1"}},
    {"mixed, with emoji", "<p class=\"x\">Привет 😀 こんにちは & 你好 <br/></p>\n", {}},
};

// One line, and a hundred of them (more than the start judged).
QByteArray Repeated(const char *text, int times)
{
    QByteArray result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

// What the converter makes of the input fed in two pieces split at cut: the encoding it
// refused it as, or Bytes after checking that the output is the bytes' escape.
Encoding Outcome(const std::string &input, std::size_t cut, DeclaredEncoding declared)
{
    std::string output;
    StreamConverter converter(ConversionDirection::Escape,
                              [&output](std::string_view bytes) {
                                  output += bytes;
                                  return true;
                              },
                              StreamConverter::kDefaultBlockSize, {declared, false});
    const std::string_view view = input;
    converter.Feed(view.substr(0, cut));
    converter.Feed(view.substr(cut));
    converter.Finish();
    if (converter.Refused())
        return output.empty() ? converter.SuspectedEncoding() : Encoding::Undecided;
    return output == EscapeString(input) ? Encoding::Bytes : Encoding::Undecided;
}

// UTF-16LE units: breaks line breaks (000A, whose high byte is a NUL), the rest Devanagari
// (0930, whose high byte is a tab: text, but no control byte).
std::string DevanagariWithBreaks(std::size_t units, std::size_t breaks)
{
    std::string bytes;
    for (std::size_t i = 0; i < units; ++i)
        bytes += i < breaks ? std::string("\n\0", 2) : std::string("\x30\x09", 2);
    return bytes;
}

} // namespace

class TestWideText : public QObject
{
    Q_OBJECT

private slots:
    void judged_data();
    void judged();
    void declaredOverrides_data();
    void declaredOverrides();
};

void TestWideText::judged_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<Encoding>("expected"); // Bytes: converted as bytes

    const struct
    {
        const char *name;
        Encoding encoding;
    } wide[] = {{"UTF-16LE", Encoding::Utf16LittleEndian},
                {"UTF-16BE", Encoding::Utf16BigEndian},
                {"UTF-32LE", Encoding::Utf32LittleEndian},
                {"UTF-32BE", Encoding::Utf32BigEndian}};
    for (const Sample &sample : kSamples) {
        for (const int times : {1, 100}) {
            const QByteArray text = Repeated(sample.text, times);
            for (const auto &w : wide)
                QTest::addRow("%s x%d in %s: refused", sample.script, times, w.name)
                    << QByteArray::fromStdString(Encoded(text, w.name)) << w.encoding;
            QTest::addRow("%s x%d in UTF-8: bytes", sample.script, times)
                << text << Encoding::Bytes;
            for (const char *encoding : sample.byteEncodings) {
                const std::string bytes = Encoded(text, encoding);
#ifdef Q_OS_WIN
                // Wine lacks some code pages (GB18030 among them).
                if (bytes.empty())
                    continue;
#endif
                QVERIFY2(!bytes.empty(), encoding);
                QTest::addRow("%s x%d in %s: bytes", sample.script, times, encoding)
                    << QByteArray::fromStdString(bytes) << Encoding::Bytes;
            }
        }
    }

    // A blank first line: a line break alone could be a wide text's start.
    for (const auto &w : wide)
        QTest::addRow("a blank line, then Russian, in %s: refused", w.name)
            << QByteArray::fromStdString(Encoded(QByteArray("\n") + kSamples[0].text, w.name))
            << w.encoding;
    QTest::newRow("a blank line, then ASCII: bytes") << QByteArray("\nx & y\n") << Encoding::Bytes;

    // find -print0 and xargs -0 lists: one-letter names read as UTF-16LE letters, longer ones.
    QByteArray letters;
    QByteArray paths;
    for (int i = 1; i <= 9; ++i)
        letters += QByteArray::number(i) + '\0';
    for (int i = 0; i < 300; ++i)
        paths += "./dir/file " + QByteArray::number(i) + ".txt" + '\0';
    QTest::newRow("printf '%s\\0' 1 2 ... 9") << letters << Encoding::Bytes;
    QTest::newRow("the same a hundred times") << letters.repeated(100) << Encoding::Bytes;
    QTest::newRow("find -print0, names with spaces") << paths << Encoding::Bytes;
    QTest::newRow("lines of one digit each")
        << QByteArray("1\n2\n3\n4\n5\n6\n7\n8\n9\n").repeated(100) << Encoding::Bytes;

    // Binary data: bytes of every value with NULs here and there, and text with a few NULs.
    QByteArray binary;
    quint32 state = 7;
    for (int i = 0; i < 8192; ++i) {
        state = state * 1664525u + 1013904223u;
        binary += i % 37 == 0 ? '\0' : static_cast<char>(1 + (state >> 24) % 255);
    }
    QTest::newRow("binary with scattered NULs") << binary << Encoding::Bytes;
    QByteArray markup = Repeated("<item id='7'>a & b</item>\n", 200);
    for (qsizetype i = 5; i < markup.size(); i += 101)
        markup[i] = '\0';
    QTest::newRow("markup with scattered NULs") << markup << Encoding::Bytes;
    QTest::newRow("nothing but NULs") << QByteArray(64, '\0') << Encoding::Bytes;

    // The thresholds: one unit in eight a NUL high byte (with a space) is an alphabet's text,
    // one fewer is not; one unlikely unit in 32 is allowed, one more is not.
    const auto bytes = [](const std::string &b) {
        return QByteArray::fromStdString(b);
    };
    QTest::newRow("NUL high bytes: one in eight")
        << bytes(DevanagariWithBreaks(64, 8)) << Encoding::Utf16LittleEndian;
    QTest::newRow("NUL high bytes: one fewer")
        << bytes(DevanagariWithBreaks(64, 7)) << Encoding::Bytes;
    std::string atLimit = DevanagariWithBreaks(64, 8);
    atLimit.replace(20, 4, std::string("\x01\0\x02\0", 4));
    QTest::newRow("two control characters in 64 units")
        << bytes(atLimit) << Encoding::Utf16LittleEndian;
    std::string overLimit = atLimit;
    overLimit.replace(30, 2, std::string("\x03\0", 2));
    QTest::newRow("three control characters in 64 units") << bytes(overLimit) << Encoding::Bytes;
    QTest::newRow("too short to judge") << bytes(std::string("<\0a\0>\0", 6)) << Encoding::Bytes;
}

// Each input is judged alike whatever its split: refused as the expected encoding, with
// nothing written, or converted as bytes.
void TestWideText::judged()
{
    QFETCH(QByteArray, input);
    QFETCH(Encoding, expected);

    QVERIFY(!input.isEmpty());
    const std::string whole = input.toStdString();
    const std::size_t step = std::max<std::size_t>(1, whole.size() / 7);
    for (std::size_t cut = 0; cut <= whole.size(); cut += step)
        QCOMPARE(Outcome(whole, cut, DeclaredEncoding::Detect), expected);
}

void TestWideText::declaredOverrides_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<DeclaredEncoding>("declared");

    const QByteArray russian = Repeated(kSamples[0].text, 10);
    QTest::newRow("UTF-16LE Russian as bytes")
        << QByteArray::fromStdString(Encoded(russian, "UTF-16LE")) << DeclaredEncoding::Bytes;
    QTest::newRow("UTF-32BE Chinese as bytes")
        << QByteArray::fromStdString(Encoded(Repeated(kSamples[6].text, 10), "UTF-32BE"))
        << DeclaredEncoding::Bytes;
    QTest::newRow("a -print0 list as UTF-16LE") << QByteArray("1\0<\0"
                                                              "3\0",
                                                              6)
                                                << DeclaredEncoding::Utf16LittleEndian;
}

// A declared encoding converts either way: wide text as the bytes it was declared, a byte
// encoding's text as the wide text it was declared.
void TestWideText::declaredOverrides()
{
    QFETCH(QByteArray, input);
    QFETCH(DeclaredEncoding, declared);

    const std::string whole = input.toStdString();
    std::string output;
    StreamConverter converter(ConversionDirection::Escape,
                              [&output](std::string_view bytes) {
                                  output += bytes;
                                  return true;
                              },
                              StreamConverter::kDefaultBlockSize, {declared, false});
    QVERIFY(converter.Feed(whole));
    QVERIFY(converter.Finish());
    QVERIFY(!converter.Refused());
    if (declared == DeclaredEncoding::Bytes)
        QVERIFY(output == EscapeString(whole));
    else
        QCOMPARE(output, std::string("1\0&\0l\0t\0;\0"
                                     "3\0",
                                     12));
}

QTEST_GUILESS_MAIN(TestWideText)
#include "tst_widetext.moc"
