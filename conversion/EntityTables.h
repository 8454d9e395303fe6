#pragma once

// The constant tables every conversion path shares: which code units escaping replaces, the
// entities it writes, and the references unescaping recognises. Plain data, so that each path
// (compiled for its own instruction set) can use them without sharing any code.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace EntityTables {

// The entity each of the five characters becomes.
inline constexpr std::string_view AmpEntity = "&amp;";
inline constexpr std::string_view AposEntity = "&apos;";
inline constexpr std::string_view QuotEntity = "&quot;";
inline constexpr std::string_view LtEntity = "&lt;";
inline constexpr std::string_view GtEntity = "&gt;";

// The longest entity fits in this many code units; the fast paths store entities as whole
// blocks of this size and advance by the entity's real length.
inline constexpr std::size_t EntitySlot = 8;

// What escaping does with one code unit value below 256: the text it writes (the unit itself
// for the units it leaves alone) and that text's length.
struct Replacement
{
    std::array<char, EntitySlot> text{};
    std::uint8_t length = 1;
};

constexpr std::string_view EntityFor(unsigned char c)
{
    switch (c) {
    case '&':
        return AmpEntity;
    case '\'':
        return AposEntity;
    case '"':
        return QuotEntity;
    case '<':
        return LtEntity;
    case '>':
        return GtEntity;
    default:
        return {};
    }
}

constexpr std::array<Replacement, 256> MakeReplacements()
{
    std::array<Replacement, 256> table{};
    for (std::size_t c = 0; c < table.size(); ++c) {
        const std::string_view entity = EntityFor(static_cast<unsigned char>(c));
        if (entity.empty()) {
            table[c].text[0] = static_cast<char>(c);
            table[c].length = 1;
        } else {
            for (std::size_t i = 0; i < entity.size(); ++i) {
                table[c].text[i] = entity[i];
            }
            table[c].length = static_cast<std::uint8_t>(entity.size());
        }
    }
    return table;
}

// Indexed by code unit value; code units from 256 up are never replaced.
inline constexpr std::array<Replacement, 256> Replacements = MakeReplacements();

// How many code units longer escaping makes a code unit below 256: 0 for one left alone.
constexpr std::uint8_t Growth(unsigned char c)
{
    return static_cast<std::uint8_t>(Replacements[c].length - 1);
}

// The five references unescaping recognises, found in constant time from the two code units
// after the '&': the low four bits of their exclusive or differ for all five names
// (a^m, a^p, q^u, l^t, g^t), so one table lookup picks the only name that can match, and one
// masked comparison of the next code units decides.
struct ReferenceName
{
    std::string_view text; // "&lt;" and so on, empty for a slot no name maps to
    char character = '&';
};

constexpr unsigned ReferenceKey(unsigned first, unsigned second)
{
    return (first ^ second) & 15u;
}

constexpr std::array<ReferenceName, 16> MakeReferenceNames()
{
    std::array<ReferenceName, 16> table{};
    const std::array<ReferenceName, 5> names{{
        {AmpEntity, '&'},
        {AposEntity, '\''},
        {QuotEntity, '"'},
        {LtEntity, '<'},
        {GtEntity, '>'},
    }};
    for (const ReferenceName &name : names) {
        table[ReferenceKey(static_cast<unsigned char>(name.text[1]),
                           static_cast<unsigned char>(name.text[2]))] = name;
    }
    return table;
}

inline constexpr std::array<ReferenceName, 16> ReferenceNames = MakeReferenceNames();

constexpr bool KeysAreDistinct()
{
    int named = 0;
    for (const ReferenceName &name : ReferenceNames) {
        named += name.text.empty() ? 0 : 1;
    }
    return named == 5;
}
static_assert(KeysAreDistinct(), "two reference names share a lookup slot");

// The longest reference, in code units: how far a fast path may read past an '&'.
inline constexpr std::size_t LongestReference = 6;

// The replacement of each byte as one little-endian word for the fast paths: the text in the
// low bytes, its length in the top byte (no entity needs more than seven).
constexpr std::array<std::uint64_t, 256> MakeByteSlots()
{
    std::array<std::uint64_t, 256> table{};
    for (std::size_t c = 0; c < table.size(); ++c) {
        std::uint64_t word = std::uint64_t{Replacements[c].length} << 56;
        for (std::size_t i = 0; i < Replacements[c].length; ++i) {
            word |= std::uint64_t{static_cast<unsigned char>(Replacements[c].text[i])} << (8 * i);
        }
        table[c] = word;
    }
    return table;
}

inline constexpr std::array<std::uint64_t, 256> ByteSlots = MakeByteSlots();

// The same replacements as UTF-16 code units, for the UTF-16 fast paths.
constexpr std::array<std::array<char16_t, EntitySlot>, 256> MakeWideReplacements()
{
    std::array<std::array<char16_t, EntitySlot>, 256> table{};
    for (std::size_t c = 0; c < table.size(); ++c) {
        for (std::size_t i = 0; i < EntitySlot; ++i) {
            table[c][i] = static_cast<unsigned char>(Replacements[c].text[i]);
        }
    }
    return table;
}

inline constexpr std::array<std::array<char16_t, EntitySlot>, 256> WideReplacements =
    MakeWideReplacements();

// The same as whole slots for code units below 256, with the length of the replacement in the
// slot's last unit (no entity needs more than seven), so that one table gives both.
constexpr std::array<std::array<char16_t, EntitySlot>, 256> MakeWideSlots()
{
    std::array<std::array<char16_t, EntitySlot>, 256> table = MakeWideReplacements();
    for (std::size_t c = 0; c < table.size(); ++c) {
        table[c][EntitySlot - 1] = Replacements[c].length;
    }
    return table;
}

alignas(16) inline constexpr std::array<std::array<char16_t, EntitySlot>, 256> WideSlots =
    MakeWideSlots();

// What to add (modulo 2^16) to a code unit below 256 to get the first unit of its replacement:
// '&' minus the unit for the five characters, 0 for the others.
constexpr std::array<char16_t, 256> MakeFirstUnitCorrections()
{
    std::array<char16_t, 256> table{};
    for (std::size_t c = 0; c < table.size(); ++c) {
        table[c] = static_cast<char16_t>(static_cast<unsigned char>(Replacements[c].text[0]) - c);
    }
    return table;
}

inline constexpr std::array<char16_t, 256> FirstUnitCorrection = MakeFirstUnitCorrections();

// The reference names as words to compare with the code units after an '&' loaded as integers
// (little-endian, as on every processor the fast paths run on): the code units of a name
// masked out of the loaded words equal the pattern exactly when the name is there. A slot no
// name maps to has a mask of 0 and a pattern of 1, which nothing equals.
struct ReferencePattern
{
    std::uint64_t low = 1; // the first 8 bytes: 8 bytes of UTF-8, or 4 UTF-16 code units
    std::uint64_t lowMask = 0;
    std::uint64_t high = 0; // UTF-16 only: code units 4 and 5
    std::uint64_t highMask = 0;
    std::uint8_t length = 1; // 1 where nothing matches: the '&' stays
    char character = '&';
};

template <typename Char> constexpr std::array<ReferencePattern, 16> MakeReferencePatterns()
{
    constexpr unsigned UnitBits = sizeof(Char) * 8;
    constexpr unsigned LowUnits = 8 / sizeof(Char);
    std::array<ReferencePattern, 16> table{};
    for (std::size_t key = 0; key < table.size(); ++key) {
        const ReferenceName &name = ReferenceNames[key];
        if (name.text.empty()) {
            continue;
        }
        ReferencePattern pattern{
            0, 0, 0, 0, static_cast<std::uint8_t>(name.text.size()), name.character};
        for (std::size_t i = 0; i < name.text.size(); ++i) {
            const std::uint64_t unit = static_cast<unsigned char>(name.text[i]);
            const std::uint64_t ones = (std::uint64_t{1} << UnitBits) - 1;
            if (i < LowUnits) {
                pattern.low |= unit << (UnitBits * i);
                pattern.lowMask |= ones << (UnitBits * i);
            } else {
                pattern.high |= unit << (UnitBits * (i - LowUnits));
                pattern.highMask |= ones << (UnitBits * (i - LowUnits));
            }
        }
        table[key] = pattern;
    }
    return table;
}

inline constexpr std::array<ReferencePattern, 16> BytePatterns = MakeReferencePatterns<char>();
inline constexpr std::array<ReferencePattern, 16> WidePatterns = MakeReferencePatterns<char16_t>();

} // namespace EntityTables
