// palvern-cli as a process: small fixtures written at run time, each mode, several inputs,
// byte-exact text (CRLF, ^Z and NUL through standard input and output unchanged), UTF-16, a
// reference across the program's read blocks, Unicode and long file names, every error with its
// message and status (usage errors in one line), a full disk, a locked file, and a reader that
// goes away, also while the input never ends.

#include "tests/cli/CliTest.h"

#include <QThread>

#include <cerrno>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// PALVERN_CLI_THREADS for the programs a test starts, while it lives.
class ThreadCount
{
public:
    explicit ThreadCount(const QByteArray &threads) { qputenv("PALVERN_CLI_THREADS", threads); }
    ~ThreadCount() { qunsetenv("PALVERN_CLI_THREADS"); }
    ThreadCount(const ThreadCount &) = delete;
    ThreadCount &operator=(const ThreadCount &) = delete;
};

// A file name of letters from several scripts and a character beyond 16 bits, and a path
// longer than the old limit of 260 characters on Windows.
const QString kUnicodeName =
    QStringLiteral(u"cr\u00E8me-\u0431\u0440\u044E\u043B\u0435-\u9B5A-\U0001F41F.txt");
const QString kLongFolder = QString(120, 'f') + "/" + QString(120, 'g');
const QString kLongName = kLongFolder + "/" + QString(60, 'n') + ".txt";

} // namespace

class TestCli : public CliTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void run_data();
    void run() { CheckRun(); }
    void informationOptions_data();
    void informationOptions();
    void unreadableFile();
    void unreadableStandardInput();
    void readerClosesThePipe_data();
    void readerClosesThePipe();
    void slowInput();
    void fileChangesWhileRead_data();
    void fileChangesWhileRead();
    void languageChangesNothing();
    void quotedNames_data();
    void quotedNames();
};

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
    Write(kUnicodeName, kEscaped);
    QVERIFY(QDir(dir_.path()).mkpath(kLongFolder));
    Write(kLongName, kPlain);
    QVERIFY(dir_.filePath(kLongName).size() > 260);
}

void TestCli::run_data()
{
    AddRunColumns();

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
    const QByteArray binary = Bytes("<a>\r\n\x1A&amp;\0\r\n\n\x1A");
    QTest::newRow("escape CRLF, ^Z, NUL from standard input to standard output")
        << QStringList{"escape"} << binary << none
        << Bytes("&lt;a&gt;\r\n\x1A&amp;amp;\0\r\n\n\x1A") << nothing << 0;
    QTest::newRow("unescape CRLF, ^Z, NUL from standard input to standard output")
        << QStringList{"unescape"} << binary << none << Bytes("<a>\r\n\x1A&\0\r\n\n\x1A") << nothing
        << 0;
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

    QTest::newRow("a Unicode file name")
        << QStringList{"unescape", kUnicodeName} << nothing << none << kPlain << nothing << 0;
    QTest::newRow("a path longer than 260 characters")
        << QStringList{"escape", kLongName} << nothing << none << kEscaped << nothing << 0;
    QTest::newRow("a missing Unicode file name")
        << QStringList{"escape", "\u00E9" + kUnicodeName} << nothing << none << nothing
        << "palvern-cli: \u00E9" + kUnicodeName.toUtf8() + ": " + Reason(kNoSuchFile) + "\n"
        << 1;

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
        << "palvern-cli: missing.txt: " + Reason(kNoSuchFile) + "\n"
        << 1;
    QTest::newRow("a directory") << QStringList{"escape", "folder", "plain.txt"} << nothing << none
                                 << kEscaped
                                 << "palvern-cli: folder: " + Reason(kIsADirectory) + "\n"
                                 << 1;
#ifdef Q_OS_LINUX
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
#endif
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
// whatever its mode; root may still not read a write-only setting under /proc/sys. On Windows,
// a file that another program holds open without sharing it.
void TestCli::unreadableFile()
{
#ifdef Q_OS_WIN
    Write("locked.txt", "locked");
    const LockedFile locked(dir_.filePath("locked.txt"), 0);
    QVERIFY(locked.IsOpen());
    const Result result = Run({"escape", "locked.txt", "plain.txt"});
    QCOMPARE(result.error, "palvern-cli: locked.txt: " + Reason(kSharingViolation) + "\n");
    QCOMPARE(result.status, 1);
    QCOMPARE(result.output, kEscaped);
#else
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
#endif
}

// Standard input that cannot be read (a directory) is named as such; the files after it are
// still converted.
void TestCli::unreadableStandardInput()
{
#ifdef Q_OS_WIN
    QSKIP("Windows gives a program no folder as its standard input");
#endif
    QProcess program;
    program.setWorkingDirectory(dir_.path());
    program.setStandardInputFile(dir_.filePath("folder"));
    program.start(PALVERN_CLI, {"unescape", "-", "escaped.txt"});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.readAllStandardError(),
             "palvern-cli: standard input: " + Reason(kIsADirectory) + "\n");
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(program.readAllStandardOutput(), kPlain);
}

void TestCli::readerClosesThePipe_data()
{
    QTest::addColumn<bool>("endless"); // the input never ends (yes '<'), or a large file
    QTest::addColumn<QByteArray>("threads");

    QTest::newRow("a large file") << false << QByteArray("1");
    QTest::newRow("a large file, 3 threads") << false << QByteArray("3");
    QTest::newRow("endless input") << true << QByteArray("1");
}

// A reader that takes one byte and goes (like head): the program ends quietly, with the
// status a shell gives a filter that SIGPIPE ended, not by the signal itself; and it stops
// reading at once, or endless input would keep it going.
void TestCli::readerClosesThePipe()
{
    QFETCH(bool, endless);
    QFETCH(QByteArray, threads);
    const ThreadCount threadCount(threads);

#ifdef Q_OS_WIN
    // The test is the reader, through a pipe of its own, and the endless source too.
    if (!endless)
        Write("big.txt", QByteArray(8 << 20, '<'));
    QProcess program;
    program.setWorkingDirectory(dir_.path());
    OutputPipe output(program);
    QVERIFY(output.IsOpen());
    program.start(PALVERN_CLI, endless ? QStringList{"escape"} : QStringList{"escape", "big.txt"});
    QVERIFY(program.waitForStarted(30000));
    output.Started();
    const QByteArray block(1 << 16, '<');
    if (endless) {
        program.write(block);
        QVERIFY(program.waitForBytesWritten(30000));
    }
    QCOMPARE(output.Read(1), QByteArray("&"));
    output.CloseReadEnd();
    for (int i = 0; i < 600 && program.state() == QProcess::Running; ++i) {
        if (endless && program.bytesToWrite() < block.size())
            program.write(block);
        program.waitForFinished(100);
    }
    const bool ended = program.state() == QProcess::NotRunning;
    if (!ended)
        program.kill();
    QVERIFY(ended);
#else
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
    if (endless)
        source.waitForFinished(30000);
#endif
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
    QTest::addColumn<QByteArray>("threads");

    for (const auto &[threads, name] : {std::pair{"1", "one thread"}, {"3", "3 threads"}}) {
        QTest::addRow("grows, %s", name) << qsizetype(-1) << QByteArray(threads);
        QTest::addRow("shrinks, %s", name) << qsizetype(3 << 20) << QByteArray(threads);
    }
}

// A file that grows or shrinks while the program reads it: the program is held up writing
// (nobody reads its output yet, so the pipe is full) while the file changes, then converts
// what the file holds from there on, exactly, and ends normally.
void TestCli::fileChangesWhileRead()
{
    QFETCH(qsizetype, newSize);
    QFETCH(QByteArray, threads);
    const ThreadCount threadCount(threads);

    QByteArray text;
    while (text.size() < (6 << 20))
        text += "<p class=\"x\">fish &amp; chips</p>\n";
    Write("changing.txt", text);

    QProcess program;
    program.setWorkingDirectory(dir_.path());
#ifdef Q_OS_WIN
    OutputPipe pipe(program);
    QVERIFY(pipe.IsOpen());
#endif
    program.start(PALVERN_CLI, {"escape", "changing.txt"});
    QVERIFY(program.waitForStarted(30000));
#ifdef Q_OS_WIN
    pipe.Started();
#endif
    // No event loop runs here (on Windows, nobody reads the test's own pipe), so the output
    // pipe fills and the program waits on it after its first blocks, long before the end of the
    // file.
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

#ifdef Q_OS_WIN
    const QByteArray output = pipe.Read();
#endif
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.readAllStandardError(), QByteArray());
    QCOMPARE(program.exitCode(), 0);
    const std::string escaped = EscapeString(std::string_view(expected.data(), expected.size()));
#ifndef Q_OS_WIN
    const QByteArray output = program.readAllStandardOutput();
#endif
    QCOMPARE(output.size(), qsizetype(escaped.size()));
    QVERIFY(output == QByteArray(escaped.data(), qsizetype(escaped.size())));
}

// The user's language and locale change no byte: the same conversions, the same messages.
void TestCli::languageChangesNothing()
{
    const QList<QStringList> runs = {{"escape", "raw.bin", "wide-le.txt"},
                                     {"unescape", "escaped.txt", "missing.txt"},
                                     {"--bogus"}};
    for (const QStringList &arguments : runs) {
        QList<QByteArray> seen;
        for (const char *language : {"C", "de_DE.UTF-8", "ar_EG.UTF-8", "tr_TR.UTF-8"}) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            for (const char *name : {"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANG"})
                environment.insert(name, language);
            environment.insert("LANGUAGE", QString(language).section('_', 0, 0));
            QProcess program;
            program.setWorkingDirectory(dir_.path());
            program.setProcessEnvironment(environment);
            program.start(PALVERN_CLI, arguments);
            QVERIFY(program.waitForFinished(60000));
            seen << QByteArray::number(program.exitCode()) + '\0' +
                        program.readAllStandardOutput() + '\0' + program.readAllStandardError();
        }
        for (const QByteArray &result : seen)
            QVERIFY2(result == seen.constFirst(), qPrintable(arguments.join(' ')));
    }
}

void TestCli::quotedNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("shown"); // as GNU cat shows the same name

    QTest::newRow("plain") << QByteArray("no-such.txt") << QByteArray("no-such.txt");
    QTest::newRow("empty") << QByteArray() << QByteArray("''");
    QTest::newRow("a space") << QByteArray("sp ace") << QByteArray("'sp ace'");
    QTest::newRow("an escape sequence")
        << QByteArray("\033[31mred") << QByteArray("''$'\\033''[31mred'");
    QTest::newRow("a line break") << QByteArray("a\nb") << QByteArray("'a'$'\\n''b'");
    QTest::newRow("control bytes in a row")
        << QByteArray("\a\b\f\r\v\x01") << QByteArray("''$'\\a\\b\\f\\r\\v\\001'");
    QTest::newRow("a byte that is not UTF-8")
        << QByteArray("\xFF.txt") << QByteArray("''$'\\377''.txt'");
    QTest::newRow("UTF-8") << QByteArray("caf\xC3\xA9.txt") << QByteArray("caf\xC3\xA9.txt");
    QTest::newRow("a quote") << QByteArray("it's") << QByteArray("\"it's\"");
    QTest::newRow("a quote and a dollar") << QByteArray("it's $x") << QByteArray("'it'\\''s $x'");
    QTest::newRow("shell characters") << QByteArray("a*b?c") << QByteArray("'a*b?c'");
    QTest::newRow("a colon") << QByteArray("a:b") << QByteArray("'a:b'");
    QTest::newRow("a leading #") << QByteArray("#x") << QByteArray("'#x'");
    QTest::newRow("an inner #, braces, a comma") << QByteArray("x#{a,b}") << QByteArray("x#{a,b}");
}

// A missing file's name in the message, quoted as coreutils quote it, for a conversion to
// standard output and in place: one line, and no control byte of the name reaches the
// terminal.
void TestCli::quotedNames()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, shown);
#ifndef Q_OS_LINUX
    QSKIP("the names are given through a POSIX shell, as bytes of any value");
#endif

    // The name's bytes as printf's octal escapes, so that a byte that is not UTF-8 reaches the
    // program as it is.
    QByteArray octal;
    for (const char c : name)
        octal += "\\" + QByteArray::number(static_cast<uchar>(c), 8).rightJustified(3, '0');
    const QByteArray line = "palvern-cli: " + shown + ": " + Reason(ENOENT) + "\n";
    for (const QString &options : {QString("escape --"), QString("-i escape --")}) {
        const Result result = Run({"-c", "exec \"$0\" " + options + " \"$(printf \"$1\")\"",
                                   PALVERN_CLI, QString::fromLatin1(octal)},
                                  {}, {}, "/bin/sh");
        QCOMPARE(result.error, line);
        QCOMPARE(result.status, 1);
    }
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
