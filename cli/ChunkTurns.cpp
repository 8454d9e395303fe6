#include "cli/ChunkTurns.h"

#include <cstdint>

ChunkTurns::ChunkTurns(const StreamConverter::Sink &sink, std::vector<ChunkWorker> &workers)
    : sink_(sink)
    , workers_(workers)
{}

std::size_t ChunkTurns::NextChunk(ChunkWorker &self)
{
    const std::lock_guard lock(mutex_);
    self.filling = false;
    if (ended_)
        return SIZE_MAX;
    self.chunk = taken_++;
    return self.chunk;
}

bool ChunkTurns::Emit(ChunkWorker &self, std::string_view bytes, bool &writeFailed)
{
    const std::size_t kept = self.filling ? self.parked.bytes.size() : 0;
    const bool fits = kept + bytes.size() <= kParkedBytes;
    if (self.filling && fits) {
        self.parked.bytes.append(bytes);
        return true;
    }
    {
        std::unique_lock lock(mutex_);
        // Parking needs the thread's parked output free: the last one it parked gone.
        const bool parks = !self.filling && fits;
        self.wake.wait(lock,
                       [&] { return ended_ || turn_ == self.chunk || (parks && CanPark(self)); });
        if (ended_)
            return false;
        if (turn_ != self.chunk) {
            self.filling = true;
            self.parked.bytes.assign(bytes);
            return true;
        }
    }
    // The turn is the chunk's until it is complete.
    if (self.filling) {
        self.filling = false;
        writeFailed = !sink_(self.parked.bytes);
        if (writeFailed)
            return false;
    }
    writeFailed = !sink_(bytes);
    return !writeFailed;
}

bool ChunkTurns::Complete(ChunkWorker &self, bool last, long long end)
{
    {
        std::unique_lock lock(mutex_);
        // A chunk without output of its own needs a place to wait in all the same.
        self.wake.wait(
            lock, [&] { return ended_ || turn_ == self.chunk || self.filling || CanPark(self); });
        if (ended_)
            return false;
        if (turn_ != self.chunk) {
            if (!self.filling)
                self.parked.bytes.clear();
            self.filling = false;
            self.parked.chunk = self.chunk;
            self.parked.last = last;
            self.parked.end = end;
            self.parked.waiting = true;
            return true;
        }
    }
    if (self.filling) {
        self.filling = false;
        if (!self.parked.bytes.empty() && !sink_(self.parked.bytes)) {
            Fail(0, true);
            return false;
        }
    }
    return Pass(self.chunk, last, end);
}

bool ChunkTurns::WaitFor(ChunkWorker &self)
{
    std::unique_lock lock(mutex_);
    self.wake.wait(lock, [&] { return ended_ || turn_ == self.chunk; });
    return !ended_;
}

void ChunkTurns::Fail(int readError, bool writeFailed)
{
    {
        const std::lock_guard lock(mutex_);
        if (ended_)
            return;
        ended_ = true;
        readError_ = readError;
        writeFailed_ = writeFailed;
    }
    WakeAll();
}

PumpResult ChunkTurns::Result() const
{
    PumpResult result;
    result.readError = readError_;
    result.written = !writeFailed_;
    return result;
}

bool ChunkTurns::Pass(std::size_t chunk, bool last, long long end)
{
    // The threads whose outputs went are woken once the turn has gone as far as it can: each
    // wake takes long where a thread sleeps (most of all on a virtual machine), and the turn
    // waits for none of them.
    std::vector<ChunkWorker *> woken;
    bool written = true;
    for (;;) {
        ChunkWorker *next = nullptr;  // the thread whose parked output has the next turn
        ChunkWorker *owner = nullptr; // the thread that converts the next turn's chunk
        {
            const std::lock_guard lock(mutex_);
            if (last) {
                ended_ = true;
                end_ = end;
            } else {
                turn_ = chunk + 1;
                for (ChunkWorker &worker : workers_) {
                    if (worker.chunk == turn_)
                        owner = &worker;
                    if (worker.parked.waiting && worker.parked.chunk == turn_)
                        next = &worker;
                }
            }
        }
        if (last || next == nullptr) {
            if (owner != nullptr && next == nullptr)
                owner->wake.notify_one();
            break;
        }
        // Written on its thread's behalf, which has gone on and leaves it alone while it waits.
        const ParkedOutput &parked = next->parked;
        written = parked.bytes.empty() || sink_(parked.bytes);
        chunk = parked.chunk;
        last = parked.last;
        end = parked.end;
        {
            const std::lock_guard lock(mutex_);
            next->parked.waiting = false;
        }
        woken.push_back(next);
        if (!written) {
            Fail(0, true);
            break;
        }
    }
    if (last)
        WakeAll();
    else
        for (ChunkWorker *worker : woken)
            worker->wake.notify_one();
    return written;
}

bool ChunkTurns::CanPark(const ChunkWorker &worker)
{
    return !worker.parked.waiting && !worker.filling;
}

void ChunkTurns::WakeAll()
{
    for (ChunkWorker &worker : workers_)
        worker.wake.notify_one();
}
