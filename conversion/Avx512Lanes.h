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

} // namespace
