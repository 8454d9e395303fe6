/*
 * Converts one input at a time, whatever its split into chunks. Feed holds the start back until
 * Judge settles an encoding; Start then routes the bytes to the byte pipeline or to the 16- or
 * 32-bit one, and the output reaches the sink through EmitBytes. Wide units are put in the host's
 * byte order before their pipeline and back in the input's order after it. Finish flushes what is
 * held and resets the state for the next input, but keeps a sink failure and the suspected
 * encoding.
 */
#include "cli/StreamConverter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace {

using Encoding = StreamConverter::Encoding;

// The lengths are explicit because the UTF-32 marks contain NULs: measured as a C string, the
// big-endian one would be empty.
constexpr std::string_view kUtf32LittleMark("\xFF\xFE\0\0", 4);
constexpr std::string_view kUtf32BigMark("\0\0\xFE\xFF", 4);
constexpr std::string_view kUtf16LittleMark("\xFF\xFE", 2);
constexpr std::string_view kUtf16BigMark("\xFE\xFF", 2);

// The encoding whose mark-less text has the NUL pattern of these bytes (the start of an
// input), or Bytes. Text of ASCII characters in UTF-16LE has a NUL in every odd byte and none
// in the even ones; UTF-32LE in the bytes 2 and 3 of every four, and so on. "Most" is more
// than half of the byte positions concerned, "none" at most a quarter, so that text with
// some characters beyond ASCII (a NUL where their high byte is) is still recognised.
Encoding NulPattern(std::string_view start)
{
    // Below 8 bytes, each of the four positions would be seen fewer than two times, too little to
    // judge by.
    if (start.size() < 8)
        return Encoding::Bytes;
    std::size_t nuls[4] = {};
    std::size_t totals[4] = {};
    for (std::size_t i = 0; i < start.size(); ++i) {
        ++totals[i % 4];
        nuls[i % 4] += start[i] == '\0' ? 1 : 0;
    }
    // Multiplying avoids fractions. In 16 bytes each position occurs 4 times, so "most" needs 3
    // NULs and "few" allows 1.
    const auto most = [&](int p) {
        return 2 * nuls[p] > totals[p];
    };
    const auto few = [&](int p) {
        return 4 * nuls[p] <= totals[p];
    };
    // Byte 1 is not tested, since it is NUL only for characters below U+0100. UTF-16LE text fails
    // this test because its byte 2 is rarely NUL.
    if (most(2) && most(3) && few(0))
        return Encoding::Utf32LittleEndian;
    if (most(0) && most(1) && few(3))
        return Encoding::Utf32BigEndian;
    if (most(1) && most(3) && few(0) && few(2))
        return Encoding::Utf16LittleEndian;
    if (most(0) && most(2) && few(1) && few(3))
        return Encoding::Utf16BigEndian;
    return Encoding::Bytes;
}

bool HostIsLittleEndian()
{
    return std::endian::native == std::endian::little;
}

// The shift works on a promoted int, and the cast drops what passes 16 bits: 0x1234 becomes
// 0x3412.
char16_t ByteSwapped(char16_t unit)
{
    return static_cast<char16_t>((unit >> 8) | (unit << 8));
}

char32_t ByteSwapped(char32_t unit)
{
    return (unit >> 24) | ((unit >> 8) & 0xFF00) | ((unit << 8) & 0xFF0000) | (unit << 24);
}

} // namespace

// What a wide input needs beyond the byte pipeline: a buffer of aligned code units in the host's
// byte order. It is made once per unit size and reused for later inputs.
template <typename Unit> struct StreamConverter::WideStream
{
    WideStream(ConversionDirection direction, std::size_t blockUnits, bool numeric)
        : pipeline(direction, blockUnits, numeric)
        , units(blockUnits)
        , decoded(std::make_unique_for_overwrite<Unit[]>(blockUnits))
    {}

    UnitPipeline<Unit> pipeline;
    std::size_t units;               // the size of decoded
    std::unique_ptr<Unit[]> decoded; // the input's code units, one block at a time
};

// The minimum of 32 bytes leaves a wide block at least 8 UTF-32 units. bytes_ is built from
// blockSize_, so blockSize_ must stay declared before it.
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

// Defined here, where WideStream is complete, because the unique_ptr members need the full type to
// delete it.
StreamConverter::~StreamConverter() = default;

// Judge sets suspected_ only on a refusal and never clears it, so it must be Undecided on entry;
// Feed and Finish see to that at the start of an input.
Encoding StreamConverter::Decide(std::string_view start, bool ended)
{
    const Encoding encoding = Judge(settings_.declared, start, ended, suspected_);
    refusing_ = suspected_ != Encoding::Undecided;
    return encoding;
}

Encoding StreamConverter::EncodingFor(Declared declared, std::string_view start, bool ended)
{
    Encoding suspected = Encoding::Undecided;
    return Judge(declared, start, ended, suspected);
}

// Undecided maps to Detect, so a converter declared with it judges the start itself.
StreamConverter::Declared StreamConverter::Declaring(Encoding encoding) noexcept
{
    switch (encoding) {
    case Encoding::Utf16LittleEndian:
        return Declared::Utf16LittleEndian;
    case Encoding::Utf16BigEndian:
        return Declared::Utf16BigEndian;
    case Encoding::Utf32LittleEndian:
        return Declared::Utf32LittleEndian;
    case Encoding::Utf32BigEndian:
        return Declared::Utf32BigEndian;
    case Encoding::Undecided:
        return Declared::Detect;
    case Encoding::Bytes:
        break;
    }
    return Declared::Bytes;
}

// Undecided has two meanings here: with suspected untouched, more bytes are needed; with suspected
// set, the input is refused. Only detection can refuse; a declared encoding is taken at its word.
Encoding StreamConverter::Judge(Declared declared, std::string_view start, bool ended,
                                Encoding &suspected)
{
    switch (declared) {
    case Declared::Bytes:
        return Encoding::Bytes;
    case Declared::Utf16LittleEndian:
        return Encoding::Utf16LittleEndian;
    case Declared::Utf16BigEndian:
        return Encoding::Utf16BigEndian;
    case Declared::Utf32LittleEndian:
        return Encoding::Utf32LittleEndian;
    case Declared::Utf32BigEndian:
        return Encoding::Utf32BigEndian;
    case Declared::Utf16:
        // Two bytes are enough to tell the mark. An input that ends sooner has no mark and counts
        // as big-endian.
        if (start.size() < kUtf16LittleMark.size() && !ended)
            return Encoding::Undecided;
        return start.starts_with(kUtf16LittleMark) ? Encoding::Utf16LittleEndian
                                                   : Encoding::Utf16BigEndian;
    case Declared::Utf32:
        if (start.size() < kUtf32LittleMark.size() && !ended)
            return Encoding::Undecided;
        return start.starts_with(kUtf32LittleMark) ? Encoding::Utf32LittleEndian
                                                   : Encoding::Utf32BigEndian;
    case Declared::Detect:
        break;
    }
    // UTF-32 comes first because its little-endian mark begins with the UTF-16LE one. FF FE alone
    // has to wait, while FF FE 41 can no longer become FF FE 00 00 and falls through to UTF-16LE.
    for (const auto &[mark, encoding] : {std::pair{kUtf32LittleMark, Encoding::Utf32LittleEndian},
                                         std::pair{kUtf32BigMark, Encoding::Utf32BigEndian}}) {
        if (start.starts_with(mark))
            return encoding;
        if (!ended && mark.starts_with(start))
            return Encoding::Undecided;
    }
    if (start.starts_with(kUtf16LittleMark))
        return Encoding::Utf16LittleEndian;
    if (start.starts_with(kUtf16BigMark))
        return Encoding::Utf16BigEndian;
    // This holds back a lone FE; a lone FF is already held by the loop above.
    if (!ended && kUtf16BigMark.starts_with(start))
        return Encoding::Undecided;
    // Mark-less UTF-16 or UTF-32 text of most scripts has a NUL among its first four bytes, so
    // a start without one is bytes; a line break ends those four bytes early, so that a slow
    // pipe's first short line is converted as it comes. What decides is in the input's first
    // bytes alone, so every split of the input decides alike.
    const std::size_t lineBreak = start.find('\n');
    const std::size_t lead =
        std::min({start.size(), std::size_t{4},
                  lineBreak == std::string_view::npos ? start.size() : lineBreak + 1});
    if (start.substr(0, lead).find('\0') == std::string_view::npos) {
        // For "ab\n" the line break is at 2 and lead is 3, so the input is bytes at once; "ab"
        // alone waits for more.
        if (ended || lead == 4 || lineBreak < lead)
            return Encoding::Bytes;
        return Encoding::Undecided;
    }
    // The pattern is judged on the full kSniffBytes unless the input is shorter, so a verdict
    // never depends on how much the first chunk brought.
    if (!ended && start.size() < kSniffBytes)
        return Encoding::Undecided;
    const Encoding pattern = NulPattern(start.substr(0, kSniffBytes));
    if (pattern == Encoding::Bytes)
        return Encoding::Bytes;
    suspected = pattern;
    return Encoding::Undecided;
}

// While the encoding is open, chunks collect in start_; once it is known, they go straight to
// Start.
bool StreamConverter::Feed(std::string_view chunk)
{
    if (fresh_) {
        // Cleared only now, not in Finish, so that the caller can ask about a refusal after
        // finishing the input.
        suspected_ = Encoding::Undecided;
        fresh_ = false;
    }
    if (failed_ || refusing_)
        return false;
    if (chunk.empty())
        return true;
    if (encoding_ != Encoding::Undecided)
        return Start(chunk);
    // A first chunk that decides the encoding is converted in place, without a copy into start_.
    std::string_view start = chunk;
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
        if (start_.empty())
            start_.assign(chunk);
        return true;
    }
    const bool ok = Start(start);
    // start may be a view of start_, so this has to wait until Start has returned.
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

// Each round fills decoded with whole units, swaps them if needed and pushes them. Bytes are
// copied with memcpy because a chunk may start at any alignment.
template <typename Unit>
bool StreamConverter::FeedUnits(std::unique_ptr<WideStream<Unit>> &stream, std::string_view bytes)
{
    constexpr std::size_t width = sizeof(Unit);
    if (!stream)
        stream =
            std::make_unique<WideStream<Unit>>(direction_, blockSize_ / width, settings_.numeric);
    Unit *const decoded = stream->decoded.get();
    const bool swap = Swapped();
    const auto emit = [this](Unit *data, std::size_t n) {
        return EmitUnits(data, n);
    };
    while (!bytes.empty()) {
        std::size_t count = 0;
        if (partialCount_ > 0) {
            // The chunk may be too short to complete the unit: with 1 byte of a UTF-32 unit held
            // and 2 arriving, 3 are held and the loop ends.
            const std::size_t take = std::min(width - partialCount_, bytes.size());
            std::memcpy(partial_ + partialCount_, bytes.data(), take);
            partialCount_ += take;
            bytes.remove_prefix(take);
            if (partialCount_ < width)
                break;
            std::memcpy(&decoded[count++], partial_, width);
            partialCount_ = 0;
        }
        const std::size_t whole = std::min(bytes.size() / width, stream->units - count);
        std::memcpy(decoded + count, bytes.data(), whole * width);
        bytes.remove_prefix(whole * width);
        count += whole;
        // Five bytes of UTF-16 give two units here and leave the fifth byte in partial_ for the
        // next chunk.
        if (bytes.size() < width) {
            std::memcpy(partial_, bytes.data(), bytes.size());
            partialCount_ = bytes.size();
            bytes = {};
        }
        if (swap) {
            // The typed pointer picks the ByteSwapped overload for this unit size, which
            // std::transform could not deduce.
            Unit (*swapped)(Unit) = ByteSwapped;
            std::transform(decoded, decoded + count, decoded, swapped);
        }
        if (!stream->pipeline.Push(std::basic_string_view<Unit>(decoded, count), emit))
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
        stream->pipeline.Finish([this](Unit *data, std::size_t n) { return EmitUnits(data, n); });
    // The leftover bytes go out after everything the pipeline held, and unswapped, as they were
    // never decoded.
    if (ok && partialCount_ > 0)
        ok = EmitBytes(partial_, partialCount_);
    return ok;
}

bool StreamConverter::Finish()
{
    // Without any Feed, the previous input's refusal would otherwise still show.
    if (fresh_)
        suspected_ = Encoding::Undecided;
    bool ok = !failed_;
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
    // The reset comes after the flush, since EmitUnits reads encoding_ to choose the byte order.
    // failed_ is left alone, so a sink failure also ends later inputs.
    ok = ok && !refusing_;
    encoding_ = Encoding::Undecided;
    refusing_ = false;
    start_.clear();
    partialCount_ = 0;
    bytes_.Reset();
    if (utf16_)
        utf16_->pipeline.Reset();
    if (utf32_)
        utf32_->pipeline.Reset();
    fresh_ = true;
    return ok;
}

bool StreamConverter::PushBytes(std::string_view bytes)
{
    return bytes_.Push(bytes,
                       [this](const char *data, std::size_t n) { return EmitBytes(data, n); });
}

bool StreamConverter::Swapped() const noexcept
{
    // Swapping is needed when the input's order differs from the host's: big-endian input on a
    // little-endian host, or the reverse.
    const bool big = encoding_ == Encoding::Utf16BigEndian || encoding_ == Encoding::Utf32BigEndian;
    return big == HostIsLittleEndian();
}

// After the first failure the sink is not called again.
bool StreamConverter::EmitBytes(const char *data, std::size_t count)
{
    if (!failed_ && !sink_(std::string_view(data, count)))
        failed_ = true;
    return !failed_;
}

// Swaps in place, so the caller's units are changed afterwards.
template <typename Unit> bool StreamConverter::EmitUnits(Unit *data, std::size_t count)
{
    if (Swapped()) {
        Unit (*swapped)(Unit) = ByteSwapped;
        std::transform(data, data + count, data, swapped);
    }
    // A code unit array's bytes are its object representation, in the input's byte order now.
    return EmitBytes(reinterpret_cast<const char *>(data), count * sizeof(Unit));
}
