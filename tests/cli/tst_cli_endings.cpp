// How palvern-cli runs end without harm: an input that is its own output refused before anything
// is written (in one thread and several); --in-place on a FIFO refused without waiting for a
// writer; every signal that ends the program during --in-place ends it by that signal with no
// temporary file left; and a closed standard error stops no file from being converted.

#include "tests/cli/CliTest.h"

#include "cli/input/ParallelPump.h"

#include <QProcessEnvironment>
#include <QThread>

#ifdef Q_OS_LINUX
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_LINUX
QStringList LeftBehind(const QString &folder)
{
    return QDir(folder).entryList({".palvern-cli-*"}, QDir::Files | QDir::Hidden | QDir::System);
}

// palvern-cli started with the default action for every signal and no core file, in folder,
// standard output to /dev/null and standard error to errorFd (or /dev/null at -1).
pid_t Start(const QString &folder, const QStringList &arguments, int errorFd = -1)
{
    const QByteArray program = PALVERN_CLI;
    QList<QByteArray> words{program};
    for (const QString &argument : arguments)
        words << argument.toLocal8Bit();
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const QByteArray where = folder.toLocal8Bit();
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit noCore = {0, 0};
        (void)::setrlimit(RLIMIT_CORE, &noCore);
        for (int s = 1; s < NSIG; ++s)
            (void)std::signal(s, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        (void)::sigprocmask(SIG_SETMASK, &none, nullptr);
        const int null = ::open("/dev/null", O_RDWR);
        (void)::dup2(null, 0);
        (void)::dup2(null, 1);
        (void)::dup2(errorFd >= 0 ? errorFd : null, 2);
        if (::chdir(where.constData()) == 0)
            ::execv(program.constData(), argv.data());
        ::_exit(127);
    }
    return child;
}
#endif

} // namespace

class TestCliEndings : public CliTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void inputIsOutput_data();
    void inputIsOutput();
    void emptyInputIsOutput();
    void inPlaceFifo();
    void signalDuringInPlace_data();
    void signalDuringInPlace();
    void closedStandardError();

private:
    QByteArray big_;
};

void TestCliEndings::initTestCase()
{
    QVERIFY(dir_.isValid());
    big_ = QByteArray(48 << 20, '<');
}

void TestCliEndings::inputIsOutput_data()
{
    QTest::addColumn<QByteArray>("threads");
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<bool>("fromStandardInput");

    QTest::newRow("one thread") << QByteArray("1") << qsizetype(30) << false;
    QTest::newRow("several threads, a file they share")
        << QByteArray("4") << qsizetype(2 * kParallelFromBytes) << false;
    QTest::newRow("standard input, one thread") << QByteArray("1") << qsizetype(30) << true;
    QTest::newRow("standard input, several threads")
        << QByteArray("4") << qsizetype(2 * kParallelFromBytes) << true;
}

// palvern-cli escape f >> f (or < f >> f) would read what it appends until the disk is full: it
// is refused with one message and status 1, the file untouched, and a file before it on the
// command line is still converted.
void TestCliEndings::inputIsOutput()
{
    QFETCH(QByteArray, threads);
    QFETCH(qsizetype, size);
    QFETCH(bool, fromStandardInput);

    const QString name = "own-" + threads + (fromStandardInput ? "-in" : "");
    QByteArray original(size, 'a');
    original.replace(0, 3, "x<y");
    Write(name, original);
    Write("first.txt", "<");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PALVERN_CLI_THREADS", QString::fromLatin1(threads));
    QProcess program;
    program.setWorkingDirectory(dir_.path());
    program.setProcessEnvironment(environment);
    program.setStandardOutputFile(dir_.filePath(name), QIODevice::Append);
    if (fromStandardInput)
        program.setStandardInputFile(dir_.filePath(name));
    program.start(PALVERN_CLI, {"escape", "first.txt", fromStandardInput ? QString("-") : name});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    const QByteArray shown = fromStandardInput ? "standard input" : name.toLocal8Bit();
    QCOMPARE(program.readAllStandardError(),
             "palvern-cli: " + shown + ": input file is output file\n");
    QCOMPARE(program.exitCode(), 1);
    const QByteArray now = Contents(dir_.filePath(name));
    QCOMPARE(now.size(), original.size() + 4);
    QVERIFY(now == original + "&lt;");
}

// An empty file (as "> f" leaves it) has nothing to read back: converted, as cat copies it.
void TestCliEndings::emptyInputIsOutput()
{
    Write("emptied", {});
    QProcess program;
    program.setWorkingDirectory(dir_.path());
    program.setStandardOutputFile(dir_.filePath("emptied"), QIODevice::Append);
    program.start(PALVERN_CLI, {"escape", "emptied"});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.readAllStandardError(), QByteArray());
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(Contents(dir_.filePath("emptied")), QByteArray());
}

// A FIFO that no one writes: --in-place names it at once and goes on with the next file.
void TestCliEndings::inPlaceFifo()
{
#ifndef Q_OS_LINUX
    QSKIP("FIFOs are Linux's");
#else
    QVERIFY(::mkfifo(dir_.filePath("fifo").toLocal8Bit().constData(), 0600) == 0);
    Write("after-fifo.txt", "<");
    const Result result = Run({"-i", "escape", "fifo", "after-fifo.txt"});
    QCOMPARE(result.error, QByteArray("palvern-cli: fifo: not a regular file\n"));
    QCOMPARE(result.status, 1);
    QCOMPARE(Contents(dir_.filePath("after-fifo.txt")), QByteArray("&lt;"));
    QCOMPARE(LeftBehind(dir_.path()), QStringList());
#endif
}

void TestCliEndings::signalDuringInPlace_data()
{
    QTest::addColumn<int>("signal");
#ifdef Q_OS_LINUX
    for (const auto &[name, number] : {std::pair{"SIGINT", SIGINT},
                                       {"SIGTERM", SIGTERM},
                                       {"SIGHUP", SIGHUP},
                                       {"SIGQUIT", SIGQUIT},
                                       {"SIGPIPE", SIGPIPE},
                                       {"SIGUSR1", SIGUSR1},
                                       {"SIGUSR2", SIGUSR2},
                                       {"SIGALRM", SIGALRM},
                                       {"SIGVTALRM", SIGVTALRM},
                                       {"SIGPROF", SIGPROF},
                                       {"SIGXCPU", SIGXCPU},
                                       {"SIGXFSZ", SIGXFSZ}})
        QTest::newRow(name) << number;
#endif
}

// The signal comes while a large file is converted: the program ends by that very signal, the
// file is as it was, and the half-written conversion is gone.
void TestCliEndings::signalDuringInPlace()
{
#ifndef Q_OS_LINUX
    QSKIP("signals are Linux's (Ctrl+C and Ctrl+Break: tst_cli_inplace)");
#else
    QFETCH(int, signal);

    const QString folder = dir_.filePath(QString("signal-%1").arg(signal));
    QVERIFY(QDir().mkpath(folder));
    Write(QFileInfo(folder).fileName() + "/big.txt", big_);
    const pid_t child = Start(folder, {"escape", "-i", "big.txt"});
    QVERIFY(child > 0);
    // Wait for the temporary file, then send the signal.
    for (int i = 0; i < 20000 && LeftBehind(folder).isEmpty(); ++i)
        QThread::usleep(100);
    QVERIFY(::kill(child, signal) == 0);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        QSKIP("the conversion finished before the signal came");
    QVERIFY2(WIFSIGNALED(status), qPrintable(QString("status %1").arg(status)));
    QCOMPARE(WTERMSIG(status), signal);
    QCOMPARE(LeftBehind(folder), QStringList());
    QVERIFY(Contents(folder + "/big.txt") == big_);
#endif
}

// Standard error is a pipe that no one reads any more (2>&1 | grep -q): the message about the
// refused file cannot be written, and still the temporary file is gone, the next file is
// converted, and the status says a file failed.
void TestCliEndings::closedStandardError()
{
#ifndef Q_OS_LINUX
    QSKIP("a pipe closed before the program starts is made with Linux's calls");
#else
    QVERIFY(QDir(dir_.path()).mkpath("closed"));
    const QString folder = dir_.filePath("closed");
    const QByteArray wide = MarklessUtf16(kWideText, QSysInfo::LittleEndian);
    Write("closed/a-wide.txt", wide);
    Write("closed/b-big.txt", QByteArray(4 << 20, '<'));
    Write("closed/c-small.txt", "<");
    QVERIFY(::chmod((folder + "/b-big.txt").toLocal8Bit().constData(), 0644) == 0);
    int ends[2] = {-1, -1};
    QVERIFY(::pipe(ends) == 0);
    ::close(ends[0]);
    // A directory that cannot take a temporary file gives a second message.
    const pid_t child =
        Start(folder, {"-i", "escape", "a-wide.txt", "b-big.txt", "/proc/missing/x", "c-small.txt"},
              ends[1]);
    ::close(ends[1]);
    QVERIFY(child > 0);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFEXITED(status), qPrintable(QString("status %1").arg(status)));
    QCOMPARE(WEXITSTATUS(status), 1);
    QVERIFY(Contents(folder + "/a-wide.txt") == wide);
    QCOMPARE(Contents(folder + "/b-big.txt").size(), qsizetype(16 << 20));
    QCOMPARE(Contents(folder + "/c-small.txt"), QByteArray("&lt;"));
    QCOMPARE(LeftBehind(folder), QStringList());
#endif
}

QTEST_GUILESS_MAIN(TestCliEndings)
#include "tst_cli_endings.moc"
