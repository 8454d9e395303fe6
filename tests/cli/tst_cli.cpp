// palvern-cli as a process: small fixtures written at run time, each mode, several inputs,
// byte-exact text, UTF-16, a reference across the program's read blocks, every error with its
// message and status, a full disk and a reader that goes away; and the usage text against the
// man page.

#include "cli/CommandLine.h"
#include "cli/StreamConverter.h"
#include "conversion/EntitySubstitution.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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
    void readerClosesThePipe();
    void slowInput();
    void fileChangesWhileRead_data();
    void fileChangesWhileRead();
    void usageAndManPageAgree();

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

    QTest::newRow("no mode") << QStringList{} << nothing << none << nothing
                             << "palvern-cli: no mode given\n" + kTryHelp << 2;
    QTest::newRow("an unknown mode")
        << QStringList{"encode", "plain.txt"} << nothing << none << nothing
        << "palvern-cli: unknown mode 'encode'\n" + kTryHelp << 2;
    QTest::newRow("an unknown option")
        << QStringList{"escape", "--quiet", "plain.txt"} << nothing << none << nothing
        << "palvern-cli: unknown option '--quiet'\n" + kTryHelp << 2;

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

// A reader that takes one byte and goes (like head): the program ends quietly, with the
// status a shell gives a filter that SIGPIPE ended, not by the signal itself.
void TestCli::readerClosesThePipe()
{
    Write("big.txt", QByteArray(8 << 20, '<'));
    QProcess reader;
    QProcess program;
    program.setWorkingDirectory(dir_.path());
    program.setStandardOutputProcess(&reader);
    reader.setStandardOutputFile(QProcess::nullDevice());
    reader.start("head", {"-c", "1"});
    program.start(PALVERN_CLI, {"escape", "big.txt"});
    QVERIFY(program.waitForFinished(60000));
    QVERIFY(reader.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.readAllStandardError(), QByteArray());
    QCOMPARE(program.exitCode(), 141);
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

void TestCli::usageAndManPageAgree()
{
    QFile file(PALVERN_CLI_MAN_PAGE);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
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
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
