// palvern-cli converting a large file in several threads: byte for byte what one thread gives,
// in every encoding and direction, with references across every chunk boundary; outputs that
// wait for their turn while a write is slow, and a write that fails among them; standard
// input redirected from a file left at its end; and the thread count's setting checked.

#include "tests/cli/CliTest.h"

#include "cli/input/ParallelPump.h"
#include "cli/input/SystemIo.h"
#include "cli/stream/ConversionThreads.h"

#include <QProcessEnvironment>
#include <QThread>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

// Text of references of every kind, broken ones and long numeric ones among them, with a
// little plain text between them: every chunk boundary falls in or near one, somewhere else
// in it each time.
QString ReferenceDenseText(qsizetype units)
{
    static const QStringList pieces = {
        "&amp;",   "&lt;",   "&gt;",        "&quot;",     "&apos;",
        "&am",     "&",      "<",           ">",          "'",
        "\"",      "&#60;",  "&#x3C;",      "&#x1F41F;",  "&#0000000000000000000000000060;",
        "&#;",     " fish ", "cr\u00E8me ", "\U0001F41F", "\n",
        "&amp;lt;"};
    QString text;
    quint32 state = 12345;
    while (text.size() < units) {
        state = state * 1664525u + 1013904223u;
        text += pieces[(state >> 16) % pieces.size()];
    }
    return text;
}

} // namespace

class TestCliThreads : public CliTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameAsOneThread_data();
    void sameAsOneThread();
    void outputsWaitForTheirTurn_data();
    void outputsWaitForTheirTurn();
    void standardInputFromAFile();
    void readsAtAnOffsetKeepThePosition();
    void badThreadCount_data();
    void badThreadCount();
    void defaultFollowsTheUsableProcessors();

private:
    // The run of arguments in the test's folder with PALVERN_CLI_THREADS set to threads.
    Result RunWith(const QByteArray &threads, const QStringList &arguments,
                   const QString &inputFile = {});
};

CliTest::Result TestCliThreads::RunWith(const QByteArray &threads, const QStringList &arguments,
                                        const QString &inputFile)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PALVERN_CLI_THREADS", QString::fromLatin1(threads));
    QProcess program;
    program.setWorkingDirectory(dir_.path());
    program.setProcessEnvironment(environment);
    if (!inputFile.isEmpty())
        program.setStandardInputFile(dir_.filePath(inputFile));
    program.start(PALVERN_CLI, arguments);
    Result result;
    if (!program.waitForFinished(120000) || program.exitStatus() != QProcess::NormalExit)
        return result;
    result.status = program.exitCode();
    result.output = program.readAllStandardOutput();
    result.error = program.readAllStandardError();
    return result;
}

void TestCliThreads::initTestCase()
{
    QVERIFY(dir_.isValid());
    // Some 30 chunks of bytes; as many chunks of UTF-16 and UTF-32, each a shorter text.
    const qsizetype chunk = static_cast<qsizetype>(kChunkBytes);
    const QString text = ReferenceDenseText(30 * chunk);
    Write("dense.txt", text.toUtf8());
    Write("dense-le.txt", Utf16(text.left(15 * chunk), QSysInfo::LittleEndian));
    Write("dense-be.txt", MarklessUtf16(text.left(15 * chunk), QSysInfo::BigEndian));
    Write("dense32-le.txt", Utf32(text.left(8 * chunk), QSysInfo::LittleEndian));
    // A partial code unit at the end passes through.
    Write("dense32-be.txt", Utf32(text.left(8 * chunk), QSysInfo::BigEndian) + "\x00\x26");
    // Every byte grows sixfold: each chunk's output is too large to wait for its turn.
    Write("quotes.txt", QByteArray(10 * chunk, '"'));
    QVERIFY(Contents(dir_.filePath("dense.txt")).size() > kParallelFromBytes);
}

void TestCliThreads::sameAsOneThread_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("threads");

    const QList<std::pair<const char *, QStringList>> runs = {
        {"escape, bytes", {"escape", "dense.txt"}},
        {"unescape, bytes", {"unescape", "dense.txt"}},
        {"unescape --numeric, bytes", {"unescape", "-n", "dense.txt"}},
        {"escape, UTF-16LE with its mark", {"escape", "dense-le.txt"}},
        {"unescape --numeric, UTF-16LE with its mark", {"unescape", "-n", "dense-le.txt"}},
        {"unescape, UTF-16BE declared", {"unescape", "-e", "utf-16be", "dense-be.txt"}},
        {"unescape, UTF-32LE with its mark", {"unescape", "dense32-le.txt"}},
        {"unescape --numeric, UTF-32BE, a partial unit last",
         {"unescape", "--numeric", "dense32-be.txt"}},
        {"a file twice and a small one", {"unescape", "dense.txt", "escaped.txt", "dense.txt"}},
        {"escape, every byte grows sixfold", {"escape", "quotes.txt"}},
    };
    for (const auto &[name, arguments] : runs) {
        for (const char *threads : {"2", "5"})
            QTest::addRow("%s, %s threads", name, threads) << arguments << QByteArray(threads);
    }
}

void TestCliThreads::sameAsOneThread()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, threads);
    Write("escaped.txt", kEscaped);

    const Result one = RunWith("1", arguments);
    QCOMPARE(one.status, 0);
    const Result several = RunWith(threads, arguments);
    QCOMPARE(several.error, QByteArray());
    QCOMPARE(several.status, 0);
    QCOMPARE(several.output.size(), one.output.size());
    QVERIFY(several.output == one.output);
    if (arguments == QStringList{"escape", "dense.txt"}) {
        const QByteArray text = Contents(dir_.filePath("dense.txt"));
        const std::string escaped = EscapeString(std::string_view(text.data(), text.size()));
        QVERIFY(several.output == QByteArray(escaped.data(), qsizetype(escaped.size())));
    }

    // In place, the file becomes what standard output showed.
    const QString file = arguments.constLast();
    QVERIFY(QFile::copy(dir_.filePath(file), dir_.filePath("copy-" + file)));
    QStringList inPlace = arguments.mid(0, arguments.size() - 1);
    inPlace << "-i"
            << "copy-" + file;
    if (inPlace.count(file) == 0) {
        const Result replaced = RunWith(threads, inPlace);
        QCOMPARE(replaced.error, QByteArray());
        QCOMPARE(replaced.status, 0);
        QVERIFY(Contents(dir_.filePath("copy-" + file)) == one.output);
    }
    QFile::remove(dir_.filePath("copy-" + file));
}

void TestCliThreads::outputsWaitForTheirTurn_data()
{
    QTest::addColumn<int>("failingWrite"); // the write that fails, counted from 1; 0: none

    QTest::newRow("every write goes") << 0;
    QTest::newRow("the first waiting output's write fails") << 2;
    QTest::newRow("a later write fails") << 7;
}

// The first write takes long, as to a slow disk or pipe: meanwhile the other threads convert
// the chunks after it, and their outputs wait until it is done. They go in order all the same,
// and when a write fails, nothing goes after it and the run ends.
void TestCliThreads::outputsWaitForTheirTurn()
{
    QFETCH(int, failingWrite);

    const QByteArray text = Contents(dir_.filePath("dense.txt"));
    const std::string expected = EscapeString(std::string_view(text.data(), text.size()));
    // The sink never runs in two threads at once: the threads take turns to write.
    std::mutex mutex;
    std::atomic<bool> writing = false;
    std::atomic<bool> overlapped = false;
    QByteArray output;
    int writes = 0;
    const StreamConverter model(ConversionDirection::Escape, [&](std::string_view bytes) {
        if (writing.exchange(true))
            overlapped = true;
        const std::lock_guard lock(mutex);
        if (++writes == 1)
            QThread::msleep(300);
        const bool written = writes != failingWrite;
        if (written)
            output.append(bytes.data(), qsizetype(bytes.size()));
        writing = false;
        return written;
    });
    const SystemIo::Opened opened =
        SystemIo::OpenForReading(dir_.filePath("dense.txt").toUtf8().toStdString());
    QVERIFY(opened.fd >= 0);
    const std::optional<PumpResult> result = PumpInParallel(opened.fd, model, 4);
    int ignored = 0;
    (void)SystemIo::Close(opened.fd, ignored);

    QVERIFY(result.has_value());
    QVERIFY(!overlapped);
    QCOMPARE(result->readError, 0);
    QCOMPARE(result->written, failingWrite == 0);
    if (failingWrite == 0) {
        QVERIFY(writes > 4);
        QCOMPARE(output.size(), qsizetype(expected.size()));
        QVERIFY(output == QByteArray(expected.data(), qsizetype(expected.size())));
    } else {
        QCOMPARE(writes, failingWrite);
        QVERIFY(!output.isEmpty());
        QVERIFY(QByteArray(expected.data(), qsizetype(expected.size())).startsWith(output));
    }
}

// Standard input redirected from a file is converted in threads too and left at its end, so
// that a second "-" finds nothing more, as with one thread.
void TestCliThreads::standardInputFromAFile()
{
    const Result one = RunWith("1", {"unescape", "dense.txt"});
    QCOMPARE(one.status, 0);
    const Result twice = RunWith("3", {"unescape", "-", "-"}, "dense.txt");
    QCOMPARE(twice.error, QByteArray());
    QCOMPARE(twice.status, 0);
    QCOMPARE(twice.output.size(), one.output.size());
    QVERIFY(twice.output == one.output);
}

// The threads read at offsets from the file that the reads in order go on with: those reads
// leave its position where it was (on Windows a read at an offset moves it unless it is
// made on a handle of its own), from several threads at once too.
void TestCliThreads::readsAtAnOffsetKeepThePosition()
{
    const QByteArray text = Contents(dir_.filePath("dense.txt"));
    const SystemIo::Opened opened =
        SystemIo::OpenForReading(dir_.filePath("dense.txt").toUtf8().toStdString());
    QVERIFY(opened.fd >= 0);
    int error = 0;
    char start[10] = {};
    QCOMPARE(SystemIo::ReadSome(opened.fd, start, sizeof start, error), long(sizeof start));

    std::vector<std::thread> readers;
    std::atomic<int> wrong = 0;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&, t] {
            QByteArray chunk(4096, '\0');
            const long long offset = 100000LL * (t + 1);
            int readError = 0;
            const long count = SystemIo::ReadAt(opened.fd, chunk.data(), 4096, offset, readError);
            if (count != 4096 || chunk != text.mid(offset, 4096))
                ++wrong;
        });
    }
    for (std::thread &reader : readers)
        reader.join();
    char next[10] = {};
    QCOMPARE(SystemIo::ReadSome(opened.fd, next, sizeof next, error), long(sizeof next));
    (void)SystemIo::Close(opened.fd, error);

    QCOMPARE(wrong.load(), 0);
    QCOMPARE(QByteArray(start, sizeof start), text.left(10));
    QCOMPARE(QByteArray(next, sizeof next), text.mid(10, 10));
}

void TestCliThreads::badThreadCount_data()
{
    QTest::addColumn<QByteArray>("threads");

    for (const char *threads : {"0", "65", "two", "3x", "-1"})
        QTest::newRow(threads) << QByteArray(threads);
}

// A thread count that is no number from 1 to 64 is a usage error, and nothing is converted.
void TestCliThreads::badThreadCount()
{
    QFETCH(QByteArray, threads);

    const Result result = RunWith(threads, {"escape", "dense.txt"});
    QCOMPARE(result.error, "palvern-cli: PALVERN_CLI_THREADS must be a number from 1 to 64, not '" +
                               threads + "'\n" + kTryHelp);
    QCOMPARE(result.status, 2);
    QCOMPARE(result.output, QByteArray());
}

// Without the setting, the threads are as many as the processors the program may run on, not
// as many as the machine has (under taskset or a container's cpuset, more would take turns),
// and at most kDefaultMostThreads.
void TestCliThreads::defaultFollowsTheUsableProcessors()
{
#if defined(__linux__)
    cpu_set_t before;
    QCOMPARE(sched_getaffinity(0, sizeof before, &before), 0);
    int first = 0;
    while (!CPU_ISSET(first, &before))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    const QByteArray setting = qgetenv("PALVERN_CLI_THREADS");
    qunsetenv("PALVERN_CLI_THREADS");
    QCOMPARE(sched_setaffinity(0, sizeof one, &one), 0);
    const unsigned usable = UsableProcessors();
    const std::optional<unsigned> threads = ConversionThreads();
    QCOMPARE(sched_setaffinity(0, sizeof before, &before), 0);
    const std::optional<unsigned> allThreads = ConversionThreads();
    if (!setting.isNull())
        qputenv("PALVERN_CLI_THREADS", setting);

    QCOMPARE(usable, 1u);
    QCOMPARE(threads, std::optional<unsigned>(1));
    QCOMPARE(UsableProcessors(), unsigned(CPU_COUNT(&before)));
    // More processors than the default's most take no more threads.
    QCOMPARE(allThreads, std::min(unsigned(CPU_COUNT(&before)), kDefaultMostThreads));
#else
    QSKIP("the processors a program may run on are read on Linux only");
#endif
}

QTEST_GUILESS_MAIN(TestCliThreads)
#include "tst_cli_threads.moc"
