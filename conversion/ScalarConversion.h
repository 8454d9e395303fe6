#pragma once

// The portable conversion, one code unit at a time, as templates over the code unit: the
// scalar path (ScalarPath.cpp) instantiates them for char and char16_t, and the UTF-32 routines
// (Utf32Conversion.cpp) for char32_t where a text has units beyond 16 bits.
//
// Escaping is a mapping of single code units: none of the five characters occurs inside an
// entity it is replaced by, so each code unit is either copied or replaced by its entity.
//
// Unescaping looks at each '&' and checks whether one of the five entity names follows. A name
// starts with '&', ends with ';' and holds neither inside, so two matches can never overlap,
// and a character produced by unescaping can never be part of another reference: "&amp;lt;"
// gives "&lt;" and stays so. Scanning resumes after each reference it replaces.
//
// Only files compiled for the baseline instruction set include it: a template instantiated in
// two files is kept once, from either.

#include "EntityTables.h"

#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <string>
#include <type_traits>

namespace Scalar {

using EntityTables::Replacements;

// Code units beyond the table are never escaped.
template <typename Char> constexpr std::uint8_t EscapeGrowth(Char c) noexcept
{
    const auto u = static_cast<std::make_unsigned_t<Char>>(c);
    return u < Replacements.size() ? EntityTables::Growth(static_cast<unsigned char>(u)) : 0;
}

// Copies a run of code units that need no change and returns the end of the copy. A move, not
// a copy, so that unescaping can work in place.
template <typename Char> Char *PutRun(Char *out, const Char *first, std::size_t count) noexcept
{
    std::char_traits<Char>::move(out, first, count);
    return out + count;
}

// Writes the entity of a code unit that escaping replaces and returns the end of it.
template <typename Char> Char *PutEntity(Char *out, Char c) noexcept
{
    const EntityTables::Replacement &r = Replacements[static_cast<unsigned char>(c)];
    for (std::size_t i = 0; i < r.length; ++i) {
        out[i] = static_cast<Char>(r.text[i]);
    }
    return out + r.length;
}

// The first code unit in [first, last) that escaping replaces, or last.
template <typename Char> const Char *FindNextToEscape(const Char *first, const Char *last) noexcept
{
    while (first != last && EscapeGrowth(*first) == 0) {
        ++first;
    }
    return first;
}

// The first code unit in [first, last) that equals unit, or last: memchr for char, and for
// char32_t the C library's wmemchr where wchar_t is a 32-bit unit (vectorised in glibc).
template <typename Char> const Char *Find(const Char *first, const Char *last, Char unit) noexcept
{
    const auto count = static_cast<std::size_t>(last - first);
    if constexpr (std::is_same_v<Char, char32_t> && sizeof(wchar_t) == sizeof(char32_t)) {
        const wchar_t *hit = std::wmemchr(reinterpret_cast<const wchar_t *>(first),
                                          static_cast<wchar_t>(unit), count);
        return hit ? reinterpret_cast<const Char *>(hit) : last;
    } else {
        const Char *hit = std::char_traits<Char>::find(first, count, unit);
        return hit ? hit : last;
    }
}

// The first '&' in [first, last), or last.
template <typename Char> const Char *FindNextAmpersand(const Char *first, const Char *last) noexcept
{
    return Find(first, last, static_cast<Char>('&'));
}

template <typename Char> std::size_t EscapedLength(const Char *first, const Char *last) noexcept
{
    std::size_t length = static_cast<std::size_t>(last - first);
    for (; first != last; ++first) {
        length += EscapeGrowth(*first);
    }
    return length;
}

template <typename Char> Char *Escape(const Char *p, const Char *end, Char *out) noexcept
{
    while (p != end) {
        const Char *special = FindNextToEscape(p, end);
        out = PutRun(out, p, static_cast<std::size_t>(special - p));
        if (special == end) {
            break;
        }
        out = PutEntity(out, *special);
        p = special + 1;
    }
    return out;
}

// The length of the reference at amp, which points at an '&' before end, or 0 when none of the
// five starts there. The comparison is exact and case-sensitive; anything else (numeric
// references, other names, a missing ';') is not a reference here.
template <typename Char>
const EntityTables::ReferenceName *MatchReference(const Char *amp, const Char *end) noexcept
{
    if (end - amp < 3) {
        return nullptr;
    }
    const auto first = static_cast<std::make_unsigned_t<Char>>(amp[1]);
    const auto second = static_cast<std::make_unsigned_t<Char>>(amp[2]);
    const EntityTables::ReferenceName &name =
        EntityTables::ReferenceNames[EntityTables::ReferenceKey(first, second)];
    if (name.text.empty() || static_cast<std::size_t>(end - amp) < name.text.size()) {
        return nullptr;
    }
    for (std::size_t i = 1; i < name.text.size(); ++i) {
        if (amp[i] != static_cast<Char>(name.text[i])) {
            return nullptr;
        }
    }
    return &name;
}

// out may be p: the output never gets ahead of the input.
template <typename Char> Char *UnEscape(const Char *p, const Char *end, Char *out) noexcept
{
    while (p != end) {
        const Char *amp = FindNextAmpersand(p, end);
        out = PutRun(out, p, static_cast<std::size_t>(amp - p));
        if (amp == end) {
            break;
        }
        if (const EntityTables::ReferenceName *name = MatchReference(amp, end)) {
            *out++ = static_cast<Char>(name->character);
            p = amp + name->text.size();
        } else {
            *out++ = *amp;
            p = amp + 1;
        }
    }
    return out;
}

template <typename Char> std::size_t UnEscapedLength(const Char *p, const Char *end) noexcept
{
    std::size_t length = static_cast<std::size_t>(end - p);
    while ((p = FindNextAmpersand(p, end)) != end) {
        if (const EntityTables::ReferenceName *name = MatchReference(p, end)) {
            length -= name->text.size() - 1;
            p += name->text.size();
        } else {
            ++p;
        }
    }
    return length;
}

} // namespace Scalar
