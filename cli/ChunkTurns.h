#pragma once

// The order in which the threads of cli/ParallelPump.h write their chunks' outputs.
//
// Only the thread whose turn it is writes: its own chunk's output, and then the outputs that
// wait for the turns after it, in order. A chunk converted before its turn came keeps its
// output in its thread's parked buffer while the thread goes on to its next chunk; only a
// thread whose parked output still waits, or whose output would not fit there, waits for its
// turn itself. The threads take about as long for each chunk, and without the parked buffers
// they kept waiting for one another: on two processors, for nearly every second chunk.
//
// Each thread is woken only when its own turn comes or its parked output has gone (or the run
// ends), and the threads whose outputs the turn's thread wrote only once it has passed the
// turn on as far as it can: waking a sleeping thread takes long (tens of microseconds on a
// virtual machine), and the turn need not wait for it.

#include "cli/InputPump.h"
#include "cli/StreamConverter.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The output of a chunk converted before its turn came, kept until the turn comes.
struct ParkedOutput
{
    std::string bytes;
    std::size_t chunk = 0;
    bool last = false;    // the file ended in the chunk,
    long long end = -1;   // there
    bool waiting = false; // published: the turn before it will write it
};

// One converting thread, as the turns see it.
struct ChunkWorker
{
    std::size_t chunk = 0; // the chunk it converts now
    std::condition_variable wake;
    // One output of its own may wait at a time: with two, or four, eight threads on eight
    // processors took longer.
    ParkedOutput parked;
    bool filling = false; // the output of the chunk it converts goes to parked
};

class ChunkTurns
{
public:
    // The most output a chunk keeps while it waits: four chunks' worth, all that escaping
    // gives but for text that is nearly all quotes and apostrophes. Escaping markup-heavy text
    // (2.2 times as long) parked took 0.8 to 1.0 of the time it took waiting, on two
    // processors, and about as long with four threads on four and eight.
    static constexpr std::size_t kParkedBytes = 4 * StreamConverter::kDefaultBlockSize;

    // Outputs go to sink; workers are the threads, one each, and outlive the turns.
    ChunkTurns(const StreamConverter::Sink &sink, std::vector<ChunkWorker> &workers);

    // The next chunk for self to convert, or SIZE_MAX once the run has ended.
    std::size_t NextChunk(ChunkWorker &self);

    // Output of self's chunk: it goes now when the turn is the chunk's, or else waits in
    // parked if it fits there. False when the run has ended, or the output could not go
    // (then writeFailed).
    bool Emit(ChunkWorker &self, std::string_view bytes, bool &writeFailed);

    // Self's chunk is converted; last: the file ended in it, at end. Its parked output goes
    // when its turn comes. False when the run has ended, or an output could not go.
    bool Complete(ChunkWorker &self, bool last, long long end);

    // Waits until the turn of self's chunk; false when the run has ended before it.
    bool WaitFor(ChunkWorker &self);

    // Ends the run at the chunk whose turn it is: its read failed, or its output could not go.
    void Fail(int readError, bool writeFailed);

    PumpResult Result() const;
    // Where the file ended, or -1 while it has not.
    long long End() const noexcept { return end_; }

private:
    // The chunk whose turn it is has gone: the turn passes on, and the outputs waiting for the
    // turns after it go too, until one is not converted yet.
    bool Pass(std::size_t chunk, bool last, long long end);
    // Whether the worker's parked output may take its chunk's output.
    static bool CanPark(const ChunkWorker &worker);
    void WakeAll();

    const StreamConverter::Sink &sink_;
    std::vector<ChunkWorker> &workers_;
    std::mutex mutex_;
    std::size_t turn_ = 0;
    std::size_t taken_ = 0;
    bool ended_ = false;
    int readError_ = 0;
    bool writeFailed_ = false;
    long long end_ = -1;
};
