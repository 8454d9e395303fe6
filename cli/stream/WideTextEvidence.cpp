#include "WideTextEvidence.h"

#include <array>
#include <cstdint>

namespace {

using Encoding = InputEncoding;

// A control byte or character that text has not: below 0x20 but tab, line feed, form feed,
// carriage return and escape.
bool IsControl(std::uint32_t value)
{
    return value < 0x20 && value != 0x09 && value != 0x0A && value != 0x0C && value != 0x0D &&
           value != 0x1B;
}

bool IsSpace(std::uint32_t value)
{
    return value == 0x20 || value == 0x0A || value == 0x09 || value == 0x0D;
}

// A code point that text has not: NUL, a control character (C0 or C1), a noncharacter of the
// basic plane's end, or one for private use.
bool IsUnlikely(std::uint32_t value)
{
    return value == 0 || IsControl(value) || (value >= 0x7F && value <= 0x9F) || value == 0xFFFE ||
           value == 0xFFFF || (value >= 0xE000 && value <= 0xF8FF) || value >= 0xF0000;
}

std::uint32_t UnitAt(std::string_view bytes, std::size_t at, std::size_t width, bool little)
{
    std::uint32_t unit = 0;
    for (std::size_t i = 0; i < width; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[at + (little ? width - 1 - i : i)]);
        unit = (unit << 8) | byte;
    }
    return unit;
}

// "At most one in 32" of the units may be unlikely: a symbol or two, or a cut at the end.
bool FewUnlikely(std::size_t unlikely, std::size_t units)
{
    return 32 * unlikely <= units;
}

bool LooksLikeUtf32(std::string_view start, bool little)
{
    const std::size_t units = start.size() / 4;
    if (units < 2)
        return false;
    std::size_t unlikely = 0;
    std::size_t spaces = 0;
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint32_t unit = UnitAt(start, 4 * i, 4, little);
        if (unit > 0x10FFFF || (unit >= 0xD800 && unit <= 0xDFFF))
            return false;
        unlikely += IsUnlikely(unit) ? 1 : 0;
        spaces += IsSpace(unit) ? 1 : 0;
    }
    return FewUnlikely(unlikely, units) && (spaces > 0 || units >= 16);
}

// Whether bytes are valid UTF-8 (ASCII among it); a sequence cut at the end counts as valid.
bool IsUtf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 1;
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4;
        else if (lead >= 0x80)
            return false;
        for (std::size_t k = 1; k < length && i + k < bytes.size(); ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

bool IsCjkHighByte(unsigned high)
{
    return high == 0x30 || high == 0x31 || (high >= 0x34 && high <= 0x9F) ||
           (high >= 0xAC && high <= 0xD7) || high == 0xFF;
}

bool LooksLikeUtf16(std::string_view start, bool little)
{
    const std::size_t units = start.size() / 2;
    if (units < 2)
        return false;
    std::array<std::size_t, 256> high = {};
    std::array<std::size_t, 256> low = {};
    std::size_t unlikely = 0;
    std::size_t spaces = 0;
    std::size_t pairs = 0; // characters beyond the basic plane (emoji, say)
    for (std::size_t i = 0; i < units; ++i) {
        const std::uint32_t unit = UnitAt(start, 2 * i, 2, little);
        ++high[unit >> 8];
        ++low[unit & 0xFF];
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 == units)
                break; // cut at the end
            const std::uint32_t next = UnitAt(start, 2 * (i + 1), 2, little);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                ++high[next >> 8];
                ++low[next & 0xFF];
                ++i;
                pairs += 2;
                continue;
            }
            ++unlikely;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            ++unlikely;
        } else {
            unlikely += IsUnlikely(unit) ? 1 : 0;
            spaces += IsSpace(unit) ? 1 : 0;
        }
    }
    if (!FewUnlikely(unlikely, units))
        return false;

    // Nine in ten high bytes are those of text: 00 (ASCII and Latin-1), an alphabet's block
    // (below 0x20), punctuation and symbols (0x20 to 0x2F), or a CJK block (and emoji's
    // surrogates).
    std::size_t cjk = pairs;
    for (unsigned b = 0; b < 0x100; ++b)
        cjk += IsCjkHighByte(b) ? high[b] : 0;
    std::size_t text = cjk;
    for (unsigned b = 0; b < 0x30; ++b)
        text += high[b];
    if (10 * text < 9 * units)
        return false;

    // An alphabet: one in eight high bytes (at least) is a NUL or a control byte, which no text
    // of a byte encoding holds, and there are spaces or line breaks between the words. A
    // NUL-separated list of one-letter names has no spaces; lines of one digit each (0A high
    // bytes) no control bytes.
    std::size_t controls = 0;
    for (unsigned b = 0; b < 0x20; ++b)
        controls += b == 0 || IsControl(b) ? high[b] : 0;
    if (8 * controls >= units && spaces > 0)
        return true;

    // CJK: a quarter of the high bytes (at least) are a CJK block's, the two byte positions
    // differ in more than half their mass (the low byte takes every value, while text of a byte
    // encoding has much the same bytes at even and odd offsets), and the bytes are not UTF-8
    // (nor ASCII).
    // Below 128 units the difference of the positions may be chance, unless NULs around spaces
    // show. Low bytes that are NULs (one in eight) are an alphabet's text read in the wrong
    // order.
    std::size_t apart = 0;
    for (unsigned b = 0; b < 0x100; ++b)
        apart += high[b] > low[b] ? high[b] - low[b] : low[b] - high[b];
    return 4 * cjk >= units && apart >= units && 8 * low[0] < units &&
           (units >= 128 || spaces > 0) && !IsUtf8(start);
}

} // namespace

InputEncoding WideTextEncoding(std::string_view start)
{
    start = start.substr(0, std::min(start.size(), kSniffBytes));
    if (LooksLikeUtf32(start, true))
        return Encoding::Utf32LittleEndian;
    if (LooksLikeUtf32(start, false))
        return Encoding::Utf32BigEndian;
    if (LooksLikeUtf16(start, true))
        return Encoding::Utf16LittleEndian;
    if (LooksLikeUtf16(start, false))
        return Encoding::Utf16BigEndian;
    return Encoding::Bytes;
}

bool PlainlyBytes(std::string_view line)
{
    // A line break alone may be a wide text's first line, 0A and the NULs after it.
    if (line.size() < 2)
        return false;
    std::size_t tabs = 0;
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0 || IsControl(byte))
            return false;
        tabs += byte == 0x09 ? 1 : 0;
    }
    if (4 * tabs >= line.size() && tabs > 0)
        return false;
    return IsUtf8(line);
}
