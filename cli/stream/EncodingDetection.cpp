/*
 * Settles what encoding an input is converted as from the caller's declaration and the bytes at
 * its start. Bytes, or a declaration with a byte order, is taken at its word; plain UTF-16 or
 * UTF-32 looks for a mark; detection tries marks, then the first line, then the structure of the
 * start. No state is kept, so a caller told to wait must come back with the whole start, not just
 * the new bytes.
 */
#include "cli/stream/EncodingDetection.h"

#include "WideTextEvidence.h"

#include <algorithm>
#include <utility>

namespace {

using Encoding = InputEncoding;
using Declared = DeclaredEncoding;

// The lengths are spelled out because a view made from the literal alone would end at its first
// zero byte.
constexpr std::string_view kUtf32LittleMark("\xFF\xFE\0\0", 4);
constexpr std::string_view kUtf32BigMark("\0\0\xFE\xFF", 4);
constexpr std::string_view kUtf16LittleMark("\xFF\xFE", 2);
constexpr std::string_view kUtf16BigMark("\xFE\xFF", 2);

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
        // Too short to hold a mark, the start must wait; once the input has ended, what there is
        // counts as having no mark and gives big-endian.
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
    // UTF-32 goes first because its little-endian mark FF FE 00 00 begins with the UTF-16 mark FF
    // FE.
    for (const auto &[mark, encoding] : {std::pair{kUtf32LittleMark, Encoding::Utf32LittleEndian},
                                         std::pair{kUtf32BigMark, Encoding::Utf32BigEndian}}) {
        if (start.starts_with(mark))
            return encoding;
        // FF FE 00 may still become the UTF-32 mark, so it waits, while FF FE 41 falls through to
        // UTF-16. An empty start is a prefix of every mark and waits too.
        if (!ended && mark.starts_with(start))
            return Encoding::Undecided;
    }
    if (start.starts_with(kUtf16LittleMark))
        return Encoding::Utf16LittleEndian;
    if (start.starts_with(kUtf16BigMark))
        return Encoding::Utf16BigEndian;
    if (!ended && kUtf16BigMark.starts_with(start))
        return Encoding::Undecided;
    // A first line that only a byte encoding's text can be decides at once, so that a slow
    // pipe's or a terminal's first line is converted as it comes; else the start's structure
    // decides (cli/stream/WideTextEvidence.h). What decides is in the input's first bytes
    // alone, so every split of the input decides alike.
    const std::size_t lineBreak = start.substr(0, kSniffBytes).find('\n');
    if (lineBreak != std::string_view::npos && PlainlyBytes(start.substr(0, lineBreak + 1)))
        return Encoding::Bytes;
    if (!ended && start.size() < kSniffBytes)
        return Encoding::Undecided;
    const Encoding wide = WideTextEncoding(start);
    if (wide == Encoding::Bytes)
        return Encoding::Bytes;
    // A refusal also returns Undecided; suspected alone tells it from a need for more bytes. It is
    // written nowhere else here, so the caller must set it to Undecided beforehand.
    suspected = wide;
    return Encoding::Undecided;
}

Encoding EncodingFor(Declared declared, std::string_view start, bool ended)
{
    Encoding suspected = Encoding::Undecided;
    return Judge(declared, start, ended, suspected);
}

// Undecided maps back to Detect, so declaring the result of an undecided start leaves detection
// open.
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
