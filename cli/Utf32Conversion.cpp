#include "cli/Utf32Conversion.h"

#include "conversion/EntitySubstitution.h"
#include "conversion/EntityTables.h"

#include <algorithm>
#include <cwchar>
#include <string>

// Text whose code units all fit in 16 bits (every text without characters beyond U+FFFF) goes
// through the vector paths of the char16_t routines, a chunk at a time: narrowed, converted,
// widened. A chunk with a larger unit is converted here, one unit at a time.

namespace {

// The code units converted in one go, on the stack.
constexpr std::size_t kChunk = 2048;

// Copies the units of [first, first + count) to out and returns true when they all fit in 16
// bits; false (out then undefined) when one does not.
bool Narrowed(const char32_t *first, std::size_t count, char16_t *out) noexcept
{
    char32_t high = 0;
    for (std::size_t i = 0; i < count; ++i)
        high |= first[i];
    if (high > 0xFFFF)
        return false;
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<char16_t>(first[i]);
    return true;
}

char32_t *Widened(const char16_t *first, const char16_t *last, char32_t *out) noexcept
{
    return std::copy(first, last, out);
}

// Code units beyond the table are never escaped.
std::uint8_t Growth(char32_t unit) noexcept
{
    return unit < EntityTables::Replacements.size()
               ? EntityTables::Growth(static_cast<unsigned char>(unit))
               : 0;
}

// The reference among the five that starts at amp (an '&' before end), or null.
const EntityTables::ReferenceName *Match(const char32_t *amp, const char32_t *end) noexcept
{
    if (end - amp < 3 || amp[1] > 0x7F || amp[2] > 0x7F)
        return nullptr;
    const EntityTables::ReferenceName &name =
        EntityTables::ReferenceNames[EntityTables::ReferenceKey(amp[1], amp[2])];
    if (name.text.empty() || static_cast<std::size_t>(end - amp) < name.text.size())
        return nullptr;
    for (std::size_t i = 1; i < name.text.size(); ++i) {
        if (amp[i] != static_cast<char32_t>(name.text[i]))
            return nullptr;
    }
    return &name;
}

char32_t *EscapeUnits(std::u32string_view text, char32_t *out) noexcept
{
    for (const char32_t unit : text) {
        if (Growth(unit) == 0) {
            *out++ = unit;
            continue;
        }
        const EntityTables::Replacement &r =
            EntityTables::Replacements[static_cast<unsigned char>(unit)];
        for (std::size_t i = 0; i < r.length; ++i)
            *out++ = static_cast<char32_t>(r.text[i]);
    }
    return out;
}

// out may be text.data(): the output never gets ahead of the input.
char32_t *UnEscapeUnits(std::u32string_view text, char32_t *out) noexcept
{
    const char32_t *p = text.data();
    const char32_t *const end = p + text.size();
    while (p != end) {
        const char32_t *amp = FindUnit(p, end, U'&');
        out =
            std::char_traits<char32_t>::move(out, p, static_cast<std::size_t>(amp - p)) + (amp - p);
        if (amp == end)
            break;
        if (const EntityTables::ReferenceName *name = Match(amp, end)) {
            *out++ = static_cast<char32_t>(name->character);
            p = amp + name->text.size();
        } else {
            *out++ = *amp;
            p = amp + 1;
        }
    }
    return out;
}

} // namespace

std::size_t EscapedLength(std::u32string_view text) noexcept
{
    std::size_t length = text.size();
    for (const char32_t unit : text)
        length += Growth(unit);
    return length;
}

char32_t *EscapeInto(std::u32string_view text, char32_t *out) noexcept
{
    char16_t narrow[kChunk];
    char16_t escaped[kChunk * EntityTables::LongestReference];
    while (!text.empty()) {
        const std::u32string_view chunk = text.substr(0, kChunk);
        if (Narrowed(chunk.data(), chunk.size(), narrow)) {
            const char16_t *end = EscapeInto(std::u16string_view(narrow, chunk.size()), escaped);
            out = Widened(escaped, end, out);
        } else {
            out = EscapeUnits(chunk, out);
        }
        text.remove_prefix(chunk.size());
    }
    return out;
}

char32_t *UnEscapeInto(std::u32string_view text, char32_t *out) noexcept
{
    char16_t narrow[kChunk];
    while (!text.empty()) {
        std::size_t count = std::min(text.size(), kChunk);
        if (count < text.size()) {
            // A reference that may go on past the chunk starts with an '&' among its final
            // five units: the chunk ends before it.
            for (std::size_t at = count - 1; at + EntityTables::LongestReference > count; --at) {
                if (text[at] == U'&') {
                    count = at;
                    break;
                }
            }
        }
        const std::u32string_view chunk = text.substr(0, count);
        if (Narrowed(chunk.data(), count, narrow)) {
            // The char16_t routine may unescape in place.
            const char16_t *end = UnEscapeInto(std::u16string_view(narrow, count), narrow);
            out = Widened(narrow, end, out);
        } else {
            out = UnEscapeUnits(chunk, out);
        }
        text.remove_prefix(count);
    }
    return out;
}

const char32_t *FindUnit(const char32_t *first, const char32_t *last, char32_t unit) noexcept
{
    const auto count = static_cast<std::size_t>(last - first);
    if constexpr (sizeof(wchar_t) == sizeof(char32_t)) {
        const wchar_t *hit = std::wmemchr(reinterpret_cast<const wchar_t *>(first),
                                          static_cast<wchar_t>(unit), count);
        return hit ? reinterpret_cast<const char32_t *>(hit) : last;
    } else {
        const char32_t *hit = std::char_traits<char32_t>::find(first, count, unit);
        return hit ? hit : last;
    }
}
