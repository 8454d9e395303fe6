// The in-order output of palvern-cli's threads, driven directly: chunks finished out of order,
// by one thread each or by several threads taking chunk after chunk, reach the sink in order
// and complete; an output too large to wait pending waits for its turn; a failed write or read
// ends the run with the outputs before it written, in order, and every thread returns; a chunk
// held up by its thread is converted by another, and the thread it was taken from drops its
// own output of it.
//
// Where a call must wait (its turn has not come), it runs on a thread of its own; every other
// step runs on the test's thread in the order the test gives, so each case is the same every
// run, and its outcome does not depend on how the waiting threads are scheduled.

#include "cli/input/OrderedOutput.h"

#include <QTest>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <future>
#include <latch>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// Records what is written; fails the write numbered failAt (from 1; 0: none) and every later
// one, and notes two writes that overlap.
class ScriptedSink
{
public:
    explicit ScriptedSink(int failAt = 0)
        : failAt_(failAt)
        , sink_([this](std::string_view bytes) { return Write(bytes); })
    {}

    const StreamConverter::Sink &Sink() const { return sink_; }

    std::string Written() const
    {
        const std::lock_guard lock(record_);
        return written_;
    }
    int Writes() const
    {
        const std::lock_guard lock(record_);
        return writes_;
    }
    bool Overlapped() const { return overlapped_; }

private:
    bool Write(std::string_view bytes)
    {
        const std::unique_lock busy(busy_, std::try_to_lock);
        if (!busy.owns_lock())
            overlapped_ = true;
        std::this_thread::yield(); // room for a second writer to show itself
        const std::lock_guard lock(record_);
        ++writes_;
        if (failAt_ > 0 && writes_ >= failAt_)
            return false;
        written_ += bytes;
        return true;
    }

    int failAt_;
    StreamConverter::Sink sink_;
    std::mutex busy_;
    mutable std::mutex record_;
    std::atomic<bool> overlapped_ = false;
    int writes_ = 0;
    std::string written_;
};

// What a converting thread does with its chunk, as ParallelPump does it: the chunk's output in
// pieces, then its end (last: the file ends in it, at end). False when the run has ended for
// it.
bool Convert(OrderedOutput &ordered, ChunkWorker &self, const std::vector<std::string> &pieces,
             bool last = false, long long end = -1)
{
    bool writeFailed = false;
    for (const std::string &piece : pieces) {
        if (!ordered.Emit(self, piece, writeFailed)) {
            if (writeFailed)
                ordered.Fail(0, true);
            return false;
        }
    }
    return ordered.Complete(self, last, end);
}

// A chunk's output, pieces split at '|'.
std::vector<std::string> Pieces(const QString &output)
{
    std::vector<std::string> pieces;
    for (const QString &piece : output.split(u'|'))
        pieces.push_back(piece.toStdString());
    return pieces;
}

std::string Joined(const std::vector<std::string> &pieces)
{
    std::string joined;
    for (const std::string &piece : pieces)
        joined += piece;
    return joined;
}

const std::string kTooLarge(OrderedOutput::kPendingBytes + 1, 'L');

// The output of chunk k in the run of several threads: mostly short, some empty, some too large
// to wait pending, in a few pieces.
std::vector<std::string> OutputOf(std::size_t k)
{
    if (k % 11 == 5)
        return {};
    std::string mark = "<";
    mark += std::to_string(k);
    mark += ">";
    if (k % 37 == 20)
        return {mark, std::string(OrderedOutput::kPendingBytes, 'x'), mark};
    return {mark, std::string(k % 13, 'a' + char(k % 26)), mark};
}

} // namespace

Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(std::vector<std::string>)

class TestOrderedOutput : public QObject
{
    Q_OBJECT

private slots:
    void chunksFinishedOutOfOrder_data();
    void chunksFinishedOutOfOrder();
    void nextChunkWaitsForItsPendingOutput();
    void outputTooLargeToPend_data();
    void outputTooLargeToPend();
    void failedWriteEndsTheRun_data();
    void failedWriteEndsTheRun();
    void failedReadEndsTheRun();
    void severalThreadsTakingChunks_data();
    void severalThreadsTakingChunks();
    void heldUpChunkTakenOver_data();
    void heldUpChunkTakenOver();
};

void TestOrderedOutput::chunksFinishedOutOfOrder_data()
{
    QTest::addColumn<QStringList>("outputs");
    QTest::addColumn<std::vector<int>>("order");

    const QStringList three = {"a", "b", "c"};
    QTest::newRow("in order") << three << std::vector<int>{0, 1, 2};
    QTest::newRow("backwards") << three << std::vector<int>{2, 1, 0};
    QTest::newRow("the last first") << three << std::vector<int>{2, 0, 1};
    QTest::newRow("the first last") << three << std::vector<int>{1, 2, 0};
    QTest::newRow("empty outputs between")
        << QStringList{"a", "", "c|d", "", "e"} << std::vector<int>{3, 1, 4, 2, 0};
    QTest::newRow("outputs in pieces")
        << QStringList{"a|b", "c|d|e", "f", "g|h"} << std::vector<int>{3, 1, 0, 2};
}

// Each chunk's thread finishes it in the order given: the output is every chunk's, in the
// chunks' order, and the run ends with the last chunk.
void TestOrderedOutput::chunksFinishedOutOfOrder()
{
    QFETCH(QStringList, outputs);
    QFETCH(std::vector<int>, order);

    ScriptedSink sink;
    std::vector<ChunkWorker> workers(std::size_t(outputs.size()));
    OrderedOutput ordered(sink.Sink(), workers);
    std::string expected;
    for (std::size_t k = 0; k < workers.size(); ++k) {
        QCOMPARE(ordered.NextChunk(workers[k]), k);
        expected += Joined(Pieces(outputs[int(k)]));
    }
    for (const int k : order) {
        const bool last = std::size_t(k) + 1 == workers.size();
        QVERIFY(Convert(ordered, workers[std::size_t(k)], Pieces(outputs[k]), last, 1000 + k));
    }
    QCOMPARE(sink.Written(), expected);
    QVERIFY(!sink.Overlapped());
    QCOMPARE(ordered.End(), 1000 + static_cast<long long>(workers.size()) - 1);
    QCOMPARE(ordered.Result().readError, 0);
    QVERIFY(ordered.Result().written);
    for (ChunkWorker &worker : workers)
        QCOMPARE(ordered.NextChunk(worker), SIZE_MAX);
}

// A thread whose last output still waits pending converts its next chunk, and its output waits
// for the pending one to go.
void TestOrderedOutput::nextChunkWaitsForItsPendingOutput()
{
    ScriptedSink sink;
    std::vector<ChunkWorker> workers(2);
    OrderedOutput ordered(sink.Sink(), workers);
    QCOMPARE(ordered.NextChunk(workers[0]), 0u);
    QCOMPARE(ordered.NextChunk(workers[1]), 1u);
    QVERIFY(Convert(ordered, workers[1], {"b"}));
    QCOMPARE(ordered.NextChunk(workers[1]), 2u);
    auto second = std::async(std::launch::async,
                             [&] { return Convert(ordered, workers[1], {"c"}, true, 3); });
    QVERIFY(Convert(ordered, workers[0], {"a"}));
    QVERIFY(second.get());
    QCOMPARE(sink.Written(), std::string("abc"));
    QVERIFY(!sink.Overlapped());
    QCOMPARE(ordered.End(), 3);
}

void TestOrderedOutput::outputTooLargeToPend_data()
{
    QTest::addColumn<std::vector<std::string>>("pieces");

    QTest::newRow("in one piece") << std::vector<std::string>{kTooLarge};
    QTest::newRow("the pending part full, then one more byte") << std::vector<std::string>{
        "<", std::string(OrderedOutput::kPendingBytes - 1, 'p'), ">", "after"};
}

// An output that does not fit pending waits for its chunk's turn, then goes whole, after the
// chunks before it and before those after it.
void TestOrderedOutput::outputTooLargeToPend()
{
    QFETCH(std::vector<std::string>, pieces);

    ScriptedSink sink;
    std::vector<ChunkWorker> workers(3);
    OrderedOutput ordered(sink.Sink(), workers);
    for (std::size_t k = 0; k < workers.size(); ++k)
        QCOMPARE(ordered.NextChunk(workers[k]), k);
    QVERIFY(Convert(ordered, workers[2], {"c"}, true, 3));
    auto large =
        std::async(std::launch::async, [&] { return Convert(ordered, workers[1], pieces); });
    QVERIFY(Convert(ordered, workers[0], {"a"}));
    QVERIFY(large.get());
    std::string expected = "a";
    expected += Joined(pieces);
    expected += "c";
    QCOMPARE(sink.Written(), expected);
    QVERIFY(!sink.Overlapped());
    QVERIFY(ordered.Result().written);
    QCOMPARE(ordered.End(), 3);
}

void TestOrderedOutput::failedWriteEndsTheRun_data()
{
    QTest::addColumn<int>("failAt");
    QTest::addColumn<QString>("written");

    // The writes: "a" (chunk 0, its turn), the large output (chunk 1, waiting for its turn),
    // "c" (chunk 2, pending), "d" (chunk 3, the last).
    QTest::newRow("no failure") << 0 << "a L c d";
    QTest::newRow("the turn's own output") << 1 << "";
    QTest::newRow("the output that waited for its turn") << 2 << "a";
    QTest::newRow("a pending output") << 3 << "a L";
    QTest::newRow("the last output") << 4 << "a L c";
}

// A failed write ends the run: what went before it is written, in order, nothing after it,
// every thread returns, and no chunk is handed out any more.
void TestOrderedOutput::failedWriteEndsTheRun()
{
    QFETCH(int, failAt);
    QFETCH(QString, written);

    ScriptedSink sink(failAt);
    std::vector<ChunkWorker> workers(3);
    OrderedOutput ordered(sink.Sink(), workers);
    for (std::size_t k = 0; k < workers.size(); ++k)
        QCOMPARE(ordered.NextChunk(workers[k]), k);
    (void)Convert(ordered, workers[2], {"c"});
    auto large =
        std::async(std::launch::async, [&] { return Convert(ordered, workers[1], {kTooLarge}); });
    (void)Convert(ordered, workers[0], {"a"});
    // Chunk 3 goes now, or waits pending for the large output's thread to write it.
    if (ordered.NextChunk(workers[0]) == 3)
        (void)Convert(ordered, workers[0], {"d"}, true, 4);
    (void)large.get();

    std::string expected;
    for (const QString &part : written.split(u' ', Qt::SkipEmptyParts))
        expected += part == "L" ? kTooLarge : part.toStdString();
    QCOMPARE(sink.Written().size(), expected.size());
    QVERIFY(sink.Written() == expected);
    QVERIFY(!sink.Overlapped());
    QCOMPARE(ordered.Result().written, failAt == 0);
    QCOMPARE(ordered.Result().readError, 0);
    if (failAt > 0) {
        QCOMPARE(sink.Writes(), failAt);
        QCOMPARE(ordered.End(), -1);
        for (ChunkWorker &worker : workers)
            QCOMPARE(ordered.NextChunk(worker), SIZE_MAX);
    } else {
        QCOMPARE(ordered.End(), 4);
    }
}

// A chunk whose read failed ends the run at its turn, as ParallelPump does: the chunks before
// it are written, those after it not, and the read's error is the result.
void TestOrderedOutput::failedReadEndsTheRun()
{
    ScriptedSink sink;
    std::vector<ChunkWorker> workers(3);
    OrderedOutput ordered(sink.Sink(), workers);
    for (std::size_t k = 0; k < workers.size(); ++k)
        QCOMPARE(ordered.NextChunk(workers[k]), k);
    QVERIFY(Convert(ordered, workers[2], {"c"}, true, 3));
    auto failing = std::async(std::launch::async, [&] {
        if (!ordered.WaitFor(workers[1]))
            return false;
        ordered.Fail(EIO, false);
        return true;
    });
    QVERIFY(Convert(ordered, workers[0], {"a"}));
    QVERIFY(failing.get());
    QCOMPARE(sink.Written(), std::string("a"));
    QCOMPARE(ordered.Result().readError, EIO);
    QVERIFY(ordered.Result().written);
    QCOMPARE(ordered.End(), -1);
    QCOMPARE(ordered.NextChunk(workers[0]), SIZE_MAX);
}

void TestOrderedOutput::severalThreadsTakingChunks_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("failAt");

    for (const int threads : {2, 3, 8}) {
        QTest::addRow("%d threads", threads) << threads << 0;
        QTest::addRow("%d threads, the 150th write failing", threads) << threads << 150;
    }
}

// Threads take chunk after chunk, as ParallelPump's do, and finish them in whatever order
// they are scheduled: the output is every chunk's in order (or, after a failed write, the part
// of it before that write), one write at a time, and every thread returns.
void TestOrderedOutput::severalThreadsTakingChunks()
{
    QFETCH(int, threads);
    QFETCH(int, failAt);

    constexpr std::size_t kChunks = 240;
    ScriptedSink sink(failAt);
    std::vector<ChunkWorker> workers(static_cast<std::size_t>(threads));
    OrderedOutput ordered(sink.Sink(), workers);
    std::vector<std::thread> running;
    for (ChunkWorker &self : workers) {
        running.emplace_back([&ordered, &self] {
            for (;;) {
                const std::size_t chunk = ordered.NextChunk(self);
                if (chunk == SIZE_MAX)
                    return;
                const bool last = chunk + 1 == kChunks;
                // Odd chunks take a little longer, so that their neighbours often finish first.
                if (chunk % 2 == 1)
                    std::this_thread::yield();
                if (!Convert(ordered, self, OutputOf(chunk), last, static_cast<long long>(chunk)) ||
                    last)
                    return;
            }
        });
    }
    for (std::thread &thread : running)
        thread.join();

    std::string expected;
    for (std::size_t k = 0; k < kChunks; ++k)
        expected += Joined(OutputOf(k));
    const std::string written = sink.Written();
    QVERIFY(!sink.Overlapped());
    if (failAt == 0) {
        QCOMPARE(written.size(), expected.size());
        QVERIFY(written == expected);
        QVERIFY(ordered.Result().written);
        QCOMPARE(ordered.End(), static_cast<long long>(kChunks) - 1);
    } else {
        QCOMPARE(sink.Writes(), failAt);
        QVERIFY(written.size() < expected.size());
        QVERIFY(expected.starts_with(written));
        QVERIFY(!ordered.Result().written);
    }
}

void TestOrderedOutput::heldUpChunkTakenOver_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("held");        // the chunk whose thread is held back
    QTest::addColumn<QString>("failing"); // what fails in the chunk taken over

    QTest::newRow("the first chunk") << 2 << 0 << "";
    QTest::newRow("a chunk in the middle") << 2 << 17 << "";
    QTest::newRow("the last chunk") << 2 << 39 << "";
    QTest::newRow("four threads") << 4 << 17 << "";
    QTest::newRow("its read failing") << 2 << 17 << "read";
    QTest::newRow("its write failing") << 3 << 17 << "write";
}

// A thread is held back with its chunk unconverted until the other threads have ended the run:
// one of them converts the chunk in its stead, and the output is every chunk's in order, one
// write at a time (or, where the chunk taken over fails, the output before it, and the
// failure). The thread held back then drops its output and gets no more chunks.
void TestOrderedOutput::heldUpChunkTakenOver()
{
    QFETCH(int, threads);
    QFETCH(int, held);
    QFETCH(QString, failing);

    constexpr std::size_t kChunks = 40;
    const auto heldChunk = static_cast<std::size_t>(held);
    ScriptedSink sink;
    std::vector<ChunkWorker> workers(static_cast<std::size_t>(threads));
    OrderedOutput ordered(sink.Sink(), workers);
    ChunkWorker &heldBack = workers[0];
    // The chunks before the one held back, in turn.
    for (std::size_t k = 0; k < heldChunk; ++k) {
        QCOMPARE(ordered.NextChunk(workers[1]), k);
        QVERIFY(Convert(ordered, workers[1], OutputOf(k)));
    }
    QCOMPARE(ordered.NextChunk(heldBack), heldChunk);

    std::atomic<int> takenOver = 0;
    std::vector<std::thread> running;
    for (std::size_t i = 1; i < workers.size(); ++i) {
        ChunkWorker &self = workers[i];
        self.takeOver = [&](std::size_t chunk, const StreamConverter::Sink &write) {
            ++takenOver;
            TakenChunk taken;
            taken.last = chunk + 1 == kChunks;
            taken.end = static_cast<long long>(chunk);
            if (failing == "read") {
                taken.readError = EIO;
                return taken;
            }
            taken.converted = failing.isEmpty();
            for (const std::string &piece : OutputOf(chunk))
                taken.converted = taken.converted && write(piece);
            return taken;
        };
        running.emplace_back([&ordered, &self] {
            for (;;) {
                const std::size_t chunk = ordered.NextChunk(self);
                if (chunk == SIZE_MAX)
                    return;
                const bool last = chunk + 1 == kChunks;
                if (!Convert(ordered, self, OutputOf(chunk), last, static_cast<long long>(chunk)) ||
                    last)
                    return;
            }
        });
    }
    std::latch release(1);
    bool heldConverted = true;
    std::size_t heldNext = 0;
    std::thread heldThread([&] {
        release.wait();
        heldConverted = Convert(ordered, heldBack, OutputOf(heldChunk), heldChunk + 1 == kChunks,
                                static_cast<long long>(heldChunk));
        heldNext = ordered.NextChunk(heldBack);
    });
    for (std::thread &thread : running)
        thread.join();
    release.count_down();
    heldThread.join();

    std::string expected;
    for (std::size_t k = 0; k < (failing.isEmpty() ? kChunks : heldChunk); ++k)
        expected += Joined(OutputOf(k));
    const std::string written = sink.Written();
    QCOMPARE(written.size(), expected.size());
    QVERIFY(written == expected);
    QVERIFY(!sink.Overlapped());
    // At least the chunk held back; a running thread that the system was slow to give its
    // turn may lose one too.
    QVERIFY(takenOver.load() >= 1);
    QVERIFY(!heldConverted);
    QCOMPARE(heldNext, SIZE_MAX);
    QCOMPARE(ordered.Result().readError, failing == "read" ? EIO : 0);
    QCOMPARE(ordered.Result().written, failing != "write");
    QCOMPARE(ordered.End(), failing.isEmpty() ? static_cast<long long>(kChunks) - 1 : -1);
}

QTEST_GUILESS_MAIN(TestOrderedOutput)
#include "tst_orderedoutput.moc"
