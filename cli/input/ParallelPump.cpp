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

// One chunk read at its offset and converted: by the thread that took it, or again by one
// that takes it over. Holds a converter and a read buffer of its own.
class ChunkConversion
{
public:
    ChunkConversion(int fd, long long base, const ParallelJob &job, Encoding encoding,
                    const Cutter &cutter, StreamConverter::Sink sink)
        : fd_(fd)
        , base_(base)
        , cutter_(cutter)
        , converter_(job.direction, std::move(sink), kChunkBytes, Declared(job, encoding))
        , buffer_(kChunkBytes, cutter.Window())
    {}

    // Reads and converts the chunk, its output through the sink. Not converted when its read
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
        const long count = SystemIo::ReadAt(
            fd_, bytes, wanted, nominal - static_cast<long long>(lead), result.readError);
        if (count < 0)
            return result;
        const auto got = static_cast<std::size_t>(count);
        result.last = got < wanted;
        const std::size_t start = lead == 0 ? 0 : cutter_.Cut(bytes, std::min(lead, got));
        const std::size_t end =
            result.last ? got : got - window + cutter_.Cut(bytes + got - window, window);
        result.end = nominal - static_cast<long long>(lead) + static_cast<long long>(end);
        result.converted =
            converter_.Feed(std::string_view(bytes + start, end - start)) && converter_.Finish();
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
    const Cutter &cutter_;
    StreamConverter converter_;
    ReadBuffer buffer_;
};

// One thread's work: chunk after chunk until the run ends, and the turn's chunk where another
// thread holds it up.
void Convert(int fd, long long base, const ParallelJob &job, Encoding encoding,
             const Cutter &cutter, OrderedOutput &ordered, ChunkWorker &self)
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
