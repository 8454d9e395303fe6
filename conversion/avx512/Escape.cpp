// The AVX-512 path's escaping and its length count. Compiled for AVX-512 (F, BW, VL, VBMI,
// VBMI2) and only called once the dispatch has seen that the processor runs it.

#if defined(PALVERN_X86_PATHS)

#include "avx512/EscapeBlocks.h"
#include "avx512/Lanes.h"
#include "avx512/NarrowedEscape.h"
#include "avx512/Routines.h"
#include "ConversionKernels.h"

#include <cstddef>
#include <cstdint>

namespace {

// How much longer escaping makes each byte, two ways; which is faster depends on what comes
// before it, so each count uses the one that measured faster on this project's machines.

// Looked up by the byte's low four bits (vpshufb, within each 16-byte lane) and kept where
// three comparisons find one of the five: (x | 1) == '\'' also catches '&', and (x | 2) == '>'
// also catches '<'. For bytes loaded as they are, the faster of the two
// (docs/design/conversion-paths.md).
__m512i GrowthsByNibble(__m512i bytes) noexcept
{
    // '"' 0x22, '&' 0x26, '\'' 0x27, '<' 0x3C, '>' 0x3E: low nibbles 2, 6, 7, 12, 14.
    alignas(64) static constexpr unsigned char byNibble[64] = {
        0, 0, 5, 0, 0, 0, 4, 5, 0, 0, 0, 0, 3, 0, 3, 0, //
        0, 0, 5, 0, 0, 0, 4, 5, 0, 0, 0, 0, 3, 0, 3, 0, //
        0, 0, 5, 0, 0, 0, 4, 5, 0, 0, 0, 0, 3, 0, 3, 0, //
        0, 0, 5, 0, 0, 0, 4, 5, 0, 0, 0, 0, 3, 0, 3, 0, //
    };
    const std::uint64_t special =
        ByteLanes::Equal(_mm512_or_si512(bytes, _mm512_set1_epi8(1)), '\'') |
        ByteLanes::Equal(_mm512_or_si512(bytes, _mm512_set1_epi8(2)), '>') |
        ByteLanes::Equal(bytes, '"');
    return _mm512_maskz_shuffle_epi8(special, _mm512_load_si512(byNibble), bytes);
}

// Looked up by one vpermb over the bytes below 64 (all five are), zero for the others. For bytes
// packed from UTF-16 units, the faster of the two.
__m512i GrowthsBelow64(__m512i bytes) noexcept
{
    alignas(64) static constexpr unsigned char table[64] = {
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, //
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, //
        0, 0, 5, 0, 0, 0, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0, // '"' '&' '\''
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 3, 0, // '<' '>'
    };
    const __mmask64 low = _mm512_cmplt_epu8_mask(bytes, _mm512_set1_epi8(64));
    return _mm512_maskz_permutexvar_epi8(low, bytes, _mm512_load_si512(table));
}

__m512i Load(const void *p) noexcept
{
    return _mm512_loadu_si512(p);
}

// Adds the eight 64-bit lanes. (GCC 12's _mm512_reduce_add_epi64 trips its own
// uninitialised-variable warning.)
std::size_t SumLanes(__m512i sum) noexcept
{
    alignas(64) std::uint64_t lanes[8];
    _mm512_store_si512(lanes, sum);
    std::size_t total = 0;
    for (const std::uint64_t lane : lanes) {
        total += lane;
    }
    return total;
}

std::size_t GrowBytes(const char *p, const char *end) noexcept
{
    const char *const first = p;
    __m512i sum = _mm512_setzero_si512();
    for (; end - p >= 64; p += 64) {
        sum = _mm512_add_epi64(sum,
                               _mm512_sad_epu8(GrowthsByNibble(Load(p)), _mm512_setzero_si512()));
    }
    return static_cast<std::size_t>(p - first) + SumLanes(sum) +
           ScalarKernels.escapedLength8(p, end);
}

std::size_t GrowWide(const char16_t *p, const char16_t *end) noexcept
{
    const char16_t *const first = p;
    __m512i sum = _mm512_setzero_si512();
    for (; end - p >= 64; p += 64) {
        // Saturated to bytes: a unit from 256 up becomes 255 or 0 (saturated as a signed
        // unit), neither special. The order of the bytes does not matter for a sum.
        const __m512i bytes = _mm512_packus_epi16(Load(p), Load(p + 32));
        sum = _mm512_add_epi64(sum, _mm512_sad_epu8(GrowthsBelow64(bytes), _mm512_setzero_si512()));
    }
    return static_cast<std::size_t>(p - first) + SumLanes(sum) +
           ScalarKernels.escapedLength16(p, end);
}

} // namespace

std::size_t Avx512::EscapedLength(const char *first, const char *last) noexcept
{
    return GrowBytes(first, last);
}
std::size_t Avx512::EscapedLength(const char16_t *first, const char16_t *last) noexcept
{
    return GrowWide(first, last);
}
char *Avx512::Escape(const char *first, const char *last, char *out) noexcept
{
    const std::size_t blocks = WholeBlocks<ByteBlocks>(first, last);
    out = EscapeRounds<ByteBlocks>(first, blocks, out);
    return ScalarKernels.escape8(first + blocks * ByteBlocks::W, last, out);
}
char16_t *Avx512::Escape(const char16_t *first, const char16_t *last, char16_t *out) noexcept
{
    NarrowedEscape narrowed;
    out = narrowed.Escape(first, last, out);
    const std::size_t blocks = WholeBlocks<WideBlocks>(first, last);
    out = EscapeRounds<WideBlocks>(first, blocks, out);
    return ScalarKernels.escape16(first + blocks * WideBlocks::W, last, out);
}

#endif
