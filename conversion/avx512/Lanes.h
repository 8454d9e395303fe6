#pragma once

// What the AVX-512 files share: a register of code units, described for bytes (64 in a
// register) and for UTF-16 units (32). Included only by files compiled for AVX-512 (F, BW, VL,
// VBMI, VBMI2); everything here has internal linkage, so that none of it can be picked by the
// linker for code compiled for another instruction set.

#include <immintrin.h>

#include <cstdint>

namespace {

// Hides a register's value from the optimiser, so that a constant made before a loop stays in
// its register. GCC otherwise makes some of them again inside the loop, each by a broadcast from
// a general register (two micro-operations), for every block.
inline __m512i InRegister(__m512i x) noexcept
{
    asm("" : "+v"(x));
    return x;
}

struct ByteLanes
{
    using Char = char;
    using Mask = std::uint64_t;
    static constexpr unsigned Count = 64;
    static __m512i Load(const char *p) noexcept { return _mm512_loadu_si512(p); }
    static Mask Equal(__m512i x, char c) noexcept
    {
        return _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8(c));
    }
    static __m512i Splat(char c) noexcept { return _mm512_set1_epi8(c); }
    static __m512i Put(__m512i x, Mask where, __m512i y) noexcept
    {
        return _mm512_mask_mov_epi8(x, where, y);
    }
    static __m512i Compress(Mask keep, __m512i x) noexcept
    {
        return _mm512_maskz_compress_epi8(keep, x);
    }
    static unsigned Count1(Mask m) noexcept
    {
        return static_cast<unsigned>(__builtin_popcountll(m));
    }
};

struct WideLanes
{
    using Char = char16_t;
    using Mask = std::uint32_t;
    static constexpr unsigned Count = 32;
    static __m512i Load(const char16_t *p) noexcept { return _mm512_loadu_si512(p); }
    static __m512i Compress(Mask keep, __m512i x) noexcept
    {
        return _mm512_maskz_compress_epi16(keep, x);
    }
    static unsigned Count1(Mask m) noexcept { return static_cast<unsigned>(__builtin_popcount(m)); }
};

// The indexes that narrow UTF-16 units below 256 to their low bytes (lowBytes: byte 2i, for
// 32 units of one register by vpermb, or 64 of two by vpermt2b), and the vpermb indexes that
// widen the high 32 bytes of a register back to units (widenHigh: only its even lanes are used,
// the odd ones, the high bytes, are zeroed).
struct WidthTables
{
    alignas(64) std::uint8_t lowBytes[64]{};
    alignas(64) std::uint8_t widenHigh[64]{};
};

constexpr WidthTables MakeWidthTables()
{
    WidthTables t{};
    for (unsigned i = 0; i < 64; ++i) {
        t.lowBytes[i] = static_cast<std::uint8_t>(2 * i);
        t.widenHigh[i] = static_cast<std::uint8_t>(32 + i / 2);
    }
    return t;
}

constexpr WidthTables Widths = MakeWidthTables();

inline __m512i WidenHighIndexes() noexcept
{
    return _mm512_load_si512(Widths.widenHigh);
}

// The low 32 bytes of x widened to UTF-16 units. (The masked extract: GCC 12's plain cast to
// 256 bits trips its own uninitialised-variable warning; both give vpmovzxbw alone.)
inline __m512i WidenLow(__m512i x) noexcept
{
    return _mm512_cvtepu8_epi16(_mm512_maskz_extracti64x4_epi64(0xF, x, 0));
}

// The high 32 bytes of x widened to UTF-16 units, with the indexes of WidenHighIndexes().
inline __m512i WidenHigh(__m512i x, __m512i widenHigh) noexcept
{
    constexpr std::uint64_t evenLanes = 0x5555555555555555;
    return _mm512_maskz_permutexvar_epi8(evenLanes, widenHigh, x);
}

} // namespace
