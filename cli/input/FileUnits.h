#pragma once

// The code units of a file at given offsets, for ChunkCutter.

#include "cli/input/SystemIo.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The code units of a file at given offsets: from a chunk's bytes where they hold them, else
// read a few at a time.
class FileUnits
{
public:
    static constexpr std::int64_t kEnd = -1;    // past the file's end, or a partial code unit
    static constexpr std::int64_t kFailed = -2; // the read failed: error() tells why

    FileUnits(int fd, std::size_t unit, bool bigEndian, const char *bytes, long long offset,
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
