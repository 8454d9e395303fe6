#include "conversion/EntitySubstitution.h"

#include <array>
#include <cstdint>

// Both directions make a single left-to-right pass over the text.
//
// Escaping is a mapping of single code units: none of the five characters occurs inside an
// entity it is replaced by, so each code unit is either copied or replaced by its entity.
//
// Unescaping looks at each '&' and checks whether one of the five entity names follows. A name
// starts with '&', ends with ';' and holds neither inside, so two matches can never overlap,
// and a character produced by unescaping can never be part of another reference: "&amp;lt;"
// gives "&lt;" and stays so. Scanning resumes after each reference it replaces.
//
// The routines are written once as templates over the code unit type (char for UTF-8, char16_t
// for UTF-16). The "find the next code unit that needs work" steps are separate functions so
// that a faster scanner can take their place without touching the rest.

namespace {

// The entities escaping writes, and how many code units each one adds to the text.
constexpr char AmpEntity[] = "&amp;";
constexpr char AposEntity[] = "&apos;";
constexpr char QuotEntity[] = "&quot;";
constexpr char LtEntity[] = "&lt;";
constexpr char GtEntity[] = "&gt;";

template <std::size_t N> constexpr std::uint8_t Growth(const char (&)[N])
{
    return N - 2; // N counts the terminating NUL, and the entity replaces one code unit
}

// Indexed by code unit value: how much longer escaping makes it, 0 for one left alone.
constexpr std::array<std::uint8_t, 256> MakeGrowthTable()
{
    std::array<std::uint8_t, 256> table{};
    table['&'] = Growth(AmpEntity);
    table['\''] = Growth(AposEntity);
    table['"'] = Growth(QuotEntity);
    table['<'] = Growth(LtEntity);
    table['>'] = Growth(GtEntity);
    return table;
}

constexpr std::array<std::uint8_t, 256> GrowthTable = MakeGrowthTable();

// Code units beyond the table are never escaped.
template <typename Char> constexpr std::uint8_t EscapeGrowth(Char c) noexcept
{
    if constexpr (sizeof(Char) == 1) {
        return GrowthTable[static_cast<unsigned char>(c)];
    } else {
        return c < GrowthTable.size() ? GrowthTable[c] : 0;
    }
}

template <typename Char> constexpr bool NeedsEscape(Char c) noexcept
{
    return EscapeGrowth(c) != 0;
}

// Writes an ASCII entity at out and returns the end of it. The entity is a constant, so this
// compiles to a few stores.
template <typename Char, std::size_t N> Char *PutEntity(Char *out, const char (&entity)[N]) noexcept
{
    for (std::size_t i = 0; i + 1 < N; ++i) {
        out[i] = static_cast<Char>(entity[i]);
    }
    return out + (N - 1);
}

// Copies a run of code units that need no change and returns the end of the copy. A move, not
// a copy, so that unescaping can work in place.
template <typename Char> Char *PutRun(Char *out, const Char *first, std::size_t count) noexcept
{
    std::char_traits<Char>::move(out, first, count);
    return out + count;
}

// The first code unit in [first, last) that escaping replaces, or last.
template <typename Char> const Char *FindNextToEscape(const Char *first, const Char *last) noexcept
{
    while (first != last && !NeedsEscape(*first)) {
        ++first;
    }
    return first;
}

// The first '&' in [first, last), or last. For char this is memchr.
template <typename Char> const Char *FindNextAmpersand(const Char *first, const Char *last) noexcept
{
    const Char *hit = std::char_traits<Char>::find(first, static_cast<std::size_t>(last - first),
                                                   static_cast<Char>('&'));
    return hit ? hit : last;
}

template <typename Char> std::size_t EscapedLengthImpl(std::basic_string_view<Char> text) noexcept
{
    std::size_t length = text.size();
    for (const Char c : text) {
        length += EscapeGrowth(c);
    }
    return length;
}

template <typename Char> Char *EscapeIntoImpl(std::basic_string_view<Char> text, Char *out) noexcept
{
    const Char *p = text.data();
    const Char *const end = p + text.size();
    while (p != end) {
        const Char *special = FindNextToEscape(p, end);
        out = PutRun(out, p, static_cast<std::size_t>(special - p));
        if (special == end) {
            break;
        }
        switch (*special) {
        case '&':
            out = PutEntity(out, AmpEntity);
            break;
        case '\'':
            out = PutEntity(out, AposEntity);
            break;
        case '"':
            out = PutEntity(out, QuotEntity);
            break;
        case '<':
            out = PutEntity(out, LtEntity);
            break;
        default: // '>', the only other code unit FindNextToEscape stops at
            out = PutEntity(out, GtEntity);
            break;
        }
        p = special + 1;
    }
    return out;
}

// Whether [p, end) starts with the ASCII text name.
template <typename Char>
bool StartsWith(const Char *p, const Char *end, std::string_view name) noexcept
{
    if (static_cast<std::size_t>(end - p) < name.size()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (p[i] != static_cast<Char>(name[i])) {
            return false;
        }
    }
    return true;
}

// A reference recognised at an '&': the character it stands for and its length in code units.
// length is 0 when no reference starts there.
struct Reference
{
    char character = 0;
    std::size_t length = 0;
};

// Recognises one of the five references at amp, which points at an '&' before end. The
// comparison is exact and case-sensitive; anything else (numeric references, other names, a
// missing ';') is not a reference here.
template <typename Char> Reference MatchReference(const Char *amp, const Char *end) noexcept
{
    const Char *name = amp + 1;
    if (name == end) {
        return {};
    }
    switch (*name) {
    case 'a':
        if (StartsWith(name, end, "amp;")) {
            return {'&', 5};
        }
        if (StartsWith(name, end, "apos;")) {
            return {'\'', 6};
        }
        break;
    case 'q':
        if (StartsWith(name, end, "quot;")) {
            return {'"', 6};
        }
        break;
    case 'l':
        if (StartsWith(name, end, "lt;")) {
            return {'<', 4};
        }
        break;
    case 'g':
        if (StartsWith(name, end, "gt;")) {
            return {'>', 4};
        }
        break;
    default:
        break;
    }
    return {};
}

// out may be text.data(): the output never gets ahead of the input.
template <typename Char>
Char *UnEscapeIntoImpl(std::basic_string_view<Char> text, Char *out) noexcept
{
    const Char *p = text.data();
    const Char *const end = p + text.size();
    while (p != end) {
        const Char *amp = FindNextAmpersand(p, end);
        out = PutRun(out, p, static_cast<std::size_t>(amp - p));
        if (amp == end) {
            break;
        }
        const Reference ref = MatchReference(amp, end);
        if (ref.length != 0) {
            *out++ = static_cast<Char>(ref.character);
            p = amp + ref.length;
        } else {
            *out++ = *amp;
            p = amp + 1;
        }
    }
    return out;
}

template <typename Char> std::basic_string<Char> EscapeStringImpl(std::basic_string_view<Char> text)
{
    const std::size_t length = EscapedLengthImpl(text);
    if (length == text.size()) {
        return std::basic_string<Char>(text);
    }
    std::basic_string<Char> result(length, Char());
    EscapeIntoImpl(text, result.data());
    return result;
}

template <typename Char>
std::basic_string<Char> UnEscapeStringImpl(std::basic_string_view<Char> text)
{
    // The result is never longer than the text: size the buffer once, then shorten it, which
    // never reallocates.
    std::basic_string<Char> result(text.size(), Char());
    const Char *end = UnEscapeIntoImpl(text, result.data());
    result.resize(static_cast<std::size_t>(end - result.data()));
    return result;
}

} // namespace

std::string EscapeString(std::string_view text)
{
    return EscapeStringImpl(text);
}
std::u16string EscapeString(std::u16string_view text)
{
    return EscapeStringImpl(text);
}
std::string UnEscapeString(std::string_view text)
{
    return UnEscapeStringImpl(text);
}
std::u16string UnEscapeString(std::u16string_view text)
{
    return UnEscapeStringImpl(text);
}

std::size_t EscapedLength(std::string_view text) noexcept
{
    return EscapedLengthImpl(text);
}
std::size_t EscapedLength(std::u16string_view text) noexcept
{
    return EscapedLengthImpl(text);
}

char *EscapeInto(std::string_view text, char *out) noexcept
{
    return EscapeIntoImpl(text, out);
}
char16_t *EscapeInto(std::u16string_view text, char16_t *out) noexcept
{
    return EscapeIntoImpl(text, out);
}

char *UnEscapeInto(std::string_view text, char *out) noexcept
{
    return UnEscapeIntoImpl(text, out);
}
char16_t *UnEscapeInto(std::u16string_view text, char16_t *out) noexcept
{
    return UnEscapeIntoImpl(text, out);
}
