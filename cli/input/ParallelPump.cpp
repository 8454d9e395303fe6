#include "ParallelPump.h"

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

// The code units of a file at given offsets: from a chunk's bytes where they hold them, else
// read a few at a time.
class UnitSource
{
public:
    static constexpr std::int64_t kEnd = -1;    // past the file's end, or a partial code unit
    static constexpr std::int64_t kFailed = -2; // the read failed: error() tells why

    UnitSource(int fd, std::size_t unit, bool bigEndian, const char *bytes, long long offset,
               std::size_t count)
        : fd_(fd)
        , unit_(unit)
        , bigEndian_(bigEndian)
        , bytes_(bytes)
        , offset_(offset)
        , count_(count)
    {}

    // The code unit that starts at offset.
    std::int64_t At(long long offset)
    {
        if (offset >= offset_ &&
            offset + static_cast<long long>(unit_) <= offset_ + static_cast<long long>(count_))
            return Unit(bytes_ + (offset - offset_));
        if (cacheCount_ < 0 || offset < cacheOffset_ ||
            offset + static_cast<long long>(unit_) > cacheOffset_ + cacheCount_) {
            if (bytes_ == cache_.data())
                count_ = 0; // SkipZeros's piece is overwritten
            cacheCount_ = SystemIo::ReadAt(fd_, cache_.data(), cache_.size(), offset, error_);
            if (cacheCount_ < 0)
                return kFailed;
            cacheOffset_ = offset;
            if (cacheCount_ < static_cast<long>(unit_))
                return kEnd;
        }
        return Unit(cache_.data() + (offset - cacheOffset_));
    }

    // The offset of the first code unit from offset on that is not '0' (or the file's end
    // there), or limit when there is none before it, or kFailed. Eight bytes at a time: a run of
    // zeros may be most of a large file.
    long long SkipZeros(long long offset, long long limit)
    {
        std::uint64_t zeros = 0; // '0' units in the file's byte order, eight bytes' worth
        for (std::size_t i = 0; i < sizeof zeros; ++i)
            reinterpret_cast<unsigned char *>(&zeros)[i] =
                (bigEndian_ ? i % unit_ == unit_ - 1 : i % unit_ == 0) ? '0' : 0;
        while (offset < limit) {
            if (offset < offset_ || offset >= offset_ + static_cast<long long>(count_)) {
                // Past the chunk's bytes: read on into the cache, a large piece at a time.
                bytes_ = cache_.data();
                offset_ = offset;
                const long count =
                    SystemIo::ReadAt(fd_, cache_.data(), cache_.size(), offset, error_);
                if (count < 0)
                    return kFailed;
                count_ = static_cast<std::size_t>(count);
                cacheCount_ = -1;
                if (count_ < unit_)
                    return offset;
            }
            const char *p = bytes_ + (offset - offset_);
            const char *const end = bytes_ + count_;
            while (end - p >= 8 && offset + 8 <= limit) {
                std::uint64_t word = 0;
                std::memcpy(&word, p, sizeof word);
                if (word != zeros)
                    break;
                p += 8;
                offset += 8;
            }
            while (end - p >= static_cast<long>(unit_) && offset < limit) {
                if (Unit(p) != '0')
                    return offset;
                p += unit_;
                offset += static_cast<long long>(unit_);
            }
            if (end - p > 0 && offset < limit)
                return offset; // a partial unit at the file's end
        }
        return limit;
    }

    int error() const noexcept { return error_; }

private:
    std::int64_t Unit(const char *p) const noexcept
    {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < unit_; ++i) {
            const auto byte = static_cast<unsigned char>(p[bigEndian_ ? i : unit_ - 1 - i]);
            value = (value << 8) | byte;
        }
        return value;
    }

    int fd_;
    std::size_t unit_;
    bool bigEndian_;
    const char *bytes_; // the chunk's bytes, or after SkipZeros the cache's
    long long offset_;
    std::size_t count_;
    std::array<char, 65536> cache_; // filled only as far as read
    long long cacheOffset_ = 0;
    long cacheCount_ = -1;
    int error_ = 0;
};

// Where chunks are cut in one file's conversion: a function of the file's bytes around a
// chunk's nominal end, so that both neighbours find the same cut, and one that no reference
// straddles.
//
// Unescaping, the cut is before the last '&' among the window's code units before the nominal
// end. Without one there, the nominal end is a cut unless a numeric reference longer than the
// window may straddle it; such a reference's units before the end are its zeros, then at
// most seven significant digits. So where the window is zeros up to its last seven units, the
// cut moves past the end of that run of zeros, past at most seven digits after it and past a
// ';' after those: the reference, if it is one, ends there; if eight digits follow the zeros
// there is none. The chunk before converts the run to its end, reading on; the chunks
// within the run convert nothing.
class Cutter
{
public:
    // A cut that lies past the limit it was looked for within.
    static constexpr long long kBeyond = -1;
    static constexpr long long kFailed = -2;

    Cutter(const ParallelJob &job, Encoding encoding)
        : unescaping_(job.direction == ConversionDirection::UnEscape)
        , numeric_(unescaping_ && job.settings.numeric)
        , unit_(UnitSize(encoding))
        , bigEndian_(BigEndian(encoding))
        , windowUnits_(numeric_ ? kNumericWindowUnits : BlockConverter<char>::kLongestReference - 1)
    {}

    std::size_t UnitBytes() const noexcept { return unit_; }
    bool BigEndianUnits() const noexcept { return bigEndian_; }

    // The bytes before a chunk's nominal start that decide where it starts.
    std::size_t Window() const noexcept { return unescaping_ ? windowUnits_ * unit_ : 0; }

    // Where the text is cut for the nominal end at (a window's worth past the file's start),
    // or kBeyond when that lies at or past limit (the cut of the next nominal end is then the
    // same), or kFailed.
    long long Cut(UnitSource &source, long long at, long long limit) const
    {
        if (!unescaping_)
            return at;
        const auto unit = static_cast<long long>(unit_);
        const auto window = static_cast<long long>(windowUnits_);
        for (long long back = 1; back <= window; ++back) {
            const std::int64_t c = source.At(at - back * unit);
            if (c == UnitSource::kFailed)
                return kFailed;
            if (c == '&')
                return at - back * unit;
        }
        if (!numeric_)
            return at;
        for (long long offset = at - (window - 2) * unit; offset < at - kSignificant * unit;
             offset += unit) {
            const std::int64_t c = source.At(offset);
            if (c == UnitSource::kFailed)
                return kFailed;
            if (c != '0')
                return at;
        }
        long long offset = source.SkipZeros(at - kSignificant * unit, limit);
        if (offset == UnitSource::kFailed)
            return kFailed;
        if (offset >= limit)
            return kBeyond;
        std::int64_t c = source.At(offset);
        if (c == UnitSource::kFailed)
            return kFailed;
        int digits = 0;
        while (digits < kSignificant && c != UnitSource::kEnd && IsHexDigit(c)) {
            offset += unit;
            c = source.At(offset);
            if (c == UnitSource::kFailed)
                return kFailed;
            ++digits;
        }
        if (digits == kSignificant && c != UnitSource::kEnd && IsHexDigit(c))
            return offset + unit; // eight digits after the zeros: no reference ends past them
        return c == ';' ? offset + unit : offset;
    }

private:
    // The most significant digits of a reference XML allows (1114111, 10FFFF).
    static constexpr int kSignificant = 7;
    // Long enough that the cuts of successive nominal ends never cross.
    static constexpr std::size_t kNumericWindowUnits = 31;

    static bool IsHexDigit(std::int64_t c) noexcept
    {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    bool unescaping_;
    bool numeric_;
    std::size_t unit_;
    bool bigEndian_;
    std::size_t windowUnits_;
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
        UnitSource source(fd, cutter.UnitBytes(), cutter.BigEndianUnits(), bytes, first, got);
        const long long nextNominal = nominal + static_cast<long long>(kChunkBytes);
        const long long start = lead == 0 ? nominal : cutter.Cut(source, nominal, nextNominal);
        const long long end =
            start == Cutter::kBeyond || last
                ? first + static_cast<long long>(got)
                : cutter.Cut(source, nextNominal, std::numeric_limits<long long>::max());
        if (start == Cutter::kFailed || end == Cutter::kFailed) {
            failRead(source.error());
            return;
        }
        bool converted = true;
        if (start != Cutter::kBeyond) {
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
