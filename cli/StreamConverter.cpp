#include "cli/StreamConverter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace {

constexpr unsigned char kMarkFirstLittle = 0xFF;
constexpr unsigned char kMarkFirstBig = 0xFE;

bool HostIsLittleEndian()
{
    return std::endian::native == std::endian::little;
}

StreamConverter::Encoding Detected(char first, char second)
{
    const auto a = static_cast<unsigned char>(first);
    const auto b = static_cast<unsigned char>(second);
    if (a == kMarkFirstLittle && b == kMarkFirstBig)
        return StreamConverter::Encoding::Utf16LittleEndian;
    if (a == kMarkFirstBig && b == kMarkFirstLittle)
        return StreamConverter::Encoding::Utf16BigEndian;
    return StreamConverter::Encoding::Bytes;
}

char16_t ByteSwapped(char16_t unit)
{
    return static_cast<char16_t>((unit >> 8) | (unit << 8));
}

} // namespace

StreamConverter::StreamConverter(ConversionDirection direction, Sink sink, std::size_t blockSize)
    : direction_(direction)
    , sink_(std::move(sink))
    , blockSize_(std::max<std::size_t>(blockSize, 32))
    , bytes_(direction, blockSize_)
{}

bool StreamConverter::Feed(std::string_view chunk)
{
    if (failed_)
        return false;
    if (chunk.empty())
        return true;
    if (encoding_ == Encoding::Undecided) {
        char first = 0;
        char second = 0;
        if (haveHead_) {
            first = head_;
            second = chunk[0];
        } else if (chunk.size() >= 2) {
            first = chunk[0];
            second = chunk[1];
        } else {
            head_ = chunk[0];
            haveHead_ = true;
            return true;
        }
        encoding_ = Detected(first, second);
        if (encoding_ == Encoding::Bytes) {
            if (haveHead_) {
                haveHead_ = false;
                if (!PushBytes(std::string_view(&first, 1)))
                    return false;
            }
        } else {
            chunk.remove_prefix(haveHead_ ? 1 : 2);
            haveHead_ = false;
            const char mark[2] = {first, second};
            if (!EmitBytes(mark, sizeof mark))
                return false;
            if (!units_)
                units_ = std::make_unique<UnitPipeline<char16_t>>(direction_, blockSize_ / 2);
            units_->Reset();
        }
    }
    return encoding_ == Encoding::Bytes ? PushBytes(chunk) : FeedUtf16(chunk);
}

bool StreamConverter::FeedUtf16(std::string_view bytes)
{
    const std::size_t blockUnits = blockSize_ / 2;
    if (!decoded_)
        decoded_ = std::make_unique_for_overwrite<char16_t[]>(blockUnits);
    const bool swap = (encoding_ == Encoding::Utf16BigEndian) == HostIsLittleEndian();
    const auto emit = [this](char16_t *data, std::size_t n) {
        return EmitUnits(data, n);
    };
    while (!bytes.empty()) {
        std::size_t count = 0;
        if (haveOddByte_) {
            const char pair[2] = {oddByte_, bytes.front()};
            std::memcpy(&decoded_[count++], pair, 2);
            bytes.remove_prefix(1);
            haveOddByte_ = false;
        }
        const std::size_t whole = std::min(bytes.size() / 2, blockUnits - count);
        std::memcpy(decoded_.get() + count, bytes.data(), whole * 2);
        bytes.remove_prefix(whole * 2);
        count += whole;
        if (bytes.size() == 1) {
            oddByte_ = bytes.front();
            haveOddByte_ = true;
            bytes.remove_prefix(1);
        }
        if (swap)
            std::transform(decoded_.get(), decoded_.get() + count, decoded_.get(), ByteSwapped);
        if (!units_->Push(std::u16string_view(decoded_.get(), count), emit))
            return false;
    }
    return true;
}

bool StreamConverter::Finish()
{
    if (failed_)
        return false;
    bool ok = true;
    switch (encoding_) {
    case Encoding::Undecided:
        // Nothing, or a single byte: bytes.
        if (haveHead_) {
            const char head = head_;
            ok = PushBytes(std::string_view(&head, 1));
        }
        [[fallthrough]];
    case Encoding::Bytes:
        ok = ok &&
             bytes_.Finish([this](const char *data, std::size_t n) { return EmitBytes(data, n); });
        break;
    case Encoding::Utf16LittleEndian:
    case Encoding::Utf16BigEndian:
        ok = units_->Finish([this](char16_t *data, std::size_t n) { return EmitUnits(data, n); });
        if (ok && haveOddByte_)
            ok = EmitBytes(&oddByte_, 1);
        break;
    }
    encoding_ = Encoding::Undecided;
    haveHead_ = false;
    haveOddByte_ = false;
    bytes_.Reset();
    return ok;
}

bool StreamConverter::PushBytes(std::string_view bytes)
{
    return bytes_.Push(bytes,
                       [this](const char *data, std::size_t n) { return EmitBytes(data, n); });
}

bool StreamConverter::EmitBytes(const char *data, std::size_t count)
{
    if (!failed_ && !sink_(std::string_view(data, count)))
        failed_ = true;
    return !failed_;
}

bool StreamConverter::EmitUnits(char16_t *data, std::size_t count)
{
    if ((encoding_ == Encoding::Utf16BigEndian) == HostIsLittleEndian())
        std::transform(data, data + count, data, ByteSwapped);
    // A char16_t array's bytes are its object representation, in the file's byte order now.
    return EmitBytes(reinterpret_cast<const char *>(data), count * 2);
}
