#include "ParallelPump.h"

#include "cli/input/ReadBuffer.h"
#include "cli/input/SystemIo.h"
#include "cli/stream/BlockConverter.h"
#include "conversion/CharacterReferences.h"
#include "OrderedOutput.h"

#include <algorithm>
#include <array>
#include <cstdint>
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

std::size_t UnitSize(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf16LittleEndian:
    case Encoding::Utf16BigEndian:
        return 2;
    case Encoding::Utf32LittleEndian:
    case Encoding::Utf32BigEndian:
        return 4;
    case Encoding::Undecided:
    case Encoding::Bytes:
        break;
    }
    return 1;
}

bool BigEndian(Encoding encoding)
{
    return encoding == Encoding::Utf16BigEndian || encoding == Encoding::Utf32BigEndian;
}

// The start of a file whose share of converting units stands for the whole's, in the choice of
// threads.
constexpr std::size_t kDensitySampleBytes = 8192;

// Where chunks are cut in one file's conversion.
class Cutter
{
public:
    Cutter(const ParallelJob &job, Encoding encoding)
        : unescaping_(job.direction == ConversionDirection::UnEscape)
        , unit_(UnitSize(encoding))
        , bigEndian_(BigEndian(encoding))
        , window_(unescaping_ ? ((job.settings.numeric ? LongestCharacterReference
                                                       : BlockConverter<char>::kLongestReference) -
                                 1) *
                                    unit_
                              : 0)
    {}

    // The bytes before a chunk's nominal start that decide where it starts.
    std::size_t Window() const noexcept { return window_; }

    // Where in these bytes (a window's worth before a nominal cut, starting on a code unit)
    // the text is cut: before the last '&' among them, else at their end.
    std::size_t Cut(const char *bytes, std::size_t count) const noexcept
    {
        for (std::size_t at = count / unit_; at-- > 0;) {
            if (UnitAt(bytes + at * unit_) == '&')
                return at * unit_;
        }
        return count;
    }

private:
    std::uint32_t UnitAt(const char *p) const noexcept
    {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < unit_; ++i) {
            const auto byte = static_cast<unsigned char>(p[bigEndian_ ? i : unit_ - 1 - i]);
            value = (value << 8) | byte;
        }
        return value;
    }

    bool unescaping_;
    std::size_t unit_;
    bool bigEndian_;
    std::size_t window_;
};

// One thread's work: chunk after chunk until the run ends.
void Convert(int fd, long long base, const ParallelJob &job, Encoding encoding,
             const Cutter &cutter, OrderedOutput &ordered, ChunkWorker &self)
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

    for (;;) {
        const std::size_t chunk = ordered.NextChunk(self);
        if (chunk == SIZE_MAX)
            return;
        const long long nominal = base + static_cast<long long>(chunk * kChunkBytes);
        const std::size_t lead = chunk == 0 ? 0 : window;
        char *const bytes = buffer.data() + (window - lead);
        const std::size_t wanted = lead + kChunkBytes;
        int readError = 0;
        const long count =
            SystemIo::ReadAt(fd, bytes, wanted, nominal - static_cast<long long>(lead), readError);
        if (count < 0) {
            if (ordered.WaitFor(self))
                ordered.Fail(readError, false);
            return;
        }
        const auto got = static_cast<std::size_t>(count);
        const bool last = got < wanted;
        const std::size_t start = lead == 0 ? 0 : cutter.Cut(bytes, std::min(lead, got));
        const std::size_t end =
            last ? got : got - window + cutter.Cut(bytes + got - window, window);
        const bool converted =
            converter.Feed(std::string_view(bytes + start, end - start)) && converter.Finish();
        if (!converted) {
            // The sink failed (or the run ended before this chunk's turn).
            if (writeFailed)
                ordered.Fail(0, true);
            return;
        }
        if (!ordered.Complete(self, last,
                              nominal - static_cast<long long>(lead) + static_cast<long long>(end)))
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

    const Cutter cutter(job, encoding);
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
