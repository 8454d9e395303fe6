/*
 * Lets several threads convert chunks at once while one sink receives their output in chunk order.
 * A thread takes a chunk number from NextChunk, passes output to Emit as it comes and closes the
 * chunk with Complete, or calls WaitFor and then Fail on a read error. Output that comes early is
 * held in the thread's own pending buffer, and whichever thread has the turn writes it in
 * HandTurnOn. The lock covers the decisions and is released before the sink is called, with
 * turnClaimed_ keeping other writers off meanwhile.
 */
#include "OrderedOutput.h"

#include <cstdint>

OrderedOutput::OrderedOutput(const StreamConverter::Sink &sink, std::vector<ChunkWorker> &workers)
    : sink_(sink)
    , workers_(workers)
{}

std::size_t OrderedOutput::NextChunk(ChunkWorker &self)
{
    const std::lock_guard lock(mutex_);
    self.filling = false;
    self.lost = false;
    self.dropping = false;
    if (ended_)
        return SIZE_MAX;
    self.chunk = taken_++;
    return self.chunk;
}

bool OrderedOutput::Emit(ChunkWorker &self, std::string_view bytes, bool &writeFailed)
{
    if (self.dropping)
        return true;
    const std::size_t kept = self.filling ? self.pending.bytes.size() : 0;
    // With three blocks kept, a further two make five, over the limit of four: the thread then
    // waits for its turn and writes the three before the two.
    const bool fits = kept + bytes.size() <= kPendingBytes;
    if (self.filling && fits) {
        self.pending.bytes.append(bytes);
        return true;
    }
    {
        std::unique_lock lock(mutex_);
        const bool pends = !self.filling && fits;
        Await(lock, self, [&] { return turn_ == self.chunk || (pends && PendingFree(self)); });
        if (ended_)
            return false;
        // Tested before the turn, which may still be at this chunk: writing now would repeat what
        // the other thread writes. Returning true lets the conversion run on to the chunk's end.
        if (self.lost) {
            self.filling = false;
            self.dropping = true;
            return true;
        }
        if (turn_ != self.chunk) {
            self.filling = true;
            self.pending.bytes.assign(bytes);
            return true;
        }
        turnClaimed_ = true;
    }
    // The turn is the chunk's until it is complete.
    if (self.filling) {
        self.filling = false;
        writeFailed = !sink_(self.pending.bytes);
        if (writeFailed)
            return false;
    }
    writeFailed = !sink_(bytes);
    return !writeFailed;
}

bool OrderedOutput::Complete(ChunkWorker &self, bool last, long long end)
{
    {
        std::unique_lock lock(mutex_);
        // A chunk without output of its own needs a place to wait in all the same.
        Await(lock, self, [&] { return turn_ == self.chunk || self.filling || PendingFree(self); });
        if (ended_)
            return false;
        if (self.lost) {
            self.filling = false;
            return true;
        }
        if (turn_ != self.chunk) {
            // Without output from this chunk, the buffer may still hold an earlier chunk's bytes,
            // which would go out again.
            if (!self.filling)
                self.pending.bytes.clear();
            self.filling = false;
            self.pending.chunk = self.chunk;
            self.pending.last = last;
            self.pending.end = end;
            self.pending.waiting = true;
            return true;
        }
        turnClaimed_ = true;
    }
    if (self.filling) {
        self.filling = false;
        if (!self.pending.bytes.empty() && !sink_(self.pending.bytes)) {
            Fail(0, true);
            return false;
        }
    }
    return HandTurnOn(self.chunk, last, end);
}

// Claiming the turn here keeps the chunk from being taken over between this return and the
// caller's Fail.
bool OrderedOutput::WaitFor(ChunkWorker &self)
{
    std::unique_lock lock(mutex_);
    Await(lock, self, [&] { return turn_ == self.chunk; });
    if (ended_ || self.lost)
        return false;
    turnClaimed_ = true;
    return true;
}

void OrderedOutput::Fail(int readError, bool writeFailed)
{
    {
        const std::lock_guard lock(mutex_);
        // The first end of the run stands: a later failure changes nothing in the result.
        if (ended_)
            return;
        ended_ = true;
        readError_ = readError;
        writeFailed_ = writeFailed;
    }
    WakeAll();
}

PumpResult OrderedOutput::Result() const
{
    PumpResult result;
    result.readError = readError_;
    result.written = !writeFailed_;
    return result;
}

// If chunk 4 ends while 5 and 6 are pending and 7 is still converting, the loop writes 5 and 6,
// leaves turn_ at 7 unclaimed and wakes 7's thread.
bool OrderedOutput::HandTurnOn(std::size_t chunk, bool last, long long end)
{
    // The threads whose outputs went are woken once the turn has gone as far as it can.
    std::vector<ChunkWorker *> woken;
    bool written = true;
    for (;;) {
        ChunkWorker *next = nullptr;  // the thread whose pending output has the next turn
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
                    if (worker.pending.waiting && worker.pending.chunk == turn_)
                        next = &worker;
                }
                turnClaimed_ = next != nullptr;
            }
        }
        if (last || next == nullptr) {
            if (owner != nullptr && next == nullptr)
                owner->wake.notify_one();
            break;
        }
        const PendingOutput &pending = next->pending;
        written = pending.bytes.empty() || sink_(pending.bytes);
        chunk = pending.chunk;
        last = pending.last;
        end = pending.end;
        {
            // Cleared only after the sink is done with the bytes and chunk, last and end are
            // copied: from then on the owner may refill them.
            const std::lock_guard lock(mutex_);
            next->pending.waiting = false;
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

template <typename Ready>
void OrderedOutput::Await(std::unique_lock<std::mutex> &lock, ChunkWorker &self, Ready ready)
{
    const auto done = [&] {
        return ended_ || self.lost || ready();
    };
    if (!self.takeOver) {
        self.wake.wait(lock, done);
        return;
    }
    while (!self.wake.wait_for(lock, kTakeOverAfter, done)) {
        ChunkWorker *const holder = HeldUp(self);
        if (holder == nullptr)
            continue;
        // Both marks are set under the lock, so that the holder sees its loss before it can claim
        // the turn; the conversion then runs unlocked, letting other threads go on.
        holder->lost = true;
        turnClaimed_ = true;
        const std::size_t chunk = turn_;
        lock.unlock();
        holder->wake.notify_one();
        ConvertTakenOver(self, chunk);
        lock.lock();
    }
}

// A claimed turn may already have output in the sink, so its chunk is not offered for a second
// conversion.
ChunkWorker *OrderedOutput::HeldUp(const ChunkWorker &self)
{
    if (ended_ || turnClaimed_)
        return nullptr;
    for (ChunkWorker &worker : workers_) {
        if (&worker != &self && worker.chunk == turn_ && !worker.lost)
            return &worker;
    }
    return nullptr;
}

void OrderedOutput::ConvertTakenOver(ChunkWorker &self, std::size_t chunk)
{
    const TakenChunk taken = self.takeOver(chunk, sink_);
    if (!taken.converted) {
        // A failure without a read error means that the output could not go.
        Fail(taken.readError, taken.readError == 0);
        return;
    }
    (void)HandTurnOn(chunk, taken.last, taken.end);
}

bool OrderedOutput::PendingFree(const ChunkWorker &worker)
{
    return !worker.pending.waiting && !worker.filling;
}

void OrderedOutput::WakeAll()
{
    for (ChunkWorker &worker : workers_)
        worker.wake.notify_one();
}
