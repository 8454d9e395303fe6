#include "conversion/CharacterReferences.h"

#include "BaselineInstructions.h"
#include "conversion/EntitySubstitution.h"
#include "conversion/Utf32Conversion.h"
#include "ScalarConversion.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The first '#' in [first, last), or last.
const char *FindHash(const char *first, const char *last) noexcept
{
    const void *hit = std::memchr(first, '#', static_cast<std::size_t>(last - first));
    return hit ? static_cast<const char *>(hit) : last;
}

// Four code units a word: a word holds a '#' when one of its units is zero after the XOR.
const char16_t *FindHash(const char16_t *first, const char16_t *last) noexcept
{
    constexpr std::uint64_t kHashes = 0x0023002300230023u;
    constexpr std::uint64_t kOnes = 0x0001000100010001u;
    constexpr std::uint64_t kHighs = 0x8000800080008000u;
    while (last - first >= 4) {
        std::uint64_t word = 0;
        std::memcpy(&word, first, sizeof word);
        word ^= kHashes;
        if (((word - kOnes) & ~word & kHighs) != 0)
            break;
        first += 4;
    }
    while (first != last && *first != u'#')
        ++first;
    return first;
}

const char32_t *FindHash(const char32_t *first, const char32_t *last) noexcept
{
    return Scalar::Find(first, last, U'#');
}

bool XmlAllows(std::uint32_t c) noexcept
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The value of a digit in the given base, or -1.
template <typename Unit> int Digit(Unit unit, bool hexadecimal) noexcept
{
    const auto u = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Unit>>(unit));
    if (u >= '0' && u <= '9')
        return static_cast<int>(u - '0');
    if (!hexadecimal)
        return -1;
    if (u >= 'a' && u <= 'f')
        return static_cast<int>(u - 'a' + 10);
    if (u >= 'A' && u <= 'F')
        return static_cast<int>(u - 'A' + 10);
    return -1;
}

struct Reference
{
    std::size_t length = 0; // 0: no reference decoded here
    std::uint32_t character = 0;
};

// The reference at amp, where amp[0] is '&' and amp[1] is '#'.
template <typename Unit> Reference Parse(const Unit *amp, const Unit *end) noexcept
{
    const auto room = static_cast<std::size_t>(end - amp);
    std::size_t at = 2;
    const bool hexadecimal = at < room && amp[at] == Unit('x');
    if (hexadecimal)
        ++at;
    const std::size_t digits = at;
    std::uint32_t value = 0;
    for (int d = 0; at < room && (d = Digit(amp[at], hexadecimal)) >= 0; ++at) {
        value = value * (hexadecimal ? 16 : 10) + static_cast<std::uint32_t>(d);
        if (value > 0x10FFFF)
            value = 0x110000; // too large whatever follows; stays small enough not to wrap
    }
    if (at == digits || at >= room || amp[at] != Unit(';') || !XmlAllows(value))
        return {};
    return {at + 1, value};
}

char *Put(std::uint32_t c, char *out) noexcept
{
    const auto byte = [](std::uint32_t b) {
        return static_cast<char>(b);
    };
    if (c < 0x80) {
        *out++ = byte(c);
    } else if (c < 0x800) {
        *out++ = byte(0xC0 | (c >> 6));
        *out++ = byte(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = byte(0xE0 | (c >> 12));
        *out++ = byte(0x80 | ((c >> 6) & 0x3F));
        *out++ = byte(0x80 | (c & 0x3F));
    } else {
        *out++ = byte(0xF0 | (c >> 18));
        *out++ = byte(0x80 | ((c >> 12) & 0x3F));
        *out++ = byte(0x80 | ((c >> 6) & 0x3F));
        *out++ = byte(0x80 | (c & 0x3F));
    }
    return out;
}

char16_t *Put(std::uint32_t c, char16_t *out) noexcept
{
    if (c < 0x10000) {
        *out++ = static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        *out++ = static_cast<char16_t>(0xD800 | (c >> 10));
        *out++ = static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    }
    return out;
}

char32_t *Put(std::uint32_t c, char32_t *out) noexcept
{
    *out++ = static_cast<char32_t>(c);
    return out;
}

// Every encoding's form of a character is shorter than its shortest reference ("&#9;" is
// four units, a character beyond U+FFFF takes at least eight), so out never passes the input.
template <typename Unit> Unit *UnEscapeAll(std::basic_string_view<Unit> text, Unit *out) noexcept
{
    using View = std::basic_string_view<Unit>;
    const Unit *const begin = text.data();
    const Unit *const end = begin + text.size();
    const Unit *plain = begin; // the start of the text not yet written
    const Unit *scan = begin;
    for (;;) {
        const Unit *hash = FindHash(scan, end);
        if (hash == end)
            break;
        scan = hash + 1;
        if (hash == begin || hash[-1] != Unit('&'))
            continue;
        const Unit *amp = hash - 1;
        const Reference reference = Parse(amp, end);
        if (reference.length == 0)
            continue;
        // No reference contains an '&' but at its start, so the five are never cut here.
        out = UnEscapeInto(View(plain, static_cast<std::size_t>(amp - plain)), out);
        out = Put(reference.character, out);
        plain = amp + reference.length;
        scan = plain;
    }
    return UnEscapeInto(View(plain, static_cast<std::size_t>(end - plain)), out);
}

} // namespace

char *UnEscapeWithCharacterReferencesInto(std::string_view text, char *out) noexcept
{
    return UnEscapeAll(text, out);
}

char16_t *UnEscapeWithCharacterReferencesInto(std::u16string_view text, char16_t *out) noexcept
{
    return UnEscapeAll(text, out);
}

char32_t *UnEscapeWithCharacterReferencesInto(std::u32string_view text, char32_t *out) noexcept
{
    return UnEscapeAll(text, out);
}

namespace {

template <typename Unit> std::size_t ReferenceAt(std::basic_string_view<Unit> text) noexcept
{
    if (text.size() < 2 || text[0] != Unit('&') || text[1] != Unit('#'))
        return 0;
    return Parse(text.data(), text.data() + text.size()).length;
}

} // namespace

std::size_t CharacterReferenceAt(std::string_view text) noexcept
{
    return ReferenceAt(text);
}

std::size_t CharacterReferenceAt(std::u16string_view text) noexcept
{
    return ReferenceAt(text);
}

std::size_t CharacterReferenceAt(std::u32string_view text) noexcept
{
    return ReferenceAt(text);
}
