/*
 * Converts one input after another, each arriving in chunks, and hands the result to the sink.
 * Feed holds the start back until the encoding is decided, then sends it and all later chunks down
 * one path: bytes go straight to their block converter, wide text is first assembled into code
 * units in the host's byte order and swapped back on the way out. Finish flushes what is held and
 * resets the state for the next input. A sink failure outlasts that reset, and a refusal stays
 * readable until the next input begins.
 */
#include "cli/stream/StreamConverter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace {

using Encoding = InputEncoding;

bool HostIsLittleEndian()
{
    return std::endian::native == std::endian::little;
}

// 0x0041 becomes 0x4100. The operands are promoted to int, so the cast drops the bits shifted
// above the low sixteen.
char16_t ByteSwapped(char16_t unit)
{
    return static_cast<char16_t>((unit >> 8) | (unit << 8));
}

char32_t ByteSwapped(char32_t unit)
{
    return (unit >> 24) | ((unit >> 8) & 0xFF00) | ((unit << 8) & 0xFF0000) | (unit << 24);
}

} // namespace

// Keeps what one unit width needs between chunks and inputs, so that its buffers are allocated
// once and reused.
template <typename Unit> struct StreamConverter::WideStream
{
    WideStream(ConversionDirection direction, std::size_t blockUnits, bool numeric)
        : blocks(direction, blockUnits, numeric)
        , units(blockUnits)
        , decoded(std::make_unique_for_overwrite<Unit[]>(blockUnits))
    {}

    BlockConverter<Unit> blocks;
    std::size_t units;               // the size of decoded
    std::unique_ptr<Unit[]> decoded; // the input's code units, one block at a time
};

// The floor of 32 bytes leaves room for at least eight UTF-32 units in a block. blockSize_ is
// declared before bytes_, so it is already set when bytes_ is built from it.
StreamConverter::StreamConverter(ConversionDirection direction, Sink sink, std::size_t blockSize,
                                 Settings settings)
    : direction_(direction)
    , sink_(std::move(sink))
    , blockSize_(std::max<std::size_t>(blockSize, 32))
    , settings_(settings)
    , bytes_(direction, blockSize_, settings.numeric)
{}

StreamConverter::StreamConverter(ConversionDirection direction, Sink sink, std::size_t blockSize)
    : StreamConverter(direction, std::move(sink), blockSize, Settings())
{}

StreamConverter::~StreamConverter() = default;

// Judge writes suspected_ only on a refusal, so the callers clear it at the start of each input; a
// stale value would make this input look refused.
Encoding StreamConverter::Decide(std::string_view start, bool ended)
{
    const Encoding encoding = Judge(settings_.declared, start, ended, suspected_);
    refusing_ = suspected_ != Encoding::Undecided;
    return encoding;
}

bool StreamConverter::Feed(std::string_view chunk)
{
    // The last input's suspicion is dropped here rather than in Finish, so that Refused() can
    // still be asked after Finish.
    if (fresh_) {
        suspected_ = Encoding::Undecided;
        fresh_ = false;
    }
    if (failed_ || refusing_)
        return false;
    if (chunk.empty())
        return true;
    if (encoding_ != Encoding::Undecided)
        return Start(chunk);
    std::string_view start = chunk;
    // A chunk is copied into start_ only when it has to wait; one that decides the encoding by
    // itself is converted in place.
    if (!start_.empty()) {
        start_.append(chunk);
        start = start_;
    }
    encoding_ = Decide(start, false);
    if (encoding_ == Encoding::Undecided) {
        if (refusing_) {
            start_.clear();
            return false;
        }
        // When start_ already held something, the chunk was appended above, and assigning it here
        // would lose the earlier bytes.
        if (start_.empty())
            start_.assign(chunk);
        return true;
    }
    // start may be a view of start_, so start_ is cleared only after the conversion has read it.
    const bool ok = Start(start);
    start_.clear();
    return ok;
}

bool StreamConverter::Start(std::string_view bytes)
{
    switch (encoding_) {
    case Encoding::Utf16LittleEndian:
    case Encoding::Utf16BigEndian:
        return FeedUnits(utf16_, bytes);
    case Encoding::Utf32LittleEndian:
    case Encoding::Utf32BigEndian:
        return FeedUnits(utf32_, bytes);
    case Encoding::Undecided:
    case Encoding::Bytes:
        break;
    }
    return PushBytes(bytes);
}

// Each round fills decoded with up to one block of units, swaps them to the host's order if needed
// and pushes them. Bytes are copied with memcpy because a chunk need not be aligned for Unit.
template <typename Unit>
bool StreamConverter::FeedUnits(std::unique_ptr<WideStream<Unit>> &stream, std::string_view bytes)
{
    constexpr std::size_t width = sizeof(Unit);
    if (!stream)
        stream =
            std::make_unique<WideStream<Unit>>(direction_, blockSize_ / width, settings_.numeric);
    Unit *const decoded = stream->decoded.get();
    const bool swap = Swapped();
    const auto emitUnits = [this](Unit *data, std::size_t n) {
        return EmitUnits(data, n);
    };
    while (!bytes.empty()) {
        std::size_t count = 0;
        // Completes the unit that the previous chunk cut. UTF-16 fed as 41 00 42 and then 00 keeps
        // 42 in partial_, and the second chunk makes 42 00 the first unit of its block.
        if (partialCount_ > 0) {
            const std::size_t take = std::min(width - partialCount_, bytes.size());
            std::memcpy(partial_ + partialCount_, bytes.data(), take);
            partialCount_ += take;
            bytes.remove_prefix(take);
            if (partialCount_ < width)
                break;
            std::memcpy(&decoded[count++], partial_, width);
            partialCount_ = 0;
        }
        // The room left is one unit less when a completed partial unit already took the first
        // place.
        const std::size_t whole = std::min(bytes.size() / width, stream->units - count);
        std::memcpy(decoded + count, bytes.data(), whole * width);
        bytes.remove_prefix(whole * width);
        count += whole;
        // Fewer bytes than a unit are left, so they wait in partial_ for the next chunk, and
        // emptying bytes ends the loop.
        if (bytes.size() < width) {
            std::memcpy(partial_, bytes.data(), bytes.size());
            partialCount_ = bytes.size();
            bytes = {};
        }
        if (swap) {
            // The pointer's type picks the ByteSwapped overload, which std::transform could not
            // deduce from the bare name.
            Unit (*swapped)(Unit) = ByteSwapped;
            std::transform(decoded, decoded + count, decoded, swapped);
        }
        if (!stream->blocks.Push(std::basic_string_view<Unit>(decoded, count), emitUnits))
            return false;
    }
    return true;
}

template <typename Unit>
bool StreamConverter::FinishUnits(std::unique_ptr<WideStream<Unit>> &stream)
{
    if (!stream)
        return true;
    bool ok =
        stream->blocks.Finish([this](Unit *data, std::size_t n) { return EmitUnits(data, n); });
    // The leftover bytes go out after the converter's last units and past the swap, since they are
    // still in the input's order.
    if (ok && partialCount_ > 0)
        ok = EmitBytes(partial_, partialCount_);
    return ok;
}

bool StreamConverter::Finish()
{
    // Without any Feed this input is empty, and the previous one's refusal must not be reported
    // for it.
    if (fresh_)
        suspected_ = Encoding::Undecided;
    bool ok = !failed_;
    // The start may have waited for a longer mark or more text; with ended set, Decide stops
    // waiting for them.
    if (ok && !refusing_ && encoding_ == Encoding::Undecided) {
        // The input ended before its start decided: decide on what there is.
        const std::string start = std::move(start_);
        encoding_ = Decide(start, true);
        if (!refusing_)
            ok = Start(start);
    }
    if (ok && !refusing_) {
        switch (encoding_) {
        case Encoding::Undecided:
        case Encoding::Bytes:
            ok = bytes_.Finish(
                [this](const char *data, std::size_t n) { return EmitBytes(data, n); });
            break;
        case Encoding::Utf16LittleEndian:
        case Encoding::Utf16BigEndian:
            ok = FinishUnits(utf16_);
            break;
        case Encoding::Utf32LittleEndian:
        case Encoding::Utf32BigEndian:
            ok = FinishUnits(utf32_);
            break;
        }
    }
    // The refusal has to enter the result before the flag is cleared. The resets below run after a
    // failure or refusal as well, so nothing held from this input reaches the next one.
    ok = ok && !refusing_;
    encoding_ = Encoding::Undecided;
    refusing_ = false;
    start_.clear();
    partialCount_ = 0;
    bytes_.Reset();
    if (utf16_)
        utf16_->blocks.Reset();
    if (utf32_)
        utf32_->blocks.Reset();
    fresh_ = true;
    return ok;
}

bool StreamConverter::PushBytes(std::string_view bytes)
{
    return bytes_.Push(bytes,
                       [this](const char *data, std::size_t n) { return EmitBytes(data, n); });
}

// True when the input's order differs from the host's: big-endian input on a little-endian host
// compares true with true, little-endian input on a big-endian host false with false.
bool StreamConverter::Swapped() const noexcept
{
    const bool big = encoding_ == Encoding::Utf16BigEndian || encoding_ == Encoding::Utf32BigEndian;
    return big == HostIsLittleEndian();
}

// Once the sink has refused a write it is not called again, and since failed_ is not reset, later
// inputs fail too.
bool StreamConverter::EmitBytes(const char *data, std::size_t count)
{
    if (!failed_ && !sink_(std::string_view(data, count)))
        failed_ = true;
    return !failed_;
}

// Swaps in place, so data must be writable and holds the input's byte order afterwards, not the
// host's.
template <typename Unit> bool StreamConverter::EmitUnits(Unit *data, std::size_t count)
{
    if (Swapped()) {
        Unit (*swapped)(Unit) = ByteSwapped;
        std::transform(data, data + count, data, swapped);
    }
    // A code unit array's bytes are its object representation, in the input's byte order now.
    return EmitBytes(reinterpret_cast<const char *>(data), count * sizeof(Unit));
}
