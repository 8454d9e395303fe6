#include "ParallelPump.h"

#include "ChunkCutter.h"
#include "cli/input/ReadBuffer.h"
#include "cli/input/SystemIo.h"
#include "cli/stream/BlockConverter.h"
#include "OrderedOutput.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using Encoding = InputEncoding;

// What every thread's converter is made as, and where the output goes.
struct ParallelJob
{
    ConversionDirection direction;
    StreamConverter::Settings settings;
    const StreamConverter::Sink &sink;
};

// The start of a file whose share of converting units stands for the whole's, in the choice of
// threads.
constexpr std::size_t kDensitySampleBytes = 8192;

// One chunk read at its offset and converted: by the thread that took it, or again by one
// that takes it over. Holds a converter and a read buffer of its own.
class ChunkConversion
{
public:
    ChunkConversion(int fd, long long base, const ParallelJob &job, Encoding encoding,
                    const ChunkCutter &cutter, StreamConverter::Sink sink)
        : fd_(fd)
        , base_(base)
        , cutter_(cutter)
        , converter_(job.direction, std::move(sink), kChunkBytes, Declared(job, encoding))
        , buffer_(kChunkBytes, cutter.Window())
    {}

    // Reads and converts the chunk, its output through the sink. Not converted when a read
    // failed (readError) or the sink did.
    TakenChunk Convert(std::size_t chunk)
    {
        TakenChunk result;
        const std::size_t window = cutter_.Window();
        const long long nominal = base_ + static_cast<long long>(chunk * kChunkBytes);
        const std::size_t lead = chunk == 0 ? 0 : window;
        // A chunk's bytes land page-aligned from its nominal start on, after the window before
        // it.
        char *const bytes = buffer_.data() + (window - lead);
        const std::size_t wanted = lead + kChunkBytes;
        const long long first = nominal - static_cast<long long>(lead);
        const long count = SystemIo::ReadAt(fd_, bytes, wanted, first, result.readError);
        if (count < 0)
            return result;
        const auto got = static_cast<std::size_t>(count);
        result.last = got < wanted;
        FileUnits source(fd_, cutter_.UnitBytes(), cutter_.BigEndianUnits(), bytes, first, got);
        const long long nextNominal = nominal + static_cast<long long>(kChunkBytes);
        const long long start = lead == 0 ? nominal : cutter_.Cut(source, nominal, nextNominal);
        const long long end =
            start == ChunkCutter::kBeyond || result.last
                ? first + static_cast<long long>(got)
                : cutter_.Cut(source, nextNominal, std::numeric_limits<long long>::max());
        if (start == ChunkCutter::kFailed || end == ChunkCutter::kFailed) {
            result.readError = source.error();
            return result;
        }
        result.end = end;
        bool converted = true;
        if (start != ChunkCutter::kBeyond) {
            // The chunk's own bytes, then, when its cut lies past them, the rest read on.
            const long long held = first + static_cast<long long>(got);
            if (start < held) {
                const long long stop = std::min(end, held);
                converted = converter_.Feed(std::string_view(
                    bytes + (start - first), static_cast<std::size_t>(stop - start)));
            }
            for (long long at = std::max(start, held); converted && at < end;) {
                const auto size =
                    static_cast<std::size_t>(std::min<long long>(end - at, kChunkBytes));
                const long more = SystemIo::ReadAt(fd_, bytes, size, at, result.readError);
                if (more < 0)
                    return result;
                if (more == 0)
                    break;
                converted =
                    converter_.Feed(std::string_view(bytes, static_cast<std::size_t>(more)));
                at += more;
            }
        }
        result.converted = converted && converter_.Finish();
        return result;
    }

private:
    static StreamConverter::Settings Declared(const ParallelJob &job, Encoding encoding)
    {
        StreamConverter::Settings settings = job.settings;
        settings.declared = Declaring(encoding);
        return settings;
    }

    int fd_;
    long long base_;
    const ChunkCutter &cutter_;
    StreamConverter converter_;
    ReadBuffer buffer_;
};

// One thread's work: chunk after chunk until the run ends, and the turn's chunk where another
// thread holds it up.
void Convert(int fd, long long base, const ParallelJob &job, Encoding encoding,
             const ChunkCutter &cutter, OrderedOutput &ordered, ChunkWorker &self)
{
    bool writeFailed = false;
    ChunkConversion own(fd, base, job, encoding, cutter, [&](std::string_view bytes) {
        return ordered.Emit(self, bytes, writeFailed);
    });
    // Made at the first chunk taken over: most runs take none.
    std::unique_ptr<ChunkConversion> spare;
    self.takeOver = [&](std::size_t chunk, const StreamConverter::Sink &write) {
        if (!spare)
            spare = std::make_unique<ChunkConversion>(fd, base, job, encoding, cutter, write);
        return spare->Convert(chunk);
    };

    for (;;) {
        const std::size_t chunk = ordered.NextChunk(self);
        if (chunk == SIZE_MAX)
            return;
        const TakenChunk done = own.Convert(chunk);
        if (!done.converted) {
            if (done.readError != 0) {
                // Its turn ends the run; a thread that took the chunk over read it again.
                if (!ordered.WaitFor(self))
                    continue;
                ordered.Fail(done.readError, false);
            } else if (writeFailed) {
                // The sink failed (or the run ended before this chunk's turn).
                ordered.Fail(0, true);
            }
            return;
        }
        if (!ordered.Complete(self, done.last, done.end) || done.last)
            return;
    }
}

} // namespace

std::optional<PumpResult> PumpInParallel(int fd, const StreamConverter &model,
                                         ThreadSetting setting)
{
    const ParallelJob job{model.Direction(), model.ConversionSettings(), model.Output()};
    SystemIo::Extent extent;
    if (setting.most < 2 || !SystemIo::RegularFileExtent(fd, extent) ||
        extent.size - extent.offset < kParallelFromBytes)
        return std::nullopt;

    // How many threads the file is worth, from its length and its start's density; the few
    // bytes of that sample are all a file left to one thread costs here, and a file too short
    // for a second thread even if all of it converted costs none.
    const long long bytes = extent.size - extent.offset;
    unsigned threads = setting.most;
    if (!setting.fixed) {
        if (ThreadsWorthRunning(setting.most, bytes, 1.0) < 2)
            return std::nullopt;
        std::array<char, kDensitySampleBytes> sample;
        int error = 0;
        const long count = SystemIo::ReadAt(fd, sample.data(), sample.size(), extent.offset, error);
        if (count < 0)
            return std::nullopt;
        threads = ThreadsWorthRunning(
            setting.most, bytes,
            ConvertingShare(job.direction,
                            std::string_view(sample.data(), static_cast<std::size_t>(count))));
        if (threads < 2)
            return std::nullopt;
    }

    // The start decides the encoding as the single-threaded converter's first block does.
    std::string start(kChunkBytes, '\0');
    int error = 0;
    const long count = SystemIo::ReadAt(fd, start.data(), start.size(), extent.offset, error);
    if (count < 0)
        return std::nullopt;
    start.resize(static_cast<std::size_t>(count));
    const Encoding encoding = EncodingFor(job.settings.declared, start, start.size() < kChunkBytes);
    if (encoding == Encoding::Undecided)
        return std::nullopt;

    const ChunkCutter cutter(job.direction, job.settings.numeric, encoding);
    std::vector<ChunkWorker> places(threads); // each thread, as the in-order output sees it
    OrderedOutput ordered(job.sink, places);
    std::vector<std::thread> workers;
    workers.reserve(threads);
    try {
        for (unsigned i = 0; i < threads; ++i)
            workers.emplace_back(Convert, fd, extent.offset, std::cref(job), encoding,
                                 std::cref(cutter), std::ref(ordered), std::ref(places[i]));
    } catch (const std::system_error &) {
        // The system gave fewer threads: those started take every chunk between them.
        if (workers.empty())
            return std::nullopt;
    }
    for (std::thread &worker : workers)
        worker.join();

    const PumpResult result = ordered.Result();
    if (result.readError == 0 && result.written && ordered.End() >= 0)
        (void)SystemIo::SeekTo(fd, ordered.End());
    return result;
}
