// palvern-cli's encodings as a process: UTF-32 by its marks and across the program's read
// blocks, mark-less UTF-16 and UTF-32 refused with the others still converted, --encoding in
// iconv's spellings, an odd last byte kept to its own input, and unescape --numeric in each
// encoding.

#include "tests/cli/CliTest.h"

namespace {

// The same in UTF-32 after its mark: code units up to two units before the boundary.
const qsizetype kUnitsBeforeBoundary =
    (static_cast<qsizetype>(StreamConverter::kDefaultBlockSize) - 4) / 4 - 2;

} // namespace

// Runs palvern-cli once for each row of one table and compares what the process gives back with
// what the row expects. The fixture files are written once, before the table is built, and the
// rows name them by relative path, so a file renamed in one place must be renamed in the other.
// Each row streams arguments, standard input, a string left empty here, expected output, expected
// error and exit status, in that order. A new case therefore needs only a row, plus a fixture when
// its input is a file.
class TestCliEncodings : public CliTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void run_data();
    void run() { CheckRun(); }
};

void TestCliEncodings::initTestCase()
{
    // A failure here, in initTestCase, makes Qt Test skip the rows, so none runs without its
    // files.
    QVERIFY(dir_.isValid());
    Write("plain.txt", kPlain);
    Write("wide32-le.txt", Utf32(kPlainText, QSysInfo::LittleEndian));
    Write("wide32-be.txt", Utf32(kEscapedText, QSysInfo::BigEndian));
    // The mark takes 4 bytes and each 'a' 4 more, so only "&q" fits before the block boundary and
    // "uot;" comes with the next read.
    Write("boundary32.txt",
          Utf32(QString(kUnitsBeforeBoundary, 'a') + "&quot;b&lt;", QSysInfo::BigEndian));
    Write("markless16-le.txt", MarklessUtf16(kWideText, QSysInfo::LittleEndian));
    Write("markless16-be.txt", MarklessUtf16(kWideText, QSysInfo::BigEndian));
    // The last argument, false, leaves the mark out.
    Write("markless32-le.txt", Utf32(kWideText, QSysInfo::LittleEndian, false));
    Write("markless32-be.txt", Utf32(kWideText, QSysInfo::BigEndian, false));
    // An odd last byte after a UTF-16 mark, then a second UTF-16 input.
    Write("odd-a.bin", Bytes("\xFF\xFE<\0A"));
    Write("odd-b.bin", Bytes("\xFF\xFE<\0x\0"));
    // Mixes references that --numeric decodes with ones it must keep: a capital X, zero, and one
    // that ends without ';'.
    Write("numeric.txt", "&#60;b&#x3E; caf&#xE9; &#38;amp; &#X3C; &#0; &#x1F41F; &#10");
}

void TestCliEncodings::run_data()
{
    // Qt Test needs the columns before the first row, and every row must match them in type and
    // order.
    AddRunColumns();

    // Typed empty values, because Qt Test stores a bare "" as a QString, which does not fit a
    // QByteArray column.
    const QString none;
    const QByteArray nothing;

    QTest::newRow("escape UTF-32 LE, as iconv writes it")
        << QStringList{"escape", "wide32-le.txt"} << nothing << none
        << Utf32(kEscapedText, QSysInfo::LittleEndian) << nothing << 0;
    QTest::newRow("unescape UTF-32 BE from standard input")
        << QStringList{"unescape"} << Utf32(kEscapedText, QSysInfo::BigEndian) << none
        << Utf32(kPlainText, QSysInfo::BigEndian) << nothing << 0;
    QTest::newRow("a UTF-32 reference across two read blocks")
        << QStringList{"unescape", "boundary32.txt"} << nothing << none
        << Utf32(QString(kUnitsBeforeBoundary, 'a') + "\"b<", QSysInfo::BigEndian) << nothing << 0;
    // The lone 'A' must come out before the second file's mark. Carried over, it would pair with
    // that file's FF and shift every later unit by one byte.
    QTest::newRow("an odd byte stays with its own input")
        << QStringList{"escape", "odd-a.bin", "odd-b.bin"} << nothing << none
        << Bytes("\xFF\xFE&\0l\0t\0;\0A\xFF\xFE&\0l\0t\0;\0x\0") << nothing << 0;

    // Each entry feeds two rows: one where the file is refused, one where naming its encoding
    // converts it.
    const struct
    {
        const char *file;
        QByteArray escaped;
        const char *looks;
        const char *option;
    } markless[] = {
        {"markless16-le.txt", MarklessUtf16(EscapeText(kWideText), QSysInfo::LittleEndian),
         "UTF-16LE", "utf-16le"},
        {"markless16-be.txt", MarklessUtf16(EscapeText(kWideText), QSysInfo::BigEndian), "UTF-16BE",
         "utf-16be"},
        {"markless32-le.txt", Utf32(EscapeText(kWideText), QSysInfo::LittleEndian, false),
         "UTF-32LE", "utf-32le"},
        {"markless32-be.txt", Utf32(EscapeText(kWideText), QSysInfo::BigEndian, false), "UTF-32BE",
         "utf-32be"},
    };
    for (const auto &m : markless) {
        // plain.txt stands on both sides of the refused file, so its conversion appears twice,
        // while the status is still 1.
        QTest::addRow("%s refused, the others converted", m.file)
            << QStringList{"escape", "plain.txt", m.file, "plain.txt"} << nothing << none
            << kEscaped + kEscaped << RefusedMessage(m.file, m.looks, m.option) << 1;
        QTest::addRow("%s with --encoding %s", m.file, m.option)
            << QStringList{"--encoding", m.option, "escape", m.file} << nothing << none << m.escaped
            << nothing << 0;
    }
    QTest::newRow("mark-less UTF-16 from standard input refused")
        << QStringList{"escape"} << MarklessUtf16(kWideText, QSysInfo::BigEndian) << none << nothing
        << RefusedMessage("standard input", "UTF-16BE", "utf-16be") << 1;
    // Taken as bytes, the pair 3C 00 becomes 26 6C 74 3B 00: the reference is written in single
    // bytes and the NUL stays.
    QTest::newRow("--encoding utf-8 converts mark-less UTF-16 as bytes")
        << QStringList{"escape", "-e", "utf-8", "markless16-le.txt"} << nothing << none
        << QByteArray::fromStdString(
               EscapeString(MarklessUtf16(kWideText, QSysInfo::LittleEndian).toStdString()))
        << nothing << 0;
    // The NULs stand at offsets 1, 4 and 7, both odd and even, and must not be taken for halves of
    // UTF-16 units.
    QTest::newRow("a NUL-separated list is bytes")
        << QStringList{"escape"} << Bytes("1\0<2\0>3\0") << none << Bytes("1\0&lt;2\0&gt;3\0")
        << nothing << 0;
    // Cyrillic letters have 04 as their high byte, so only 9 of the 18 units, the ASCII ones,
    // contain a zero byte.
    const QString russian =
        QStringLiteral(u"\u041F\u0440\u0438\u0432\u0435\u0442 <b>\u043C\u0438\u0440</b>\n");
    QTest::newRow("mark-less Russian UTF-16LE refused")
        << QStringList{"escape"} << MarklessUtf16(russian, QSysInfo::LittleEndian) << none
        << nothing << RefusedMessage("standard input", "UTF-16LE", "utf-16le") << 1;
    QTest::newRow("mark-less Russian UTF-16LE with --encoding utf-16le")
        << QStringList{"escape", "--encoding", "utf-16le"}
        << MarklessUtf16(russian, QSysInfo::LittleEndian) << none
        << MarklessUtf16(EscapeText(russian), QSysInfo::LittleEndian) << nothing << 0;
    QTest::newRow("iconv's spellings: -eUCS-2LE")
        << QStringList{"-eUCS-2LE", "escape", "markless16-le.txt"} << nothing << none
        << MarklessUtf16(EscapeText(kWideText), QSysInfo::LittleEndian) << nothing << 0;
    // As iconv reads them: UCS-2 in the machine's order (little-endian here), UCS-4 big-endian,
    // and neither takes a mark for anything but a character.
    const bool little = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    QTest::newRow("-e UCS-2, the machine's order")
        << QStringList{"-e", "UCS-2", "escape"} << (little ? Bytes("<\0") : Bytes("\0<")) << none
        << (little ? Bytes("&\0l\0t\0;\0") : Bytes("\0&\0l\0t\0;")) << nothing << 0;
    // On a little-endian machine FE FF 00 3C reads as U+FFFE and U+3C00. There is no '<' in it, so
    // the output equals the input.
    QTest::newRow("-e ucs2 after a mark of the other order")
        << QStringList{"-eucs2", "escape"} << (little ? Bytes("\xFE\xFF\0<") : Bytes("\xFF\xFE<\0"))
        << none << (little ? Bytes("\xFE\xFF\0<") : Bytes("\xFF\xFE<\0")) << nothing << 0;
    QTest::newRow("-e UCS-4, big-endian")
        << QStringList{"--encoding=UCS-4", "escape"} << Bytes("\0\0\0<") << none
        << Bytes("\0\0\0&\0\0\0l\0\0\0t\0\0\0;") << nothing << 0;
    // Read big-endian, the units are FFFE0000 and 3C000000, both beyond U+10FFFF, and their bytes
    // pass through unchanged.
    QTest::newRow("-e UCS-4 after a little-endian mark: not little-endian")
        << QStringList{"-e", "ucs-4", "escape"} << Bytes("\xFF\xFE\0\0<\0\0\0") << none
        << Bytes("\xFF\xFE\0\0<\0\0\0") << nothing << 0;
    // The named order wins over the mark: 00 3C is '<' and is escaped, while FF FE is copied as it
    // came.
    QTest::newRow("--encoding=UTF16BE over a UTF-16 LE mark")
        << QStringList{"--encoding=UTF16BE", "escape"} << Bytes("\xFF\xFE\0<") << none
        << Bytes("\xFF\xFE\0&\0l\0t\0;") << nothing << 0;
    // "&#38;amp;" gives "&amp;" and stops there, since decoded text is not decoded again.
    QTest::newRow("unescape --numeric")
        << QStringList{"unescape", "--numeric", "numeric.txt"} << nothing << none
        << QByteArray("<b> caf\xC3\xA9 &amp; &#X3C; &#0; \xF0\x9F\x90\x9F &#10") << nothing << 0;
    // 128031 is U+1F41F, which UTF-16 must write as the pair D83D DC1F. The named "&lt;" is still
    // decoded beside the numeric ones.
    QTest::newRow("unescape -n, UTF-16")
        << QStringList{"-n", "unescape"}
        << Utf16(QStringLiteral(u"&#x3C;&#233;&#128031;&lt;"), QSysInfo::BigEndian) << none
        << Utf16(QStringLiteral(u"<\u00E9\U0001F41F<"), QSysInfo::BigEndian) << nothing << 0;
    // The same text in UTF-32, where U+1F41F is a single unit; "-" names standard input.
    QTest::newRow("unescape -n, UTF-32")
        << QStringList{"unescape", "-n", "-"}
        << Utf32(QStringLiteral(u"&#x3C;&#233;&#128031;&lt;"), QSysInfo::LittleEndian) << none
        << Utf32(QStringLiteral(u"<\u00E9\U0001F41F<"), QSysInfo::LittleEndian) << nothing << 0;
    // U+1F600 is two units in a QString but one in UTF-32, so positions counted in one do not fit
    // the other. The references end at a space or at the end of input.
    const QString unterminated[] = {QStringLiteral(u"\U0001F600&lt x"),
                                    QStringLiteral(u"\U0001F600&lt"),
                                    QStringLiteral(u"\U0001F600&#60 \U0001F600&#x3C")};
    // The bound must follow the length of the array above. Three texts, two orders and two
    // argument lists give 12 rows, each expecting its input back.
    for (int i = 0; i < 3; ++i) {
        for (const QSysInfo::Endian order : {QSysInfo::LittleEndian, QSysInfo::BigEndian}) {
            for (const QStringList &arguments :
                 {QStringList{"unescape"}, QStringList{"unescape", "-n"}})
                QTest::addRow("UTF-32 %s, %s: no ';' after U+1F600, kept (%d)",
                              order == QSysInfo::LittleEndian ? "LE" : "BE",
                              qPrintable(arguments.join(' ')), i)
                    << arguments << Utf32(unterminated[i], order) << none
                    << Utf32(unterminated[i], order) << nothing << 0;
        }
    }
    // In the group, n takes no value and e takes the next argument, so e has to come last.
    QTest::newRow("grouped short options -ne")
        << QStringList{"unescape", "-ne", "utf-16le"}
        << MarklessUtf16(QStringLiteral(u"&#60;&gt;"), QSysInfo::LittleEndian) << none
        << MarklessUtf16(QStringLiteral(u"<>"), QSysInfo::LittleEndian) << nothing << 0;
}

// Supplies a main() without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(TestCliEncodings)
#include "tst_cli_encodings.moc"
