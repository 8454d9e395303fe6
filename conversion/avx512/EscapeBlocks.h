#pragma once

// The AVX-512 escaping loop, over blocks of 64 bytes or of 32 UTF-16 units: most blocks copy the
// runs between their few special units whole, without a branch on the text; dense blocks are
// spread out and squeezed together again by permutations and vpcompress.
//
// Included only by files compiled for AVX-512 (F, BW, VL, VBMI, VBMI2); everything here has
// internal linkage, so that none of it can be picked by the linker for code compiled for
// another instruction set.

#include "avx512/Lanes.h"
#include "BlockConversion.h"
#include "EntityTables.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Escaping without a branch on the text. Each group of code units is spread out to eight
// slots a unit (no entity is longer), the slots are filled with the unit itself or its entity
// by table lookups, and vpcompress squeezes out the unused slots: 8 bytes or 4 UTF-16 units
// become one register of slots and one store.

// The five characters get codes 8, 16, ... 40 (all five are below 64); code + slot indexes the
// entity table, whose used slots are never 0. Code 0, every other unit, has no entity and keeps
// only its first slot, which gets the unit.
template <typename Unit> struct ExpandTables
{
    static constexpr unsigned Lanes = 64 / sizeof(Unit);
    alignas(64) Unit code[64]{};     // by unit value below 64
    alignas(64) Unit text[64]{};     // by code + slot: the entity's units
    alignas(64) Unit first[Lanes]{}; // by lane: all ones in the first slot of each unit
    alignas(64) Unit unit[Lanes]{};  // by lane: which unit of the group the slot belongs to
    alignas(64) Unit slot[Lanes]{};  // by lane: which of its unit's slots it is
};

template <typename Unit> constexpr ExpandTables<Unit> MakeExpandTables()
{
    ExpandTables<Unit> t{};
    constexpr std::string_view specials = "&'\"<>";
    constexpr Unit ones = static_cast<Unit>(~Unit{0});
    for (std::size_t i = 0; i < specials.size(); ++i) {
        const auto c = static_cast<unsigned char>(specials[i]);
        const auto code = static_cast<unsigned>(8 * (i + 1));
        const EntityTables::Replacement &r = EntityTables::Replacements[c];
        t.code[c] = static_cast<Unit>(code);
        for (unsigned k = 0; k < 8; ++k) {
            t.text[code + k] = static_cast<unsigned char>(r.text[k]);
        }
    }
    for (unsigned j = 0; j < t.Lanes; ++j) {
        t.unit[j] = static_cast<Unit>(j / 8);
        t.slot[j] = static_cast<Unit>(j % 8);
        t.first[j] = j % 8 == 0 ? ones : Unit{0};
    }
    return t;
}

// vpermb over all 64 lanes. (GCC 12's _mm512_permutexvar_epi8 trips its own
// uninitialised-variable warning; the zero-masking form is the same instruction.)
__m512i PermuteBytes(__m512i index, __m512i table) noexcept
{
    return _mm512_maskz_permutexvar_epi8(~std::uint64_t{0}, index, table);
}

struct ByteExpand
{
    using Lanes = ByteLanes;
    using Mask = std::uint64_t;
    using Table = __m512i;
    static constexpr ExpandTables<std::uint8_t> Tables = MakeExpandTables<std::uint8_t>();
    static Table Load(const std::uint8_t (&t)[64]) noexcept { return _mm512_load_si512(t); }
    static __m512i Look(__m512i index, Table table) noexcept { return PermuteBytes(index, table); }
    // The codes of the units below limit (64 in every lane), 0 for the others.
    static __m512i Codes(__m512i x, Table codes, __m512i limit) noexcept
    {
        return _mm512_maskz_permutexvar_epi8(_mm512_cmplt_epu8_mask(x, limit), x, codes);
    }
    static __m512i Pick(__m512i index, __m512i x) noexcept { return PermuteBytes(index, x); }
    static __m512i Add(__m512i a, __m512i b) noexcept { return _mm512_add_epi8(a, b); }
    static __m512i Units(unsigned n) noexcept { return _mm512_set1_epi8(static_cast<char>(n)); }
    static Mask NonZero(__m512i x) noexcept { return _mm512_test_epi8_mask(x, x); }
    static __m512i Blend(__m512i x, Mask where, __m512i y) noexcept
    {
        return _mm512_mask_mov_epi8(x, where, y);
    }
};

struct WideExpand
{
    using Lanes = WideLanes;
    using Mask = std::uint32_t;
    // A table of 64 UTF-16 units fills two registers.
    struct Table
    {
        __m512i low, high;
    };
    static constexpr ExpandTables<std::uint16_t> Tables = MakeExpandTables<std::uint16_t>();
    static Table Load(const std::uint16_t (&t)[64]) noexcept
    {
        return {_mm512_load_si512(t), _mm512_load_si512(t + 32)};
    }
    static __m512i Look(__m512i index, Table table) noexcept
    {
        return _mm512_permutex2var_epi16(table.low, index, table.high);
    }
    static __m512i Codes(__m512i x, Table codes, __m512i limit) noexcept
    {
        return _mm512_maskz_permutex2var_epi16(_mm512_cmplt_epu16_mask(x, limit), codes.low, x,
                                               codes.high);
    }
    static __m512i Pick(__m512i index, __m512i x) noexcept
    {
        return _mm512_permutexvar_epi16(index, x);
    }
    static __m512i Add(__m512i a, __m512i b) noexcept { return _mm512_add_epi16(a, b); }
    static __m512i Units(unsigned n) noexcept { return _mm512_set1_epi16(static_cast<short>(n)); }
    static Mask NonZero(__m512i x) noexcept { return _mm512_test_epi16_mask(x, x); }
    static __m512i Blend(__m512i x, Mask where, __m512i y) noexcept
    {
        return _mm512_mask_mov_epi16(x, where, y);
    }
};

// A bit above a block's mask, so that looking for a special unit past the last gives W.
template <unsigned W> constexpr std::uint64_t Beyond = W < 64 ? std::uint64_t{1} << W : 0;

// The registers that spreading a block's groups of units needs, loaded once.
template <typename Expand> struct Spreader
{
    using Mask = typename Expand::Mask;
    // The units whose slots fill one register.
    static constexpr unsigned Group = Expand::Lanes::Count / 8;
    typename Expand::Table codeTable = Expand::Load(Expand::Tables.code);
    typename Expand::Table textTable = Expand::Load(Expand::Tables.text);
    __m512i firstSlot = InRegister(_mm512_load_si512(Expand::Tables.first));
    Mask firstSlotMask = Expand::NonZero(firstSlot);
    __m512i firstUnit = _mm512_load_si512(Expand::Tables.unit);
    __m512i slot = _mm512_load_si512(Expand::Tables.slot);
    __m512i step = InRegister(Expand::Units(Group));
    __m512i limit = InRegister(Expand::Units(64));

    __m512i Codes(__m512i x) const noexcept { return Expand::Codes(x, codeTable, limit); }

    // Spreads the first Groups groups of the units x, whose codes are codes, and hands each
    // group's slots and the mask of the slots to keep to put. The special units themselves
    // are cleared, so that their first slot takes just the '&' of their entity; at most 6 of
    // every 8 slots are kept.
    template <unsigned Groups, typename Put>
    void Spread(__m512i x, __m512i codes, Put put) const noexcept
    {
        const __m512i plain = Expand::Blend(x, Expand::NonZero(codes), _mm512_setzero_si512());
        __m512i unit = firstUnit;
        for (unsigned g = 0; g < Groups; ++g) {
            const __m512i entity =
                Expand::Look(Expand::Add(Expand::Pick(unit, codes), slot), textTable);
            // entity | (plain unit & first slot)
            const __m512i text =
                _mm512_ternarylogic_epi64(entity, Expand::Pick(unit, plain), firstSlot, 0xF8);
            put(text, Mask(Expand::NonZero(entity) | firstSlotMask));
            unit = Expand::Add(unit, step);
        }
    }
};

// Spreads a dense block of units of the lanes' own kind: 8 groups, each one register of
// slots squeezed together and stored whole.
template <typename Expand>
typename Expand::Lanes::Char *SpreadBlock(const Spreader<Expand> &spreader, __m512i x,
                                          __m512i codes, typename Expand::Lanes::Char *out) noexcept
{
    using Lanes = typename Expand::Lanes;
    spreader.template Spread<8>(x, codes, [&out](__m512i text, typename Expand::Mask keep) {
        _mm512_storeu_si512(out, Lanes::Compress(keep, text));
        out += Lanes::Count1(keep);
    });
    return out;
}

// The blocks of one kind of code unit, as the escaping loop below sees them: what it finds in
// a block a round ahead (Look) and which of its units are special. Each kind adds how it
// escapes a dense block, one with more than SparseBlock special units (Dense), and how many
// units must remain for a round (Reserve).
template <typename Expand> struct BlockKind
{
    using Char = typename Expand::Lanes::Char;
    static constexpr unsigned W = Expand::Lanes::Count;
    struct Block
    {
        __m512i x, codes;
    };
    Spreader<Expand> spreader;

    Block Look(const Char *p) const noexcept
    {
        const __m512i x = _mm512_loadu_si512(p);
        return {x, spreader.Codes(x)};
    }
    static std::uint64_t Special(const Block &b) noexcept { return Expand::NonZero(b.codes); }
};

struct ByteBlocks : BlockKind<ByteExpand>
{
    // Two blocks, for the copies of the sparse path.
    static constexpr unsigned Reserve = 2 * W;
    char *Dense(const Block &b, char *out) const noexcept
    {
        return SpreadBlock(spreader, b.x, b.codes, out);
    }
};

// A dense block of 32 UTF-16 units that are all below 256 (nearly every dense block of markup)
// is spread as bytes, 8 units a group rather than 4, and each group's squeezed bytes are
// widened back to units. The byte codes are the low bytes of the units' codes, so a dense
// block's special units are found once, a round ahead. (Narrowing by vpermb, which zeroes the
// lanes it leaves out; widening by vpmovzxbw.)
struct WideBlocks : BlockKind<WideExpand>
{
    // Two blocks for the copies of the sparse path; a group of 8 spread as bytes stores up to
    // 64 units, and the last group starts 24 units into the block.
    static constexpr unsigned Reserve = 3 * W;
    Spreader<ByteExpand> narrow;
    __m512i lowBytes = _mm512_load_si512(Widths.lowBytes);
    __m512i widenHigh = WidenHighIndexes();
    __m512i highBytes = InRegister(_mm512_set1_epi16(static_cast<short>(0xFF00)));

    // The low 32 lanes only: the others are zeroed.
    __m512i LowBytes(__m512i x) const noexcept
    {
        return _mm512_maskz_permutexvar_epi8(std::uint64_t{0xFFFFFFFF}, lowBytes, x);
    }
    char16_t *Dense(const Block &b, char16_t *out) const noexcept
    {
        if (_mm512_test_epi16_mask(b.x, highBytes) != 0) {
            return SpreadBlock(spreader, b.x, b.codes, out);
        }
        // The codes are below 64, so their low bytes are the byte codes.
        narrow.Spread<4>(LowBytes(b.x), LowBytes(b.codes), [&](__m512i text, std::uint64_t keep) {
            const __m512i kept = _mm512_maskz_compress_epi8(keep, text);
            const auto count = static_cast<unsigned>(__builtin_popcountll(keep));
            _mm512_storeu_si512(out, WidenLow(kept));
            // More than 32 units from 8 takes at least five special ones: rare even in markup.
            if (count > 32) {
                _mm512_storeu_si512(out + 32, WidenHigh(kept, widenHigh));
            }
            out += count;
        });
        return out;
    }
};

// Escapes the block x at p, which holds up to Slots special units (their mask is special),
// without a branch on the text: runs and entities in turn, where a missing special unit sits
// at the block's end with an empty entity. Each run is copied as a whole register.
template <unsigned Slots, unsigned W, typename Char>
Char *EscapeSparse(const Char *p, __m512i x, std::uint64_t special, Char *out) noexcept
{
    unsigned from = 0; // where in the block the next run starts
    _mm512_storeu_si512(out, x);
    for (unsigned k = 0; k < Slots; ++k) {
        const auto at = static_cast<unsigned>(_tzcnt_u64(special | Beyond<W>));
        // No branch on whether the unit is there: how many a block holds follows no pattern
        // a predictor could learn.
        const std::size_t present = 0 - static_cast<std::size_t>(at < W);
        out = PutEntitySlot(out + (at - from), p[at], present);
        from = at + (present & 1);
        _mm512_storeu_si512(out, _mm512_loadu_si512(p + from));
        special &= special - 1;
    }
    return out + (W - from);
}

// Blocks with more special units than SparseBlock but no more than this take the same path
// with this many slots, which costs less than spreading them; ordinary text has many such blocks.
constexpr unsigned ScatteredBlock = 4;

// Calls nothing between the blocks.
struct NoHook
{
    void operator()(std::size_t) const noexcept {}
};

// Escapes blocks whole blocks from p on and returns the end of the output; hook(i) is called
// before block i. The caller guarantees room: Reserve - W units past the last block can be
// read, and every store stays inside the output (every unit still to read gives at least one
// unit of output, or the output is a buffer of the bound's size).
template <typename Blocks, typename Hook = NoHook>
typename Blocks::Char *EscapeRounds(const typename Blocks::Char *p, std::size_t blocks,
                                    typename Blocks::Char *out, Hook hook = {}) noexcept
{
    constexpr unsigned W = Blocks::W;
    if (blocks == 0) {
        return out;
    }
    const Blocks kind;
    // Each round already looks at the next block and finds its special units, so that the
    // branch on how many a block holds has its answer early, and the one block in seven
    // where the guess fails costs little.
    typename Blocks::Block next = kind.Look(p);
    for (std::size_t i = 0; i < blocks; ++i, p += W) {
        hook(i);
        const typename Blocks::Block block = next;
        const std::uint64_t special = Blocks::Special(block);
        next = kind.Look(p + W);
        const auto count = static_cast<unsigned>(__builtin_popcountll(special));
        if (count <= SparseBlock) {
            out = EscapeSparse<SparseBlock, W>(p, block.x, special, out);
        } else if (count <= ScatteredBlock) {
            out = EscapeSparse<ScatteredBlock, W>(p, block.x, special, out);
        } else {
            out = kind.Dense(block, out);
        }
    }
    return out;
}

// How many whole blocks of [p, end) the round loop may take: while at least Reserve units
// remain at a block's start.
template <typename Blocks>
std::size_t WholeBlocks(const typename Blocks::Char *p, const typename Blocks::Char *end) noexcept
{
    const auto remaining = static_cast<std::size_t>(end - p);
    return remaining < Blocks::Reserve ? 0 : (remaining - Blocks::Reserve) / Blocks::W + 1;
}

} // namespace
