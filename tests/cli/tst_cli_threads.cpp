// palvern-cli converting a large file in several threads: byte for byte what one thread gives,
// in every encoding and direction, with references across every chunk boundary; outputs that
// wait for their turn while a write is slow, and a write that fails among them; standard
// input redirected from a file left at its end; and the thread count's setting checked.

#include "tests/cli/CliTest.h"

#include "cli/input/ParallelPump.h"
#include "cli/input/SystemIo.h"
#include "cli/stream/ConversionThreads.h"
#include "conversion/CharacterReferences.h"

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

// Numeric references whose leading zeros run across chunk boundaries (one or several chunks
// long), their zeros ending at every distance up to 20 code units before and after a
// boundary, decoded or not, among them plain runs of digits and a few short references.
QString LongZeroRunText(qsizetype chunkUnits, qsizetype chunks)
{
    static const QStringList starts = {"&#", "&#x", "7", "&#", "&"};
    static const QStringList ends = {"60;",  "1F41F;",   "x41;",     ";",     "12345678;",
                                     "&lt;", "1114111;", "1114112;", "&#60;", "9;",
                                     " ",    "1;&",      "1&#x3C;",  "0"};
    static const QString filler = QStringLiteral("a &amp; b &#60; ");
    QString text;
    int step = 0;
    for (qsizetype boundary = chunkUnits; boundary < chunks * chunkUnits; boundary += chunkUnits) {
        const qsizetype zerosEnd = boundary + step % 29 - 14;
        const qsizetype span = step % 4 == 0 ? 5 * chunkUnits / 2 : step % 4 == 1 ? 40 : 300;
        const QString &start = starts[step % starts.size()];
        const qsizetype from = zerosEnd - span - start.size();
        if (text.size() > from)
            continue;
        while (text.size() < from)
            text += filler.left(from - text.size());
        text += start + QString(zerosEnd - text.size() - start.size(), u'0');
        text += ends[(step / 3) % ends.size()];
        ++step;
    }
    while (text.size() < chunks * chunkUnits)
        text += filler;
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
    void settingIsExact();
    void countFollowsSizeAndDensity_data();
    void countFollowsSizeAndDensity();
    void smallFileStaysInOneThread();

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
    const qsizetype zeroChunks = 48;
    Write("zeros.txt", LongZeroRunText(chunk, zeroChunks).toUtf8());
    Write("zeros-be.txt",
          MarklessUtf16(LongZeroRunText(chunk / 2, zeroChunks), QSysInfo::BigEndian));
    Write("zeros32-le.txt", Utf32(LongZeroRunText(chunk / 4, zeroChunks), QSysInfo::LittleEndian));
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
        {"unescape --numeric, long zero runs, bytes", {"unescape", "-n", "zeros.txt"}},
        {"unescape --numeric, long zero runs, UTF-16BE declared",
         {"unescape", "-n", "-e", "utf-16be", "zeros-be.txt"}},
        {"unescape --numeric, long zero runs, UTF-32LE with its mark",
         {"unescape", "-n", "zeros32-le.txt"}},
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
    if (arguments == QStringList{"unescape", "-n", "zeros.txt"}) {
        const QByteArray text = Contents(dir_.filePath("zeros.txt"));
        std::string decoded(std::size_t(text.size()), '\0');
        decoded.resize(std::size_t(UnEscapeWithCharacterReferencesInto(
                                       std::string_view(text.data(), text.size()), decoded.data()) -
                                   decoded.data()));
        QVERIFY(several.output == QByteArray::fromStdString(decoded));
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
    const std::optional<PumpResult> result =
        PumpInParallel(opened.fd, model, ThreadSetting{4, true});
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
    const std::optional<ThreadSetting> threads = ConversionThreads();
    QCOMPARE(sched_setaffinity(0, sizeof before, &before), 0);
    const std::optional<ThreadSetting> allThreads = ConversionThreads();
    if (!setting.isNull())
        qputenv("PALVERN_CLI_THREADS", setting);

    QCOMPARE(usable, 1u);
    QVERIFY(threads.has_value() && allThreads.has_value());
    QCOMPARE(threads->most, 1u);
    QCOMPARE(UsableProcessors(), unsigned(CPU_COUNT(&before)));
    // More processors than the default's most take no more threads, and the file decides
    // how many of them it takes.
    QCOMPARE(allThreads->most, std::min(unsigned(CPU_COUNT(&before)), kDefaultMostThreads));
    QVERIFY(!allThreads->fixed);
#else
    QSKIP("the processors a program may run on are read on Linux only");
#endif
}

// PALVERN_CLI_THREADS gives that many threads whatever the file.
void TestCliThreads::settingIsExact()
{
    const QByteArray setting = qgetenv("PALVERN_CLI_THREADS");
    qputenv("PALVERN_CLI_THREADS", "3");
    const std::optional<ThreadSetting> threads = ConversionThreads();
    if (setting.isNull())
        qunsetenv("PALVERN_CLI_THREADS");
    else
        qputenv("PALVERN_CLI_THREADS", setting);

    QVERIFY(threads.has_value());
    QCOMPARE(threads->most, 3u);
    QVERIFY(threads->fixed);
}

void TestCliThreads::countFollowsSizeAndDensity_data()
{
    QTest::addColumn<bool>("escaping");
    QTest::addColumn<QByteArray>("sample"); // the text's start, repeated to the sample's size
    QTest::addColumn<double>("mebibytes");  // the file's length
    QTest::addColumn<unsigned>("most");
    QTest::addColumn<unsigned>("expected");

    // About 2 % special characters, and about 30 %; their escaped forms, with 1 % and 14 % '&'.
    const QByteArray prose = "The quick brown fox's jump & a lazy dog's nap, all day long. ";
    const QByteArray markup = "<a href=\"x\">'q'&amp;</a> ";
    const QByteArray prose8 = EscapeString(std::string_view(prose.data(), prose.size())).c_str();
    const QByteArray markup8 = EscapeString(std::string_view(markup.data(), markup.size())).c_str();
    struct Row
    {
        const char *name;
        bool escaping;
        QByteArray sample;
        double mebibytes;
        unsigned most;
        unsigned expected;
    };
    const Row rows[] = {
        {"8 MiB of prose: a second thread costs more than it saves", true, prose, 8, 4, 1},
        {"11 MiB of prose", true, prose, 11, 4, 1},
        {"13 MiB of prose: two", true, prose, 13, 4, 2},
        {"30 MiB of prose: still two", true, prose, 30, 4, 2},
        {"40 MiB of prose: three", true, prose, 40, 4, 3},
        {"80 MiB of prose: four", true, prose, 80, 4, 4},
        {"500 MiB of prose: four", true, prose, 500, 4, 4},
        {"500 MiB of prose on two processors: two", true, prose, 500, 2, 2},
        {"500 MiB of prose on one processor: one", true, prose, 500, 1, 1},
        {"6 MiB of markup", true, markup, 6, 4, 1},
        {"9 MiB of markup: denser text crosses sooner", true, markup, 9, 4, 2},
        {"30 MiB of markup: three", true, markup, 30, 4, 3},
        {"11 MiB of escaped prose", false, prose8, 11, 4, 1},
        {"13 MiB of escaped prose: two", false, prose8, 13, 4, 2},
        {"8 MiB of escaped markup", false, markup8, 8, 4, 1},
        {"10 MiB of escaped markup: two", false, markup8, 10, 4, 2},
        {"an empty sample counts as plain text", true, QByteArray(), 13, 4, 2},
    };
    for (const Row &row : rows) {
        QByteArray sample;
        while (!row.sample.isEmpty() && sample.size() < qsizetype(kChunkBytes))
            sample += row.sample;
        QTest::newRow(row.name) << row.escaping << sample << row.mebibytes << row.most
                                << row.expected;
    }
}

// Without the setting, a file takes a thread only where it has work enough to pay for it: none
// for a file that takes a few milliseconds, more threads for longer and for denser text.
void TestCliThreads::countFollowsSizeAndDensity()
{
    QFETCH(bool, escaping);
    QFETCH(QByteArray, sample);
    QFETCH(double, mebibytes);
    QFETCH(unsigned, most);
    QFETCH(unsigned, expected);

    const double share =
        ConvertingShare(escaping ? ConversionDirection::Escape : ConversionDirection::UnEscape,
                        std::string_view(sample.data(), std::size_t(sample.size())));
    const auto bytes = static_cast<long long>(mebibytes * 1024 * 1024);
    QCOMPARE(ThreadsWorthRunning(most, bytes, share), expected);
}

// The pump itself follows the choice: a file above the threads' least length but with too little
// work for a second thread is left to the caller's one thread, unless the setting fixed the
// count; a file dense enough is converted in threads.
void TestCliThreads::smallFileStaysInOneThread()
{
    Write("quotes-6m.txt", QByteArray(6 * 1024 * 1024, '\''));
    const StreamConverter model(ConversionDirection::Escape, [](std::string_view) { return true; });
    const auto pump = [&](const char *file, ThreadSetting setting) {
        const SystemIo::Opened opened =
            SystemIo::OpenForReading(dir_.filePath(file).toUtf8().toStdString());
        const std::optional<PumpResult> result = PumpInParallel(opened.fd, model, setting);
        int ignored = 0;
        (void)SystemIo::Close(opened.fd, ignored);
        return result.has_value();
    };
    QVERIFY(!pump("dense.txt", ThreadSetting{4, false}));
    QVERIFY(pump("dense.txt", ThreadSetting{4, true}));
    QVERIFY(pump("quotes-6m.txt", ThreadSetting{4, false}));
    QVERIFY(!pump("quotes-6m.txt", ThreadSetting{1, false}));
    QFile::remove(dir_.filePath("quotes-6m.txt"));
}

QTEST_GUILESS_MAIN(TestCliThreads)
#include "tst_cli_threads.moc"
