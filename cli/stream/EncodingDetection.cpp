#include "cli/stream/EncodingDetection.h"

#include <algorithm>
#include <utility>

namespace {

using Encoding = InputEncoding;
using Declared = DeclaredEncoding;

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
    if (start.size() < 8)
        return Encoding::Bytes;
    std::size_t nuls[4] = {};
    std::size_t totals[4] = {};
    for (std::size_t i = 0; i < start.size(); ++i) {
        ++totals[i % 4];
        nuls[i % 4] += start[i] == '\0' ? 1 : 0;
    }
    const auto most = [&](int p) {
        return 2 * nuls[p] > totals[p];
    };
    const auto few = [&](int p) {
        return 4 * nuls[p] <= totals[p];
    };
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

} // namespace

Encoding Judge(Declared declared, std::string_view start, bool ended, Encoding &suspected)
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
        if (ended || lead == 4 || lineBreak < lead)
            return Encoding::Bytes;
        return Encoding::Undecided;
    }
    if (!ended && start.size() < kSniffBytes)
        return Encoding::Undecided;
    const Encoding pattern = NulPattern(start.substr(0, kSniffBytes));
    if (pattern == Encoding::Bytes)
        return Encoding::Bytes;
    suspected = pattern;
    return Encoding::Undecided;
}

Encoding EncodingFor(Declared declared, std::string_view start, bool ended)
{
    Encoding suspected = Encoding::Undecided;
    return Judge(declared, start, ended, suspected);
}

Declared Declaring(Encoding encoding) noexcept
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
