#pragma once

// The block loops that the SSE2 and AVX2 paths share, and the pieces the AVX-512 path's own
// loops use too (the entity slots, the bound for sparse blocks), written once over an Ops type
// that a path supplies for its own instruction set and code unit:
//
//   using Char = char or char16_t;
//   static constexpr std::size_t Width;          // code units a block holds, at most 64
//   static constexpr unsigned UnitBits;          // bits of a mask for each unit: 1, or 4
//   static std::uint64_t EscapeMask(const Char *); // bit i: unit i of the block needs escaping
//   static std::uint64_t AmpMask(const Char *);    // bit i: unit i of the block is '&'
//   static void Copy(Char *out, const Char *);     // copies one whole block
//   static bool BelowByteLimit(const char16_t *);  // UTF-16 only: every unit of the block < 256
//   static Char *ExpandDense(const Char *, Char *); // optional: escapes a dense block its own way
//   static std::uint64_t UnEscapeAtOnce(const Char *, std::uint64_t carried, Char *&out);
//                                                  // optional: unescapes a block without a
//                                                  // branch per reference (UnEscapeBlocks)
//
// With UnitBits 4 (NEON, whose comparisons narrow to four bits a unit), unit i is bit 4i + 3
// and the other bits are clear.
//
// A block is read and written as a whole; only the bits of the masks decide what is kept.
// The loops stop while at least two blocks remain, so that every whole-block load, store and
// reference lookahead stays inside the caller's text and output, and return where they
// stopped: the scalar path finishes the rest.
//
// This header is included by each path's own file, compiled for that path's instruction set.
// Everything in it has internal linkage, so that no function compiled for one instruction set
// can be picked by the linker for another.

#include "ConversionKernels.h"
#include "EntityTables.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

template <typename T> T LoadWord(const void *p) noexcept
{
    T word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

inline unsigned LowestBit(std::uint64_t mask) noexcept
{
    return static_cast<unsigned>(__builtin_ctzll(mask));
}

// The first unit of a block whose bit is set in mask (not 0).
template <typename Ops> std::size_t LowestUnit(std::uint64_t mask) noexcept
{
    return LowestBit(mask) / Ops::UnitBits;
}

// The same, or Width where mask is 0: a bit above the block's mask when there is room for one,
// else the full count of 64 zeros that std::countr_zero gives.
template <typename Ops> std::size_t LowestUnitOrEnd(std::uint64_t mask) noexcept
{
    constexpr std::size_t Bits = Ops::Width * Ops::UnitBits;
    static_assert(Bits <= 64);
    if constexpr (Bits < 64) {
        return LowestBit(mask | (std::uint64_t{1} << Bits)) / Ops::UnitBits;
    } else {
        return static_cast<std::size_t>(std::countr_zero(mask)) / Ops::UnitBits;
    }
}

inline unsigned CountBits(std::uint64_t mask) noexcept
{
#if defined(__x86_64__) && !defined(__POPCNT__)
    // The baseline has no popcnt instruction, and the library's function is a call per block.
    mask -= (mask >> 1) & 0x5555555555555555u;
    mask = (mask & 0x3333333333333333u) + ((mask >> 2) & 0x3333333333333333u);
    mask = (mask + (mask >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<unsigned>((mask * 0x0101010101010101u) >> 56);
#else
    return static_cast<unsigned>(__builtin_popcountll(mask));
#endif
}

// Writes the entity of c as a whole slot and returns the end of the entity, or returns out
// when present is 0 (all bits set otherwise); the slot's unused tail is overwritten by what
// follows. Only the low byte of c indexes the tables: a special unit is below 64, and the
// slot of any other is written over.
inline char *PutEntitySlot(char *out, char c, std::size_t present) noexcept
{
    // One load gives both the text and, in its top byte, the length.
    const std::uint64_t slot = EntityTables::ByteSlots[static_cast<unsigned char>(c)];
    std::memcpy(out, &slot, sizeof slot);
    return out + ((slot >> 56) & present);
}

inline char16_t *PutEntitySlot(char16_t *out, char16_t c, std::size_t present) noexcept
{
    const auto index = static_cast<unsigned char>(c);
    std::memcpy(out, EntityTables::WideReplacements[index].data(),
                EntityTables::EntitySlot * sizeof(char16_t));
    return out + (EntityTables::Replacements[index].length & present);
}

struct Match
{
    std::size_t length;
    char character;
};

// The reference at amp (an '&' with at least 8 readable code units from it), or a length of 1
// and '&' itself when none of the five starts there. No branch depends on the text.
inline Match MatchAt(const char *amp) noexcept
{
    const auto word = LoadWord<std::uint64_t>(amp);
    const EntityTables::ReferencePattern &p = EntityTables::BytePatterns[EntityTables::ReferenceKey(
        static_cast<unsigned>(word >> 8), static_cast<unsigned>(word >> 16))];
    const bool hit = (word & p.lowMask) == p.low;
    return {hit ? p.length : std::size_t{1}, hit ? p.character : '&'};
}

inline Match MatchAt(const char16_t *amp) noexcept
{
    const auto low = LoadWord<std::uint64_t>(amp);
    const std::uint64_t high = LoadWord<std::uint32_t>(amp + 4);
    const EntityTables::ReferencePattern &p = EntityTables::WidePatterns[EntityTables::ReferenceKey(
        static_cast<unsigned>(low >> 16), static_cast<unsigned>(low >> 32))];
    const bool hit = ((low & p.lowMask) == p.low) & ((high & p.highMask) == p.high);
    return {hit ? p.length : std::size_t{1}, hit ? p.character : '&'};
}

// Escapes the block at p one unit at a time without a branch on the text: every unit stores a
// whole slot (itself, or its entity) and the output moves on by the slot's real length. For
// blocks dense in special units, where finding them one by one costs more. Unrolled: a loop of
// a few dozen turns ends in a mispredicted branch on many processors.
template <std::size_t Width> char *ExpandBlock(const char *p, char *out) noexcept
{
#pragma GCC unroll 64
    for (std::size_t i = 0; i < Width; ++i) {
        const std::uint64_t slot = EntityTables::ByteSlots[static_cast<unsigned char>(p[i])];
        std::memcpy(out, &slot, sizeof slot);
        out += slot >> 56;
    }
    return out;
}

template <std::size_t Width> char16_t *ExpandBlock(const char16_t *p, char16_t *out) noexcept
{
#pragma GCC unroll 64
    for (std::size_t i = 0; i < Width; ++i) {
        const unsigned unit = p[i];
        // A unit from 256 up takes the slot of NUL, which stays itself, and its first unit is
        // then put right; the arithmetic keeps the compiler from branching on the text.
        const unsigned index = unit & (static_cast<unsigned>((unit >> 8) != 0) - 1u);
        std::memcpy(out, EntityTables::WideReplacements[index].data(),
                    EntityTables::EntitySlot * sizeof(char16_t));
        out[0] = static_cast<char16_t>(unit + EntityTables::FirstUnitCorrection[index]);
        out += EntityTables::Replacements[index].length;
    }
    return out;
}

// The same for a block of UTF-16 units all below 256, the common case, where each unit's low
// byte indexes the slots directly and the slot itself gives the length.
template <std::size_t Width> char16_t *ExpandByteBlock(const char16_t *p, char16_t *out) noexcept
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(p);
#pragma GCC unroll 64
    for (std::size_t i = 0; i < Width; ++i) {
        const auto &slot = EntityTables::WideSlots[bytes[2 * i]]; // the low byte, little-endian
        std::memcpy(out, slot.data(), EntityTables::EntitySlot * sizeof(char16_t));
        out += slot[EntityTables::EntitySlot - 1];
    }
    return out;
}

// Blocks with up to SparseBlock special units, nearly all of them in ordinary text, take one
// path without a branch on the text: which blocks hold none, one or two follows no pattern a
// predictor could learn, and a branch that fails on so many blocks costs more than the copies it
// saves. Blocks with more than DenseBlock go through ExpandBlock; those between copy the runs
// between their special units one by one.
constexpr unsigned SparseBlock = 2;
template <typename Ops> constexpr unsigned DenseBlock = Ops::Width / 8;

// Escapes whole blocks from p on; returns the end of the output and leaves p where it stopped.
template <typename Ops>
typename Ops::Char *EscapeBlocks(const typename Ops::Char *&p, const typename Ops::Char *end,
                                 typename Ops::Char *out) noexcept
{
    using Char = typename Ops::Char;
    constexpr std::size_t W = Ops::Width;
    static_assert(DenseBlock<Ops> >= SparseBlock);
    while (static_cast<std::size_t>(end - p) >= 2 * W) {
        std::uint64_t mask = Ops::EscapeMask(p);
        // At most SparseBlock special units: none left once that many lowest bits are cleared,
        // a few operations where a count without popcnt (the SSE2 baseline) takes a dozen.
        std::uint64_t beyondSparse = mask;
        for (unsigned k = 0; k < SparseBlock; ++k)
            beyondSparse &= beyondSparse - 1;
        if (beyondSparse == 0) {
            // The runs and the entities in turn: the block from where the last special unit
            // ended is copied whole (only the run up to the next is kept), then the entity. A
            // missing special unit sits at the block's end (p[W], still inside the text) with
            // an empty entity, and its slot lies where the last copy goes.
            std::size_t from = 0; // where in the block the next run starts
            Ops::Copy(out, p);
            for (unsigned k = 0; k < SparseBlock; ++k) {
                const std::size_t at = LowestUnitOrEnd<Ops>(mask);
                const std::size_t present = 0 - static_cast<std::size_t>(at < W);
                out = PutEntitySlot(out + (at - from), p[at], present);
                from = at + (present & 1);
                Ops::Copy(out, p + from);
                mask &= mask - 1;
            }
            out += W - from;
            p += W;
            continue;
        }
        if (CountBits(mask) > DenseBlock<Ops>) {
            if constexpr (requires { Ops::ExpandDense(p, out); }) {
                out = Ops::ExpandDense(p, out);
            } else if constexpr (sizeof(Char) == 2) {
                out = Ops::BelowByteLimit(p) ? ExpandByteBlock<W>(p, out) : ExpandBlock<W>(p, out);
            } else {
                out = ExpandBlock<W>(p, out);
            }
            p += W;
            continue;
        }
        // Each special unit: copy the block from where the last one ended (only the run up to
        // the special is kept), then its entity.
        const Char *const block = p;
        do {
            const Char *const special = block + LowestUnit<Ops>(mask);
            Ops::Copy(out, p);
            out = PutEntitySlot(out + (special - p), *special, ~std::size_t{0});
            p = special + 1;
            mask &= mask - 1;
        } while (mask != 0);
        Ops::Copy(out, p);
        out += (block + W) - p;
        p = block + W;
    }
    return out;
}

// Copies the count units at from to out, where out may lie below from in the same text
// (unescaping in place). A whole block is copied whenever that cannot overwrite input not yet
// read; otherwise (the first few references of an in-place conversion) only the run moves.
//
// Once the output lies a whole block behind the input, or elsewhere, it stays so (references
// only shrink): the loops then take Careful = false, and every copy is a whole block.
template <typename Ops> bool Overlaps(const typename Ops::Char *out, const typename Ops::Char *from)
{
    const std::uintptr_t gap =
        reinterpret_cast<std::uintptr_t>(from) - reinterpret_cast<std::uintptr_t>(out);
    return gap < Ops::Width * sizeof(typename Ops::Char);
}

template <typename Ops, bool Careful = true>
void CopyRun(typename Ops::Char *out, const typename Ops::Char *from, std::size_t count) noexcept
{
    using Char = typename Ops::Char;
    const std::uintptr_t gap =
        reinterpret_cast<std::uintptr_t>(from) - reinterpret_cast<std::uintptr_t>(out);
    if (!Careful || gap >= Ops::Width * sizeof(Char)) {
        Ops::Copy(out, from);
    } else if (gap != 0) {
        std::memmove(out, from, count * sizeof(Char));
    }
}

// Unescapes the block at p, whose '&'s are the bits of mask (at least one); returns the end of
// the output and leaves p at the end of the block or of the reference that crosses it.
template <typename Ops, bool Careful>
typename Ops::Char *UnEscapeBlock(const typename Ops::Char *&p, std::uint64_t mask,
                                  typename Ops::Char *out) noexcept
{
    using Char = typename Ops::Char;
    const Char *const block = p;
    do {
        const Char *const amp = block + LowestUnit<Ops>(mask);
        CopyRun<Ops, Careful>(out, p, static_cast<std::size_t>(amp - p));
        out += amp - p;
        const Match match = MatchAt(amp);
        *out++ = static_cast<Char>(match.character);
        p = amp + match.length;
        // No reference holds a second '&', so the next '&' of the block always lies past this
        // one's end: finding it does not wait for the match.
        mask &= mask - 1;
    } while (mask != 0);
    const Char *const blockEnd = block + Ops::Width;
    if (p < blockEnd) {
        CopyRun<Ops, Careful>(out, p, static_cast<std::size_t>(blockEnd - p));
        out += blockEnd - p;
        p = blockEnd;
    }
    return out;
}

// Whether the path unescapes a whole block at once (Ops::UnEscapeAtOnce: finds every reference
// that starts in the block at p, stores the units that stay, with the carried units at its
// start dropped as well, and returns the units dropped past its end).
template <typename Ops>
constexpr bool UnEscapesAtOnce = requires(const typename Ops::Char *p, std::uint64_t carried,
                                          typename Ops::Char *out)
{
    Ops::UnEscapeAtOnce(p, carried, out);
};

// Unescapes whole blocks from p on; returns the end of the output and leaves p where it
// stopped. A reference that starts in a block may end in the next: the next block then starts
// after it. Where the path unescapes blocks at once, a block with more than one '&' goes that
// way and the next block follows it at a fixed step, so that where it starts never waits for
// what this one held; a reference that crosses the end is carried into the next block as units
// it drops. Each block and the five units after it are read before anything of it is written,
// and the output never runs ahead of the input, so the output may be the text itself
// (unescaping in place).
template <typename Ops>
typename Ops::Char *UnEscapeBlocks(const typename Ops::Char *&p, const typename Ops::Char *end,
                                   typename Ops::Char *out) noexcept
{
    constexpr std::size_t W = Ops::Width;
    static_assert(W >= EntityTables::EntitySlot, "the reference lookahead must stay in the text");
    std::uint64_t carried = 0; // never set on a path without UnEscapeAtOnce
    while (static_cast<std::size_t>(end - p) >= 2 * W) {
        const std::uint64_t mask = Ops::AmpMask(p);
        if ((mask | carried) == 0) {
            CopyRun<Ops>(out, p, W);
            out += W;
        } else if (!UnEscapesAtOnce<Ops> || (carried == 0 && (mask & (mask - 1)) == 0)) {
            // One '&', the common case of ordinary text, costs less with its run and reference.
            out = Overlaps<Ops>(out, p) ? UnEscapeBlock<Ops, true>(p, mask, out)
                                        : UnEscapeBlock<Ops, false>(p, mask, out);
            continue;
        } else if constexpr (UnEscapesAtOnce<Ops>) {
            carried = Ops::UnEscapeAtOnce(p, carried, out);
        }
        p += W;
    }
    // The units of the last reference past the last block are dropped.
    p += 64 - std::countl_zero(carried);
    return out;
}

// A path's whole routines: its block loops, then the scalar path for the last blocks.
template <typename Ops>
typename Ops::Char *Escape(const typename Ops::Char *p, const typename Ops::Char *end,
                           typename Ops::Char *out) noexcept
{
    out = EscapeBlocks<Ops>(p, end, out);
    if constexpr (sizeof(typename Ops::Char) == 1) {
        return ScalarKernels.escape8(p, end, out);
    } else {
        return ScalarKernels.escape16(p, end, out);
    }
}

template <typename Ops>
typename Ops::Char *UnEscape(const typename Ops::Char *p, const typename Ops::Char *end,
                             typename Ops::Char *out) noexcept
{
    out = UnEscapeBlocks<Ops>(p, end, out);
    if constexpr (sizeof(typename Ops::Char) == 1) {
        return ScalarKernels.unescape8(p, end, out);
    } else {
        return ScalarKernels.unescape16(p, end, out);
    }
}

} // namespace
