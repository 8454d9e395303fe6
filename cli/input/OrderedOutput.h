#pragma once

// The in-order output of the threads of ParallelPump.h: each thread converts a chunk of its
// own, and the chunks' outputs reach the sink in the chunks' order, one thread at a time.
//
// Only the thread whose chunk has the turn (or one that took it over, below) writes: its output,
// and then the outputs pending for the turns after it, in order, handing the turn on as it goes. A
// chunk converted before its turn came leaves its output pending in its thread's PendingOutput
// while the thread goes on to its next chunk; only a thread whose pending output still waits, or
// whose output would not fit there, waits for its turn itself. Each thread is woken only when
// its own turn comes, its pending output has gone or the run ends; the threads whose outputs
// the turn's thread wrote are woken once it has handed the turn on as far as it can, so that
// the turn waits for no thread to wake (docs/design/cli-threads.md).
//
// A thread that waits longer than kTakeOverAfter for the turn's chunk, while the thread that
// holds it has written none of its output, converts that chunk itself (ChunkWorker::takeOver)
// and hands the turn on: a thread the system keeps off its processor, say for another
// program, then holds up no chunk after it. The thread that lost its chunk drops what it
// converts of it and goes on to its next one. Every chunk's output is the same whoever
// converts it, so the bytes out do not change.
//
// Invariants. mutex_ guards every field below but where a field says otherwise.
// - turn_: the chunk whose output goes next. Only the thread that has the turn changes it, in
//   HandTurnOn, to the next chunk.
// - turnClaimed_: the turn's output has a writer: the thread whose chunk it is (once it writes),
//   the thread handing the turn on (writing a pending output), or the thread that took the
//   chunk over. Only that thread writes to the sink, outside the lock, so no two writes
//   overlap; HandTurnOn clears it when the next turn's chunk is still being converted.
// - taken_: the chunks handed out by NextChunk, in order: each chunk has exactly one thread.
// - ended_: the run is over (the last chunk went, or Fail); it never goes back. Every wait
//   ends on it, and every call after it returns false. readError_ and writeFailed_ are set
//   with it by Fail, end_ by the hand-on of the last chunk; Result() and End() read them once
//   every thread has returned.
// - ChunkWorker::chunk: written by its own thread in NextChunk, read by HandTurnOn to find the
//   thread to wake for the next turn, and by a waiting thread to find the turn's.
// - ChunkWorker::lost: set by the thread that takes the worker's chunk over, cleared by its own
//   thread in NextChunk. Every wait of its own ends on it.
// - ChunkWorker::dropping, takeOver: its own thread's alone.
// - ChunkWorker::filling: its own thread's alone, read and written with or without the lock:
//   the output of the chunk it converts is going to pending.bytes.
// - PendingOutput::waiting: set by its thread in Complete, when the chunk is done before its
//   turn; cleared by the thread that wrote it, in HandTurnOn. While it is set, the rest of
//   the PendingOutput (chunk, last, end, bytes) belongs to the turn's thread, which reads it
//   outside the lock; while it is clear, to its own thread, which fills bytes without the
//   lock.
// The waits, each on the waiting thread's own wake, and each ending on the thread's lost chunk
// too (a thread that has a takeOver wakes every kTakeOverAfter to see whether the turn's chunk
// is held up):
// - Emit: the run's end, the chunk's turn, or (for an output that fits) the thread's pending
//   output free again, its last one written.
// - Complete: the run's end, the chunk's turn, or a pending output to record the chunk in
//   (the one being filled, or a free one).
// - WaitFor: the run's end or the chunk's turn.

#include "cli/input/PumpResult.h"
#include "cli/stream/StreamConverter.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The output of a chunk converted before its turn came, kept until the turn comes.
struct PendingOutput
{
    std::string bytes;
    std::size_t chunk = 0;
    bool last = false;    // the file ended in the chunk,
    long long end = -1;   // there
    bool waiting = false; // published: the turn before it will write it
};

// A chunk converted by a thread that took it over: how it went.
struct TakenChunk
{
    bool converted = false; // false: its read failed (readError), or its output could not go
    int readError = 0;
    bool last = false;  // the file ended in the chunk,
    long long end = -1; // there
};

// One converting thread, as the in-order output sees it.
struct ChunkWorker
{
    // Converts the given chunk once more, with a converter and buffers of its own, its output
    // through write. Empty: the thread takes no chunk over.
    using TakeOver =
        std::function<TakenChunk(std::size_t chunk, const StreamConverter::Sink &write)>;

    std::size_t chunk = SIZE_MAX; // the chunk it converts now
    std::condition_variable wake;
    // One pending output at a time: more did not make the threads faster.
    PendingOutput pending;
    bool filling = false;  // the output of the chunk it converts goes to pending
    bool lost = false;     // another thread took its chunk over
    bool dropping = false; // the output of the chunk it converts goes nowhere: it was lost
    TakeOver takeOver;
};

class OrderedOutput
{
public:
    // The most output a chunk keeps pending: four chunks' worth, all that escaping gives but
    // for text that is nearly all quotes and apostrophes. A larger output waits for its turn.
    static constexpr std::size_t kPendingBytes = 4 * StreamConverter::kDefaultBlockSize;

    // How long a thread waits for the turn's chunk before it converts that chunk itself: a few
    // chunks' conversion and more than a sleeping thread takes to wake, so that a thread that
    // runs is seldom overtaken, and short beside the slices of a processor shared with another
    // program (milliseconds).
    static constexpr std::chrono::microseconds kTakeOverAfter{250};

    // Outputs go to sink; workers are the threads, one each, and outlive this.
    OrderedOutput(const StreamConverter::Sink &sink, std::vector<ChunkWorker> &workers);

    // The next chunk for self to convert, or SIZE_MAX once the run has ended.
    std::size_t NextChunk(ChunkWorker &self);

    // Output of self's chunk: it goes now when the turn is the chunk's, or else waits in
    // pending if it fits there, or nowhere once another thread took the chunk over. False when
    // the run has ended, or the output could not go (then writeFailed).
    bool Emit(ChunkWorker &self, std::string_view bytes, bool &writeFailed);

    // Self's chunk is converted; last: the file ended in it, at end. Its pending output goes
    // when its turn comes (or never, the chunk taken over). False when the run has ended, or an
    // output could not go.
    bool Complete(ChunkWorker &self, bool last, long long end);

    // Waits until the turn of self's chunk; false when the run has ended before it, or another
    // thread took the chunk over.
    bool WaitFor(ChunkWorker &self);

    // Ends the run at the chunk whose turn it is: its read failed, or its output could not go.
    void Fail(int readError, bool writeFailed);

    PumpResult Result() const;
    // Where the file ended, or -1 while it has not.
    long long End() const noexcept { return end_; }

private:
    // The chunk whose turn it is has gone: hands the turn on to the next chunk, and writes the
    // outputs pending for the turns after it, until one is not converted yet.
    bool HandTurnOn(std::size_t chunk, bool last, long long end);
    // Whether the worker's pending output may take its chunk's output.
    static bool PendingFree(const ChunkWorker &worker);
    // Waits on self's wake, the lock held, until ready(), the run's end or self's chunk lost;
    // meanwhile converts the turn's chunk where it is held up.
    template <typename Ready>
    void Await(std::unique_lock<std::mutex> &lock, ChunkWorker &self, Ready ready);
    // The thread whose chunk has the turn and none of whose output has gone, other than self.
    ChunkWorker *HeldUp(const ChunkWorker &self);
    // Converts the turn's chunk, claimed from its thread, and hands the turn on.
    void ConvertTakenOver(ChunkWorker &self, std::size_t chunk);
    void WakeAll();

    const StreamConverter::Sink &sink_;
    std::vector<ChunkWorker> &workers_;
    std::mutex mutex_;
    std::size_t turn_ = 0;
    bool turnClaimed_ = false;
    std::size_t taken_ = 0;
    bool ended_ = false;
    int readError_ = 0;
    bool writeFailed_ = false;
    long long end_ = -1;
};
