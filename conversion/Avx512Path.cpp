// The AVX-512 path (F, BW, VL, VBMI, VBMI2): 64 bytes or 32 UTF-16 code units a block. This
// file is compiled for those extensions and only called once the dispatch has seen that the
// processor runs them.

#if defined(PALVERN_X86_PATHS)

#include "conversion/BlockConversion.h"
#include "conversion/ConversionKernels.h"

#include <immintrin.h>

namespace {

__m512i Load(const void *p) noexcept
{
    return _mm512_loadu_si512(p);
}

void Store(void *p, __m512i v) noexcept
{
    _mm512_storeu_si512(p, v);
}

// How much longer escaping makes each byte below 64, indexed by the byte: all five
// characters are below 64.
__m512i GrowthTable() noexcept
{
    alignas(64) static constexpr unsigned char table[64] = {
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, //
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, //
        0, 0, 5, 0, 0, 0, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0, // '"' '&' '\''
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 3, 0, // '<' '>'
    };
    return _mm512_load_si512(table);
}

__m512i Growths(__m512i bytes) noexcept
{
    const __mmask64 low = _mm512_cmplt_epu8_mask(bytes, _mm512_set1_epi8(64));
    return _mm512_maskz_permutexvar_epi8(low, bytes, GrowthTable());
}

struct ByteOps
{
    using Char = char;
    static constexpr std::size_t Width = 64;
    static std::uint64_t EscapeMask(const char *p) noexcept
    {
        const __m512i g = Growths(Load(p));
        return _mm512_test_epi8_mask(g, g);
    }
    static std::uint64_t AmpMask(const char *p) noexcept
    {
        return _mm512_cmpeq_epi8_mask(Load(p), _mm512_set1_epi8('&'));
    }
    static void Copy(char *out, const char *p) noexcept { Store(out, Load(p)); }
};

__m512i Units(char16_t c) noexcept
{
    return _mm512_set1_epi16(static_cast<short>(c));
}

struct WideOps
{
    using Char = char16_t;
    static constexpr std::size_t Width = 32;
    static std::uint64_t EscapeMask(const char16_t *p) noexcept
    {
        // (x | 1) == '\'' also catches '&', and (x | 2) == '>' also catches '<'.
        const __m512i x = Load(p);
        return _mm512_cmpeq_epi16_mask(_mm512_or_si512(x, Units(1)), Units('\'')) |
               _mm512_cmpeq_epi16_mask(_mm512_or_si512(x, Units(2)), Units('>')) |
               _mm512_cmpeq_epi16_mask(x, Units('"'));
    }
    static std::uint64_t AmpMask(const char16_t *p) noexcept
    {
        return _mm512_cmpeq_epi16_mask(Load(p), Units('&'));
    }
    static void Copy(char16_t *out, const char16_t *p) noexcept { Store(out, Load(p)); }
};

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

std::size_t EscapedLength8(const char *p, const char *end) noexcept
{
    const char *const first = p;
    __m512i sum = _mm512_setzero_si512();
    for (; end - p >= 64; p += 64) {
        sum = _mm512_add_epi64(sum, _mm512_sad_epu8(Growths(Load(p)), _mm512_setzero_si512()));
    }
    return static_cast<std::size_t>(p - first) + SumLanes(sum) +
           ScalarKernels.escapedLength8(p, end);
}

std::size_t EscapedLength16(const char16_t *p, const char16_t *end) noexcept
{
    const char16_t *const first = p;
    __m512i sum = _mm512_setzero_si512();
    for (; end - p >= 64; p += 64) {
        // Saturated to bytes: a unit from 256 up becomes 255, which is not special. The order
        // of the bytes does not matter for a sum.
        const __m512i bytes = _mm512_packus_epi16(_mm512_min_epu16(Load(p), Units(255)),
                                                  _mm512_min_epu16(Load(p + 32), Units(255)));
        sum = _mm512_add_epi64(sum, _mm512_sad_epu8(Growths(bytes), _mm512_setzero_si512()));
    }
    return static_cast<std::size_t>(p - first) + SumLanes(sum) +
           ScalarKernels.escapedLength16(p, end);
}

} // namespace

const ConversionKernels Avx512Kernels = {
    EscapedLength8,  EscapedLength16,   Escape<ByteOps>,
    Escape<WideOps>, UnEscape<ByteOps>, UnEscape<WideOps>,
};

#endif
