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

// One thread's work: chunk after chunk until the run ends.
void Convert(int fd, long long base, const ParallelJob &job, Encoding encoding,
             const ChunkCutter &cutter, OrderedOutput &ordered, ChunkWorker &self)
{
    bool writeFailed = false;
    StreamConverter::Settings settings = job.settings;
    settings.declared = Declaring(encoding);
    StreamConverter converter(
        job.direction,
        [&](std::string_view bytes) { return ordered.Emit(self, bytes, writeFailed); }, kChunkBytes,
        settings);
    const std::size_t window = cutter.Window();
    // A chunk's bytes land page-aligned from its nominal start on, after the window before it.
    const ReadBuffer buffer(kChunkBytes, window);
    const auto failRead = [&](int error) {
        if (ordered.WaitFor(self))
            ordered.Fail(error, false);
    };

    for (;;) {
        const std::size_t chunk = ordered.NextChunk(self);
        if (chunk == SIZE_MAX)
            return;
        const long long nominal = base + static_cast<long long>(chunk * kChunkBytes);
        const std::size_t lead = chunk == 0 ? 0 : window;
        char *const bytes = buffer.data() + (window - lead);
        const std::size_t wanted = lead + kChunkBytes;
        const long long first = nominal - static_cast<long long>(lead);
        int readError = 0;
        const long count = SystemIo::ReadAt(fd, bytes, wanted, first, readError);
        if (count < 0) {
            failRead(readError);
            return;
        }
        const auto got = static_cast<std::size_t>(count);
        const bool last = got < wanted;
        FileUnits source(fd, cutter.UnitBytes(), cutter.BigEndianUnits(), bytes, first, got);
        const long long nextNominal = nominal + static_cast<long long>(kChunkBytes);
        const long long start = lead == 0 ? nominal : cutter.Cut(source, nominal, nextNominal);
        const long long end =
            start == ChunkCutter::kBeyond || last
                ? first + static_cast<long long>(got)
                : cutter.Cut(source, nextNominal, std::numeric_limits<long long>::max());
        if (start == ChunkCutter::kFailed || end == ChunkCutter::kFailed) {
            failRead(source.error());
            return;
        }
        bool converted = true;
        if (start != ChunkCutter::kBeyond) {
            // The chunk's own bytes, then, when its cut lies past them, the rest read on.
            const long long held = first + static_cast<long long>(got);
            if (start < held) {
                const long long stop = std::min(end, held);
                converted = converter.Feed(std::string_view(
                    bytes + (start - first), static_cast<std::size_t>(stop - start)));
            }
            for (long long at = std::max(start, held); converted && at < end;) {
                const auto size =
                    static_cast<std::size_t>(std::min<long long>(end - at, kChunkBytes));
                const long more = SystemIo::ReadAt(fd, bytes, size, at, readError);
                if (more < 0) {
                    failRead(readError);
                    return;
                }
                if (more == 0)
                    break;
                converted = converter.Feed(std::string_view(bytes, static_cast<std::size_t>(more)));
                at += more;
            }
        }
        converted = converted && converter.Finish();
        if (!converted) {
            // The sink failed (or the run ended before this chunk's turn).
            if (writeFailed)
                ordered.Fail(0, true);
            return;
        }
        if (!ordered.Complete(self, last, end))
            return;
        if (last)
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
