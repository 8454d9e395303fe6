// palvern-cli as a process: small fixtures written at run time, each mode, several inputs,
// byte-exact text, UTF-16 and UTF-32, --encoding, --numeric, a reference across the program's
// read blocks, every error with its message and status, a full disk and a reader that goes
// away, --in-place and its failures; and the usage text against the man page, the README and
// the shell completions.

#include "cli/CommandLine.h"
#include "cli/StreamConverter.h"
#include "conversion/EntitySubstitution.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Reason(int error)
{
    return QByteArray(std::strerror(error));
}

// The one line after a usage error's message.
const QByteArray kTryHelp = "Try 'palvern-cli --help' for more information.\n";

QByteArray Usage()
{
    const std::string_view usage = UsageText();
    return QByteArray(usage.data(), static_cast<qsizetype>(usage.size()));
}

QByteArray Utf16(const QString &text, QSysInfo::Endian order)
{
    QByteArray bytes =
        order == QSysInfo::LittleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
        const char low = static_cast<char>(c.unicode() & 0xFF);
        const char high = static_cast<char>(c.unicode() >> 8);
        bytes += order == QSysInfo::LittleEndian ? low : high;
        bytes += order == QSysInfo::LittleEndian ? high : low;
    }
    return bytes;
}

// UTF-32 with its mark, as iconv -t UTF-32 (little-endian here) or -t UTF-32BE and a mark
// write it; with a mark of false, none.
QByteArray Utf32(const QString &text, QSysInfo::Endian order, bool mark = true)
{
    QByteArray bytes;
    const auto put = [&bytes, order](char32_t unit) {
        for (int i = 0; i < 4; ++i) {
            const int shift = 8 * (order == QSysInfo::LittleEndian ? i : 3 - i);
            bytes += static_cast<char>((unit >> shift) & 0xFF);
        }
    };
    if (mark)
        put(0xFEFF);
    for (const char32_t unit : text.toUcs4())
        put(unit);
    return bytes;
}

// UTF-16 without a mark.
QByteArray MarklessUtf16(const QString &text, QSysInfo::Endian order)
{
    return Utf16(text, order).mid(2);
}

const QByteArray kPlain = "Fish & \"chips\" <3\n";
const QByteArray kEscaped = "Fish &amp; &quot;chips&quot; &lt;3\n";
// A literal's bytes, NULs included.
template <qsizetype N> QByteArray Bytes(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

const QByteArray kRawBytes = Bytes("a\r\nb\rc\0d\xFF\xFE&<e&amp;\0");
const QByteArray kRawBytesEscaped = Bytes("a\r\nb\rc\0d\xFF\xFE&amp;&lt;e&amp;amp;\0");
const QByteArray kRawBytesUnescaped = Bytes("a\r\nb\rc\0d\xFF\xFE&<e&\0");
const QString kWide = QStringLiteral(u"<a title=\"\u263C\">&amp;\u2626</a>");
const QString kWideEscaped =
    QStringLiteral(u"&lt;a title=&quot;\u263C&quot;&gt;&amp;amp;\u2626&lt;/a&gt;");
const QString kWideUnescaped = QStringLiteral(u"<a title=\"\u263C\">&\u2626</a>");

// One read block of the program, less three bytes: a reference starts just before the
// boundary of the first two reads.
const qsizetype kBeforeBoundary = static_cast<qsizetype>(StreamConverter::kDefaultBlockSize) - 3;
// The same in UTF-32 after its mark: code units up to two units before the boundary.
const qsizetype kUnitsBeforeBoundary =
    (static_cast<qsizetype>(StreamConverter::kDefaultBlockSize) - 4) / 4 - 2;

const QString kPlainText = QString::fromUtf8(kPlain);
const QString kEscapedText = QString::fromUtf8(kEscaped);
const QString kWideText =
    QStringLiteral(u"Fish & chips, cr\u00E8me br\u00FBl\u00E9e <3 \U0001F41F\n");

QString EscapeText(const QString &text)
{
    return QString::fromStdU16String(EscapeString(
        std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), text.size())));
}

QByteArray RefusedMessage(const char *name, const char *looks, const char *option)
{
    return QByteArray("palvern-cli: ") + name + ": looks like " + looks +
           " without a byte order mark, not converted; give --encoding " + option +
           " to convert it (or --encoding utf-8 to convert it as bytes)\n";
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void run_data();
    void run();
    void informationOptions_data();
    void informationOptions();
    void unreadableFile();
    void unreadableStandardInput();
    void readerClosesThePipe_data();
    void readerClosesThePipe();
    void inPlace();
    void inPlaceFailures_data();
    void inPlaceFailures();
    void inPlaceInterrupted();
    void slowInput();
    void fileChangesWhileRead_data();
    void fileChangesWhileRead();
    void bashCompletion_data();
    void bashCompletion();
    void fishCompletion_data();
    void fishCompletion();
    void zshCompletion();
    void usageManPageReadmeAndCompletionsAgree();

private:
    struct Result
    {
        int status = -1;
        QByteArray output;
        QByteArray error;
    };
    Result Run(const QStringList &arguments, const QByteArray &input = {},
               const QString &outputFile = {});
    void Write(const QString &name, const QByteArray &bytes);

    QTemporaryDir dir_;
};

void TestCli::Write(const QString &name, const QByteArray &bytes)
{
    QFile file(dir_.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

TestCli::Result TestCli::Run(const QStringList &arguments, const QByteArray &input,
                             const QString &outputFile)
{
    QProcess program;
    program.setWorkingDirectory(dir_.path());
    if (!outputFile.isEmpty())
        program.setStandardOutputFile(outputFile);
    program.start(PALVERN_CLI, arguments);
    Result result;
    if (!program.waitForStarted(30000))
        return result;
    program.write(input);
    program.closeWriteChannel();
    if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit)
        return result;
    result.status = program.exitCode();
    result.output = program.readAllStandardOutput();
    result.error = program.readAllStandardError();
    return result;
}

void TestCli::initTestCase()
{
    QVERIFY(dir_.isValid());
    Write("plain.txt", kPlain);
    Write("escaped.txt", kEscaped);
    Write("-dash.txt", kEscaped);
    Write("raw.bin", kRawBytes);
    Write("empty.txt", {});
    Write("half1.txt", "x &am");
    Write("half2.txt", "p; y");
    Write("wide-le.txt", Utf16(kWide, QSysInfo::LittleEndian));
    Write("wide-be.txt", Utf16(kWide, QSysInfo::BigEndian));
    Write("utf8-mark.txt", "\xEF\xBB\xBF<&amp;");
    Write("boundary.txt", QByteArray(kBeforeBoundary, 'a') + "&quot;b&lt;");
    Write("wide32-le.txt", Utf32(kPlainText, QSysInfo::LittleEndian));
    Write("wide32-be.txt", Utf32(kEscapedText, QSysInfo::BigEndian));
    Write("boundary32.txt",
          Utf32(QString(kUnitsBeforeBoundary, 'a') + "&quot;b&lt;", QSysInfo::BigEndian));
    Write("markless16-le.txt", MarklessUtf16(kWideText, QSysInfo::LittleEndian));
    Write("markless16-be.txt", MarklessUtf16(kWideText, QSysInfo::BigEndian));
    Write("markless32-le.txt", Utf32(kWideText, QSysInfo::LittleEndian, false));
    Write("markless32-be.txt", Utf32(kWideText, QSysInfo::BigEndian, false));
    // An odd last byte after a UTF-16 mark, then a second UTF-16 input.
    Write("odd-a.bin", Bytes("\xFF\xFE<\0A"));
    Write("odd-b.bin", Bytes("\xFF\xFE<\0x\0"));
    Write("numeric.txt", "&#60;b&#x3E; caf&#xE9; &#38;amp; &#X3C; &#0; &#x1F41F; &#10");
    QVERIFY(QDir(dir_.path()).mkdir("folder"));
}

void TestCli::run_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("outputFile"); // empty: the output is captured
    QTest::addColumn<QByteArray>("expectedOutput");
    QTest::addColumn<QByteArray>("expectedError");
    QTest::addColumn<int>("expectedStatus");

    const QString none;
    const QByteArray nothing;
    const QByteArray lessThan("<");

    QTest::newRow("escape standard input")
        << QStringList{"escape"} << kPlain << none << kEscaped << nothing << 0;
    QTest::newRow("unescape a file")
        << QStringList{"unescape", "escaped.txt"} << nothing << none << kPlain << nothing << 0;
    QTest::newRow("files and - in order")
        << QStringList{"escape", "plain.txt", "-", "half1.txt", "-"} << lessThan << none
        << kEscaped + "&lt;" + "x &amp;am" << nothing << 0;
    QTest::newRow("-- ends the options")
        << QStringList{"unescape", "--", "-dash.txt"} << nothing << none << kPlain << nothing << 0;
    QTest::newRow("options before the mode") << QStringList{"--", "escape", "-"} << lessThan << none
                                             << QByteArray("&lt;") << nothing << 0;
    QTest::newRow("escape empty input")
        << QStringList{"escape", "empty.txt"} << nothing << none << nothing << nothing << 0;
    QTest::newRow("unescape empty standard input")
        << QStringList{"unescape"} << nothing << none << nothing << nothing << 0;
    QTest::newRow("escape CRLF, CR, NUL, invalid UTF-8, no final newline")
        << QStringList{"escape", "raw.bin"} << nothing << none << kRawBytesEscaped << nothing << 0;
    QTest::newRow("unescape CRLF, CR, NUL, invalid UTF-8, no final newline")
        << QStringList{"unescape", "raw.bin"} << nothing << none << kRawBytesUnescaped << nothing
        << 0;
    QTest::newRow("no reference across two files")
        << QStringList{"unescape", "half1.txt", "half2.txt"} << nothing << none
        << QByteArray("x &amp; y") << nothing << 0;
    QTest::newRow("escape UTF-16 LE")
        << QStringList{"escape", "wide-le.txt"} << nothing << none
        << Utf16(kWideEscaped, QSysInfo::LittleEndian) << nothing << 0;
    QTest::newRow("escape UTF-16 BE") << QStringList{"escape", "wide-be.txt"} << nothing << none
                                      << Utf16(kWideEscaped, QSysInfo::BigEndian) << nothing << 0;
    QTest::newRow("unescape UTF-16 LE")
        << QStringList{"unescape", "wide-le.txt"} << nothing << none
        << Utf16(kWideUnescaped, QSysInfo::LittleEndian) << nothing << 0;
    QTest::newRow("unescape UTF-16 BE from standard input")
        << QStringList{"unescape"} << Utf16(kWide, QSysInfo::BigEndian) << none
        << Utf16(kWideUnescaped, QSysInfo::BigEndian) << nothing << 0;
    QTest::newRow("a UTF-8 mark passes through")
        << QStringList{"unescape", "utf8-mark.txt"} << nothing << none
        << QByteArray("\xEF\xBB\xBF<&") << nothing << 0;
    QTest::newRow("a reference across two read blocks")
        << QStringList{"unescape", "boundary.txt"} << nothing << none
        << QByteArray(kBeforeBoundary, 'a') + "\"b<" << nothing << 0;

    QTest::newRow("escape UTF-32 LE, as iconv writes it")
        << QStringList{"escape", "wide32-le.txt"} << nothing << none
        << Utf32(kEscapedText, QSysInfo::LittleEndian) << nothing << 0;
    QTest::newRow("unescape UTF-32 BE from standard input")
        << QStringList{"unescape"} << Utf32(kEscapedText, QSysInfo::BigEndian) << none
        << Utf32(kPlainText, QSysInfo::BigEndian) << nothing << 0;
    QTest::newRow("a UTF-32 reference across two read blocks")
        << QStringList{"unescape", "boundary32.txt"} << nothing << none
        << Utf32(QString(kUnitsBeforeBoundary, 'a') + "\"b<", QSysInfo::BigEndian) << nothing << 0;
    QTest::newRow("an odd byte stays with its own input")
        << QStringList{"escape", "odd-a.bin", "odd-b.bin"} << nothing << none
        << Bytes("\xFF\xFE&\0l\0t\0;\0A\xFF\xFE&\0l\0t\0;\0x\0") << nothing << 0;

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
    QTest::newRow("--encoding utf-8 converts mark-less UTF-16 as bytes")
        << QStringList{"escape", "-e", "utf-8", "markless16-le.txt"} << nothing << none
        << QByteArray::fromStdString(
               EscapeString(MarklessUtf16(kWideText, QSysInfo::LittleEndian).toStdString()))
        << nothing << 0;
    QTest::newRow("iconv's spellings: -eUCS-2LE")
        << QStringList{"-eUCS-2LE", "escape", "markless16-le.txt"} << nothing << none
        << MarklessUtf16(EscapeText(kWideText), QSysInfo::LittleEndian) << nothing << 0;
    QTest::newRow("--encoding=UTF16BE over a UTF-16 LE mark")
        << QStringList{"--encoding=UTF16BE", "escape"} << Bytes("\xFF\xFE\0<") << none
        << Bytes("\xFF\xFE\0&\0l\0t\0;") << nothing << 0;
    QTest::newRow("unescape --numeric")
        << QStringList{"unescape", "--numeric", "numeric.txt"} << nothing << none
        << QByteArray("<b> caf\xC3\xA9 &amp; &#X3C; &#0; \xF0\x9F\x90\x9F &#10") << nothing << 0;
    QTest::newRow("unescape -n, UTF-16")
        << QStringList{"-n", "unescape"}
        << Utf16(QStringLiteral(u"&#x3C;&#233;&#128031;&lt;"), QSysInfo::BigEndian) << none
        << Utf16(QStringLiteral(u"<\u00E9\U0001F41F<"), QSysInfo::BigEndian) << nothing << 0;
    QTest::newRow("unescape -n, UTF-32")
        << QStringList{"unescape", "-n", "-"}
        << Utf32(QStringLiteral(u"&#x3C;&#233;&#128031;&lt;"), QSysInfo::LittleEndian) << none
        << Utf32(QStringLiteral(u"<\u00E9\U0001F41F<"), QSysInfo::LittleEndian) << nothing << 0;
    QTest::newRow("grouped short options -ne")
        << QStringList{"unescape", "-ne", "utf-16le"}
        << MarklessUtf16(QStringLiteral(u"&#60;&gt;"), QSysInfo::LittleEndian) << none
        << MarklessUtf16(QStringLiteral(u"<>"), QSysInfo::LittleEndian) << nothing << 0;

    QTest::newRow("no mode") << QStringList{} << nothing << none << nothing
                             << "palvern-cli: no mode given\n" + kTryHelp << 2;
    QTest::newRow("an unknown mode")
        << QStringList{"encode", "plain.txt"} << nothing << none << nothing
        << "palvern-cli: unknown mode 'encode'\n" + kTryHelp << 2;
    QTest::newRow("an unknown option")
        << QStringList{"escape", "--quiet", "plain.txt"} << nothing << none << nothing
        << "palvern-cli: unknown option '--quiet'\n" + kTryHelp << 2;
    const struct
    {
        const char *name;
        QStringList arguments;
        QByteArray message;
    } usageErrors[] = {
        {"an unknown short option", {"-q", "escape"}, "unknown option '-q'"},
        {"an unknown encoding", {"escape", "--encoding", "latin9"}, "unknown encoding 'latin9'"},
        {"--encoding without its name",
         {"escape", "--encoding"},
         "option '--encoding' needs an encoding name"},
        {"-e without its name", {"escape", "-e"}, "option '-e' needs an encoding name"},
        {"a flag with a value", {"--numeric=yes", "unescape"}, "option '--numeric' takes no value"},
        {"--numeric with escape",
         {"escape", "-n", "plain.txt"},
         "--numeric works only with unescape"},
        {"--in-place without a file", {"-i", "escape"}, "--in-place needs a FILE"},
        {"--in-place with standard input",
         {"escape", "--in-place", "plain.txt", "-"},
         "--in-place cannot replace standard input (-)"},
    };
    for (const auto &e : usageErrors) {
        QTest::addRow("%s", e.name) << e.arguments << nothing << none << nothing
                                    << "palvern-cli: " + e.message + "\n" + kTryHelp << 2;
    }

    QTest::newRow("a missing file, the others still converted")
        << QStringList{"escape", "plain.txt", "missing.txt", "-"} << lessThan << none
        << kEscaped + "&lt;"
        << "palvern-cli: missing.txt: " + Reason(ENOENT) + "\n"
        << 1;
    QTest::newRow("a directory") << QStringList{"escape", "folder", "plain.txt"} << nothing << none
                                 << kEscaped << "palvern-cli: folder: " + Reason(EISDIR) + "\n"
                                 << 1;
    // Reading a process's own memory at address 0 fails with an I/O error after the open.
    QTest::newRow("a read error") << QStringList{"escape", "plain.txt", "/proc/self/mem",
                                                 "plain.txt"}
                                  << nothing << none << kEscaped + kEscaped
                                  << "palvern-cli: /proc/self/mem: " + Reason(EIO) + "\n"
                                  << 1;
    // The write fails at once, and the missing file after it is never tried.
    QTest::newRow("a full disk") << QStringList{"escape", "plain.txt", "missing.txt"} << nothing
                                 << "/dev/full" << nothing
                                 << "palvern-cli: standard output: " + Reason(ENOSPC) + "\n"
                                 << 1;
    QTest::newRow("help to a full disk")
        << QStringList{"--help"} << nothing << "/dev/full" << nothing
        << "palvern-cli: standard output: " + Reason(ENOSPC) + "\n"
        << 1;
}

void TestCli::run()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QString, outputFile);
    QFETCH(QByteArray, expectedOutput);
    QFETCH(QByteArray, expectedError);
    QFETCH(int, expectedStatus);

    const Result result = Run(arguments, input, outputFile);
    QCOMPARE(result.error, expectedError);
    QCOMPARE(result.status, expectedStatus);
    // Compared as a whole, but shown as its size when it is large.
    if (result.output.size() > 200)
        QCOMPARE(result.output.size(), expectedOutput.size());
    QVERIFY(result.output == expectedOutput);
}

namespace {

QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// The temporary files --in-place left in a folder (it names them .palvern-cli-XXXXXX).
QStringList LeftBehind(const QString &folder)
{
    return QDir(folder).entryList({".palvern-cli-*"}, QDir::Files | QDir::Hidden | QDir::System);
}

// A small tmpfs mounted on folder while it lives, when the tests run as root and may mount.
class SmallDisk
{
public:
    SmallDisk(const QString &folder, const char *options)
        : folder_(folder.toLocal8Bit())
    {
        mounted_ =
            ::geteuid() == 0 && ::mount("tmpfs", folder_.constData(), "tmpfs", 0, options) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount(folder_.constData());
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    bool Mounted() const { return mounted_; }
    bool MakeReadOnly()
    {
        return ::mount("tmpfs", folder_.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QByteArray folder_;
    bool mounted_ = false;
};

} // namespace

// Several files replaced in one run, one of them through a symbolic link and one missing:
// each file holds its conversion with its mode kept, the link is still a link, nothing goes to
// standard output, the missing file is named, and no temporary file is left.
void TestCli::inPlace()
{
    QVERIFY(QDir(dir_.path()).mkpath("inplace"));
    const QString folder = dir_.filePath("inplace");
    Write("inplace/a.txt", kPlain);
    Write("inplace/b.txt", Utf32(kPlainText, QSysInfo::BigEndian));
    Write("inplace/target.txt", "<x>");
    QVERIFY(QFile::link("target.txt", folder + "/link.txt"));
    QVERIFY(::chmod((folder + "/a.txt").toLocal8Bit().constData(), 0640) == 0);
    // Root may give the file away, and the replacement must keep it so.
    const bool root = ::geteuid() == 0;
    if (root)
        QVERIFY(::chown((folder + "/a.txt").toLocal8Bit().constData(), 1234, 5678) == 0);

    const Result result = Run({"escape", "-i", "inplace/a.txt", "inplace/missing.txt",
                               "inplace/b.txt", "inplace/link.txt"});
    QCOMPARE(result.error, "palvern-cli: inplace/missing.txt: " + Reason(ENOENT) + "\n");
    QCOMPARE(result.status, 1);
    QCOMPARE(result.output, QByteArray());
    QCOMPARE(Contents(folder + "/a.txt"), kEscaped);
    QCOMPARE(Contents(folder + "/b.txt"), Utf32(kEscapedText, QSysInfo::BigEndian));
    QCOMPARE(Contents(folder + "/target.txt"), QByteArray("&lt;x&gt;"));
    QVERIFY(QFileInfo(folder + "/link.txt").isSymLink());
    struct stat info = {};
    QVERIFY(::stat((folder + "/a.txt").toLocal8Bit().constData(), &info) == 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
    if (root) {
        QCOMPARE(info.st_uid, uid_t(1234));
        QCOMPARE(info.st_gid, gid_t(5678));
    }
    QCOMPARE(LeftBehind(folder), QStringList());

    // And back, with the numeric references of the XML it now is.
    Write("inplace/c.txt", "&#60;&amp;&#x3E;");
    QCOMPARE(Run({"unescape", "--in-place", "-n", "inplace/a.txt", "inplace/c.txt"}).status, 0);
    QCOMPARE(Contents(folder + "/a.txt"), kPlain);
    QCOMPARE(Contents(folder + "/c.txt"), QByteArray("<&>"));
}

void TestCli::inPlaceFailures_data()
{
    QTest::addColumn<QString>("failure");

    QTest::newRow("a full disk") << "full";
    QTest::newRow("a read-only folder") << "read-only";
    QTest::newRow("a refused file") << "refused";
    QTest::newRow("an unreadable file") << "unreadable";
    QTest::newRow("a folder") << "folder";
}

// Whatever fails for a file, the file stays exactly as it was, no temporary file is left, the
// failure is named, and a file in another folder is still converted.
void TestCli::inPlaceFailures()
{
    QFETCH(QString, failure);

    const QString folder = dir_.filePath("failing-" + failure);
    QVERIFY(QDir().mkpath(folder));
    QString name = "failing-" + failure + "/file.txt";
    QByteArray original = kPlain;
    std::unique_ptr<SmallDisk> disk;
    QByteArray expectedError;
    if (failure == "full") {
        // Its conversion is four times the size of the disk.
        disk = std::make_unique<SmallDisk>(folder, "size=64k");
        if (!disk->Mounted())
            QSKIP("a small disk needs root, and mounting a tmpfs");
        original = QByteArray(64 << 10, '<');
        Write(name, original);
        expectedError = Reason(ENOSPC);
    } else if (failure == "read-only") {
        if (::geteuid() == 0) {
            disk = std::make_unique<SmallDisk>(folder, "size=64k");
            if (!disk->Mounted())
                QSKIP("running as root, who may write anywhere; and no tmpfs to mount read-only");
            Write(name, original);
            QVERIFY(disk->MakeReadOnly());
            expectedError =
                "cannot create a file in " + folder.toLocal8Bit() + ": " + Reason(EROFS);
        } else {
            Write(name, original);
            QVERIFY(::chmod(folder.toLocal8Bit().constData(), 0555) == 0);
            expectedError =
                "cannot create a file in " + folder.toLocal8Bit() + ": " + Reason(EACCES);
        }
    } else if (failure == "refused") {
        original = MarklessUtf16(kWideText, QSysInfo::LittleEndian);
        Write(name, original);
        expectedError = "looks like UTF-16LE without a byte order mark, not converted; give "
                        "--encoding utf-16le to convert it (or --encoding utf-8 to convert it as "
                        "bytes)";
    } else if (failure == "unreadable") {
        if (::geteuid() == 0) {
            // Root may read any plain file, but not this write-only setting.
            name = "/proc/sys/vm/drop_caches";
            const int fd = ::open(name.toLocal8Bit().constData(), O_RDONLY);
            if (fd >= 0)
                ::close(fd);
            if (fd >= 0 || errno != EACCES)
                QSKIP("running as root, and /proc/sys/vm/drop_caches is not refused here");
            original = "(unreadable)";
        } else {
            Write(name, original);
            QVERIFY(::chmod(dir_.filePath(name).toLocal8Bit().constData(), 0200) == 0);
        }
        expectedError = Reason(EACCES);
    } else {
        QVERIFY(QDir().mkpath(dir_.filePath(name)));
        original.clear();
        expectedError = Reason(EISDIR);
    }
    Write("elsewhere.txt", "<");

    const Result result = Run({"escape", "-i", name, "elsewhere.txt"});
    if (failure == "read-only" && ::geteuid() != 0)
        ::chmod(folder.toLocal8Bit().constData(), 0755);
    QCOMPARE(result.error, "palvern-cli: " + name.toLocal8Bit() + ": " + expectedError + "\n");
    QCOMPARE(result.status, 1);
    if (failure != "folder")
        QVERIFY(Contents(QDir(dir_.path()).filePath(name)) == original);
    QCOMPARE(LeftBehind(folder), QStringList());
    QCOMPARE(Contents(dir_.filePath("elsewhere.txt")), QByteArray("&lt;"));
}

// An interrupt while a large file is converted: the program ends by the signal, the file is
// as it was, and the half-written conversion is gone.
void TestCli::inPlaceInterrupted()
{
    QVERIFY(QDir(dir_.path()).mkpath("interrupted"));
    const QByteArray original(48 << 20, '<');
    Write("interrupted/big.txt", original);
    QProcess program;
    program.setWorkingDirectory(dir_.path());
    program.start(PALVERN_CLI, {"escape", "-i", "interrupted/big.txt"});
    QVERIFY(program.waitForStarted(30000));
    // Wait for the temporary file, then interrupt.
    const QString folder = dir_.filePath("interrupted");
    for (int i = 0;
         i < 2000 && LeftBehind(folder).isEmpty() && program.state() == QProcess::Running; ++i)
        QThread::usleep(500);
    ::kill(static_cast<pid_t>(program.processId()), SIGINT);
    QVERIFY(program.waitForFinished(60000));
    if (program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0)
        QSKIP("the conversion finished before the interrupt came");
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QCOMPARE(LeftBehind(folder), QStringList());
    QVERIFY(Contents(folder + "/big.txt") == original);
}

void TestCli::informationOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expectedOutput");

    QTest::newRow("-h") << QStringList{"-h"} << Usage();
    QTest::newRow("--help after a mode and a file")
        << QStringList{"escape", "plain.txt", "--help"} << Usage();
    QTest::newRow("--version") << QStringList{"--version"} << QByteArray("palvern-cli 1.0\n");
}

void TestCli::informationOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expectedOutput);

    const Result result = Run(arguments);
    QCOMPARE(result.output, expectedOutput);
    QCOMPARE(result.error, QByteArray());
    QCOMPARE(result.status, 0);
}

// A file the program may not read. The tests may run as root, who may read any plain file
// whatever its mode; root may still not read a write-only setting under /proc/sys.
void TestCli::unreadableFile()
{
    QString path;
    if (::geteuid() != 0) {
        Write("secret.txt", "secret");
        QVERIFY(QFile::setPermissions(dir_.filePath("secret.txt"), QFileDevice::WriteOwner));
        path = "secret.txt";
    } else {
        path = "/proc/sys/vm/drop_caches";
        const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY);
        if (fd >= 0)
            ::close(fd);
        if (fd >= 0 || errno != EACCES)
            QSKIP("running as root, and /proc/sys/vm/drop_caches is not refused here");
    }
    const Result result = Run({"escape", path, "plain.txt"});
    QCOMPARE(result.error, "palvern-cli: " + path.toLocal8Bit() + ": " + Reason(EACCES) + "\n");
    QCOMPARE(result.status, 1);
    QCOMPARE(result.output, kEscaped);
}

// Standard input that cannot be read (a directory) is named as such; the files after it are
// still converted.
void TestCli::unreadableStandardInput()
{
    QProcess program;
    program.setWorkingDirectory(dir_.path());
    program.setStandardInputFile(dir_.filePath("folder"));
    program.start(PALVERN_CLI, {"unescape", "-", "escaped.txt"});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.readAllStandardError(),
             "palvern-cli: standard input: " + Reason(EISDIR) + "\n");
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(program.readAllStandardOutput(), kPlain);
}

void TestCli::readerClosesThePipe_data()
{
    QTest::addColumn<bool>("endless"); // the input never ends (yes '<'), or a large file

    QTest::newRow("a large file") << false;
    QTest::newRow("endless input") << true;
}

// A reader that takes one byte and goes (like head): the program ends quietly, with the
// status a shell gives a filter that SIGPIPE ended, not by the signal itself; and it stops
// reading at once, or endless input would keep it going.
void TestCli::readerClosesThePipe()
{
    QFETCH(bool, endless);

    QProcess source;
    QProcess reader;
    QProcess program;
    program.setWorkingDirectory(dir_.path());
    if (endless) {
        source.setStandardOutputProcess(&program);
        source.start("yes", {"<"});
    } else {
        Write("big.txt", QByteArray(8 << 20, '<'));
    }
    program.setStandardOutputProcess(&reader);
    reader.setStandardOutputFile(QProcess::nullDevice());
    reader.start("head", {"-c", "1"});
    program.start(PALVERN_CLI, endless ? QStringList{"escape"} : QStringList{"escape", "big.txt"});
    const bool ended = program.waitForFinished(30000);
    if (!ended)
        program.kill();
    if (endless)
        source.kill();
    QVERIFY(ended);
    QVERIFY(reader.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.readAllStandardError(), QByteArray());
    QCOMPARE(program.exitCode(), 141);
    if (endless)
        source.waitForFinished(30000);
}

// Standard input that arrives in small pieces with pauses between them, references cut
// across the pieces: each short read is only part of the text, never its end.
void TestCli::slowInput()
{
    const QList<QByteArray> pieces = {"a &am", "p; b &", "l", "t;", " c &quot", ";\n&g", "t"};
    QProcess program;
    program.start(PALVERN_CLI, {"unescape"});
    QVERIFY(program.waitForStarted(30000));
    for (const QByteArray &piece : pieces) {
        program.write(piece);
        QVERIFY(program.waitForBytesWritten(30000));
        QThread::msleep(30);
    }
    program.closeWriteChannel();
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.readAllStandardError(), QByteArray());
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(program.readAllStandardOutput(), QByteArray("a & b < c \"\n&gt"));
}

void TestCli::fileChangesWhileRead_data()
{
    QTest::addColumn<qsizetype>("newSize"); // what the file is cut to, or -1: it grows

    QTest::newRow("grows") << qsizetype(-1);
    QTest::newRow("shrinks") << qsizetype(3 << 20);
}

// A file that grows or shrinks while the program reads it: the program is held up writing
// (nobody reads its output yet, so the pipe is full) while the file changes, then converts
// what the file holds from there on, exactly, and ends normally.
void TestCli::fileChangesWhileRead()
{
    QFETCH(qsizetype, newSize);

    QByteArray text;
    while (text.size() < (6 << 20))
        text += "<p class=\"x\">fish &amp; chips</p>\n";
    Write("changing.txt", text);

    QProcess program;
    program.setWorkingDirectory(dir_.path());
    program.start(PALVERN_CLI, {"escape", "changing.txt"});
    QVERIFY(program.waitForStarted(30000));
    // No event loop runs here, so the output pipe fills and the program waits on it after its
    // first blocks, long before the end of the file.
    QThread::msleep(300);

    QFile file(dir_.filePath("changing.txt"));
    QByteArray expected;
    if (newSize < 0) {
        const QByteArray more = "&apos;more&apos; <at the end>\n";
        QVERIFY(file.open(QIODevice::Append));
        QCOMPARE(file.write(more), more.size());
        file.close();
        expected = text + more;
    } else {
        QVERIFY(file.resize(newSize));
        expected = text.left(newSize);
    }

    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.readAllStandardError(), QByteArray());
    QCOMPARE(program.exitCode(), 0);
    const std::string escaped = EscapeString(std::string_view(expected.data(), expected.size()));
    const QByteArray output = program.readAllStandardOutput();
    QCOMPARE(output.size(), qsizetype(escaped.size()));
    QVERIFY(output == QByteArray(escaped.data(), qsizetype(escaped.size())));
}

namespace {

// The names a usage section lists: the first column of each line after its heading, up to the
// next empty line ("-h, --help" gives both; "--encoding NAME" gives the option alone). A line
// indented further continues the one before.
QStringList UsageEntries(const QString &usage, const QString &heading)
{
    QStringList entries;
    const QStringList lines = usage.split('\n');
    qsizetype at = lines.indexOf(heading);
    if (at < 0)
        return entries;
    for (++at; at < lines.size() && !lines[at].isEmpty(); ++at) {
        if (lines[at].startsWith(QStringLiteral("   ")))
            continue;
        const QString column = lines[at].trimmed().section(QStringLiteral("  "), 0, 0);
        for (const QString &name : column.split(QStringLiteral(", ")))
            entries << name.section(' ', 0, 0);
    }
    entries.sort();
    return entries;
}

// The exit statuses that the usage's last paragraph gives.
QStringList UsageStatuses(const QString &usage)
{
    QStringList statuses;
    const QString paragraph = usage.section(QStringLiteral("Exit status:"), 1);
    for (const auto &match : QRegularExpression(R"((?:^\s*|; )(\d+) )").globalMatch(paragraph))
        statuses << match.captured(1);
    statuses.sort();
    return statuses;
}

// The tags of a man page section's .TP entries, with troff's font and dash escapes taken
// out ("\-h ", " \-\-help" gives both).
QStringList ManPageEntries(const QString &page, const QString &section)
{
    QStringList entries;
    const QStringList lines = page.split('\n');
    bool inSection = false;
    for (qsizetype at = 0; at < lines.size(); ++at) {
        if (lines[at].startsWith(QStringLiteral(".SH "))) {
            inSection = lines[at] == ".SH " + section;
        } else if (inSection && lines[at] == QStringLiteral(".TP") && at + 1 < lines.size()) {
            QString tag = lines[at + 1];
            tag.remove(QRegularExpression(R"(^\.[A-Z]+ )"));
            tag.replace(QStringLiteral("\\-"), QStringLiteral("-"));
            tag.remove(QRegularExpression(R"(\\fI.*\\fR)")); // the value an option takes
            tag.remove('"');
            for (const QString &name :
                 tag.split(QRegularExpression(R"([\s,]+)"), Qt::SkipEmptyParts))
                entries << name;
        }
    }
    entries.sort();
    return entries;
}

} // namespace

namespace {

QString SourceFile(const QString &path)
{
    return QStringLiteral(PALVERN_SOURCE_DIR) + "/" + path;
}

const QString kBashCompletion = SourceFile("share/bash-completion/completions/palvern-cli");
const QString kZshCompletion = SourceFile("share/zsh/site-functions/_palvern-cli");
const QString kFishCompletion = SourceFile("share/fish/vendor_completions.d/palvern-cli.fish");

QString Text(const QString &path)
{
    return QString::fromUtf8(Contents(path));
}

// Runs a shell's script in folder; its standard output, or a null array when it failed.
QByteArray Shell(const QString &shell, const QStringList &arguments, const QString &folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(shell, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

bool HaveShell(const QString &shell)
{
    return !QStandardPaths::findExecutable(shell).isEmpty();
}

// The sorted words of a line of a completion script: "local NAME=\"...\"" (bash) or
// "set -l NAME ..." (fish).
QStringList ScriptWords(const QString &script, const QString &pattern)
{
    const QRegularExpressionMatch match =
        QRegularExpression(pattern, QRegularExpression::MultilineOption).match(script);
    QStringList words = match.captured(1).split(' ', Qt::SkipEmptyParts);
    words.sort();
    return words;
}

QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

QStringList EncodingList()
{
    QStringList names;
    for (const std::string_view name : EncodingNames())
        names << QString::fromUtf8(name.data(), qsizetype(name.size()));
    return names;
}

} // namespace

void TestCli::bashCompletion_data()
{
    QTest::addColumn<QStringList>("words"); // the command line, the word completed last
    QTest::addColumn<QStringList>("offered");

    QTest::newRow("the modes") << QStringList{"palvern-cli", ""}
                               << QStringList{"escape", "unescape"};
    QTest::newRow("a mode after options")
        << QStringList{"palvern-cli", "-n", "-e", "utf-8", "un"} << QStringList{"unescape"};
    QTest::newRow("the options") << QStringList{"palvern-cli", "--"}
                                 << QStringList{"--",         "--encoding", "--help",
                                                "--in-place", "--numeric",  "--version"};
    QTest::newRow("the encodings after -e") << QStringList{"palvern-cli", "-e", "utf-3"}
                                            << QStringList{"utf-32", "utf-32be", "utf-32le"};
    QTest::newRow("the encodings after --encoding=")
        << QStringList{"palvern-cli", "--encoding", "=", "utf-16"}
        << QStringList{"utf-16", "utf-16be", "utf-16le"};
    QTest::newRow("files after the mode") << QStringList{"palvern-cli", "escape", "-i", "wide3"}
                                          << QStringList{"wide32-be.txt", "wide32-le.txt"};
    QTest::newRow("files after --, even with a dash")
        << QStringList{"palvern-cli", "unescape", "--", "-d"} << QStringList{"-dash.txt"};
}

// The bash completion as bash uses it: sourced, it registers itself for palvern-cli, and its
// function offers what compgen gives for the words on the line.
void TestCli::bashCompletion()
{
    QFETCH(QStringList, words);
    QFETCH(QStringList, offered);

    QString quoted;
    for (const QString &word : words)
        quoted += " '" + word + "'";
    const QString script = "source '" + kBashCompletion +
                           "' && complete -p palvern-cli && COMP_WORDS=(" + quoted +
                           ") && COMP_CWORD=" + QString::number(words.size() - 1) +
                           " && _palvern_cli && printf '%s\\n' \"${COMPREPLY[@]}\"";
    const QByteArray output = Shell("bash", {"--norc", "--noprofile", "-c", script}, dir_.path());
    QVERIFY2(!output.isNull(), qPrintable(script));
    QStringList lines = QString::fromUtf8(output).split('\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines.takeFirst(),
             QStringLiteral("complete -o filenames -F _palvern_cli palvern-cli"));
    QCOMPARE(Sorted(lines), offered);
}

void TestCli::fishCompletion_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("offered");

    QTest::newRow("the modes") << "palvern-cli " << QStringList{"escape", "unescape"};
    QTest::newRow("the options") << "palvern-cli --"
                                 << QStringList{"--encoding", "--help", "--in-place", "--numeric",
                                                "--version"};
    QTest::newRow("the encodings") << "palvern-cli -e " << Sorted(EncodingList());
    QTest::newRow("files after the mode")
        << "palvern-cli unescape wide3" << QStringList{"wide32-be.txt", "wide32-le.txt"};
}

// The fish completion, asked with complete -C as fish asks it when Tab is pressed.
void TestCli::fishCompletion()
{
    QFETCH(QString, line);
    QFETCH(QStringList, offered);
    if (!HaveShell("fish"))
        QSKIP("fish is not installed (scripts/install-deps installs it)");

    const QByteArray output =
        Shell("fish",
              {"--no-config", "-c", "source '" + kFishCompletion + "'; complete -C '" + line + "'"},
              dir_.path());
    QVERIFY(!output.isNull());
    QStringList words;
    for (const QString &entry : QString::fromUtf8(output).split('\n', Qt::SkipEmptyParts))
        words << entry.section('\t', 0, 0);
    QCOMPARE(Sorted(words), offered);
}

// The zsh completion, found by compinit on its fpath for palvern-cli and loaded as a function.
void TestCli::zshCompletion()
{
    if (!HaveShell("zsh"))
        QSKIP("zsh is not installed (scripts/install-deps installs it)");
    const QString folder = QFileInfo(kZshCompletion).path();
    const QString script = "fpath=('" + folder +
                           "' $fpath); autoload -Uz compinit; compinit -u -d '" +
                           dir_.filePath("zcompdump") +
                           "'; print -r -- $_comps[palvern-cli]; autoload -Uz +X _palvern-cli";
    QCOMPARE(Shell("zsh", {"-f", "-c", script}, dir_.path()), QByteArray("_palvern-cli\n"));
    QCOMPARE(QProcess::execute("zsh", {"-n", kZshCompletion}), 0);
}

// --help is where the options, modes, encodings and statuses are defined; the man page, the
// README's palvern-cli section and the three completions must say the same.
void TestCli::usageManPageReadmeAndCompletionsAgree()
{
    const QString page = Text(PALVERN_CLI_MAN_PAGE);
    const QString usage = QString::fromUtf8(Usage());

    const QStringList modes = UsageEntries(usage, "Modes:");
    const QStringList options = UsageEntries(usage, "Options:");
    const QStringList statuses = UsageStatuses(usage);
    QCOMPARE(modes, (QStringList{"escape", "unescape"}));
    QCOMPARE(options, (QStringList{"--", "--encoding", "--help", "--in-place", "--numeric",
                                   "--version", "-e", "-h", "-i", "-n"}));
    QCOMPARE(statuses, (QStringList{"0", "1", "141", "2"}));

    QCOMPARE(ManPageEntries(page, "MODES"), modes);
    QCOMPARE(ManPageEntries(page, "OPTIONS"), options);
    QCOMPARE(ManPageEntries(page, "EXIT STATUS"), statuses);

    const QStringList encodings = EncodingList();
    QCOMPARE(encodings, (QStringList{"utf-8", "utf-16le", "utf-16be", "utf-32le", "utf-32be",
                                     "utf-16", "utf-32"}));
    QString plainPage = page;
    plainPage.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    const QString readme = Text(SourceFile("README.md"))
                               .section(QStringLiteral("## palvern-cli"), 1)
                               .section(QStringLiteral("\n## "), 0, 0);
    QVERIFY(!readme.isEmpty());
    for (const QString &name : encodings) {
        QVERIFY2(usage.contains(name), qPrintable(name));
        QVERIFY2(plainPage.contains(".BR " + name) || plainPage.contains(".B " + name),
                 qPrintable(name));
        QVERIFY2(readme.contains(name), qPrintable(name));
    }
    for (const QString &option : options + modes) {
        if (option != "--")
            QVERIFY2(readme.contains(QRegularExpression(
                         "(^|[^-\\w])" + QRegularExpression::escape(option) + "($|[^-\\w])")),
                     qPrintable(option));
    }

    const QString bash = Text(kBashCompletion);
    const QString bashWords = R"re(^\s*local %1="([^"]*)")re";
    QCOMPARE(ScriptWords(bash, bashWords.arg("options")), options);
    QCOMPARE(ScriptWords(bash, bashWords.arg("modes")), modes);
    QCOMPARE(ScriptWords(bash, bashWords.arg("encodings")), Sorted(encodings));

    const QString fish = Text(kFishCompletion);
    const QString fishWords = R"(^set -l %1 (.*)$)";
    QCOMPARE(ScriptWords(fish, fishWords.arg("modes")), modes);
    QCOMPARE(ScriptWords(fish, fishWords.arg("encodings")), Sorted(encodings));
    QStringList fishOptions{"--"};
    const QRegularExpression fishOption(R"(\s-([sl]) ([a-z-]+))");
    for (const QString &line : fish.split('\n')) {
        if (!line.startsWith(QStringLiteral("complete ")))
            continue;
        for (const auto &match : fishOption.globalMatch(line))
            fishOptions << (match.captured(1) == "s" ? "-" : "--") + match.captured(2);
    }
    QCOMPARE(Sorted(fishOptions), options);

    const QString zsh = Text(kZshCompletion);
    QStringList zshOptions{"--"};
    for (const auto &match :
         QRegularExpression(R"([{,]?(--?[a-z][a-z-]*)[+=]?[,}\[])").globalMatch(zsh))
        zshOptions << match.captured(1);
    zshOptions.removeDuplicates();
    QCOMPARE(Sorted(zshOptions), options);
    const QString zshEncodings = R"(:encoding:\(([^)]*)\))";
    QCOMPARE(ScriptWords(zsh, zshEncodings), Sorted(encodings));
    for (const QString &mode : modes)
        QVERIFY2(zsh.contains(mode + "\\:"), qPrintable(mode));
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
