#pragma once

// Where palvern-cli's threads cut a file into chunks (cli/input/ParallelPump.h).

#include "cli/stream/BlockConverter.h"
#include "cli/stream/ConversionDirection.h"
#include "cli/stream/EncodingDetection.h"
#include "FileUnits.h"

#include <cstddef>
#include <cstdint>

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
class ChunkCutter
{
public:
    // A cut that lies past the limit it was looked for within.
    static constexpr long long kBeyond = -1;
    static constexpr long long kFailed = -2;

    ChunkCutter(ConversionDirection direction, bool numeric, InputEncoding encoding)
        : unescaping_(direction == ConversionDirection::UnEscape)
        , numeric_(unescaping_ && numeric)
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
    long long Cut(FileUnits &source, long long at, long long limit) const
    {
        if (!unescaping_)
            return at;
        const auto unit = static_cast<long long>(unit_);
        const auto window = static_cast<long long>(windowUnits_);
        for (long long back = 1; back <= window; ++back) {
            const std::int64_t c = source.At(at - back * unit);
            if (c == FileUnits::kFailed)
                return kFailed;
            if (c == '&')
                return at - back * unit;
        }
        if (!numeric_)
            return at;
        for (long long offset = at - (window - 2) * unit; offset < at - kSignificant * unit;
             offset += unit) {
            const std::int64_t c = source.At(offset);
            if (c == FileUnits::kFailed)
                return kFailed;
            if (c != '0')
                return at;
        }
        long long offset = source.SkipZeros(at - kSignificant * unit, limit);
        if (offset == FileUnits::kFailed)
            return kFailed;
        if (offset >= limit)
            return kBeyond;
        std::int64_t c = source.At(offset);
        if (c == FileUnits::kFailed)
            return kFailed;
        int digits = 0;
        while (digits < kSignificant && c != FileUnits::kEnd && IsHexDigit(c)) {
            offset += unit;
            c = source.At(offset);
            if (c == FileUnits::kFailed)
                return kFailed;
            ++digits;
        }
        if (digits == kSignificant && c != FileUnits::kEnd && IsHexDigit(c))
            return offset + unit; // eight digits after the zeros: no reference ends past them
        return c == ';' ? offset + unit : offset;
    }

private:
    static std::size_t UnitSize(InputEncoding encoding)
    {
        switch (encoding) {
        case InputEncoding::Utf16LittleEndian:
        case InputEncoding::Utf16BigEndian:
            return 2;
        case InputEncoding::Utf32LittleEndian:
        case InputEncoding::Utf32BigEndian:
            return 4;
        case InputEncoding::Undecided:
        case InputEncoding::Bytes:
            break;
        }
        return 1;
    }

    static bool BigEndian(InputEncoding encoding)
    {
        return encoding == InputEncoding::Utf16BigEndian ||
               encoding == InputEncoding::Utf32BigEndian;
    }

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
