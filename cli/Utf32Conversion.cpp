#include "cli/Utf32Conversion.h"

#include "conversion/EntityTables.h"

#include <cwchar>
#include <string>

namespace {

// Code units beyond the table are never escaped.
std::uint8_t Growth(char32_t unit) noexcept
{
    return unit < EntityTables::Replacements.size()
               ? EntityTables::Growth(static_cast<unsigned char>(unit))
               : 0;
}

// The first '&' in [first, last), or last. Where wchar_t is a 32-bit unit, the C library's
// wmemchr does the scan (vectorised in glibc).
const char32_t *FindAmpersand(const char32_t *first, const char32_t *last) noexcept
{
    const auto count = static_cast<std::size_t>(last - first);
    if constexpr (sizeof(wchar_t) == sizeof(char32_t)) {
        const wchar_t *hit = std::wmemchr(reinterpret_cast<const wchar_t *>(first), L'&', count);
        return hit ? reinterpret_cast<const char32_t *>(hit) : last;
    } else {
        const char32_t *hit = std::char_traits<char32_t>::find(first, count, U'&');
        return hit ? hit : last;
    }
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
char32_t *UnEscapeInto(std::u32string_view text, char32_t *out) noexcept
{
    const char32_t *p = text.data();
    const char32_t *const end = p + text.size();
    while (p != end) {
        const char32_t *amp = FindAmpersand(p, end);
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
