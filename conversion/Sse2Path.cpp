// The SSE2 path: 32 code units a block, two registers. SSE2 is part of every x86-64 processor.

#if defined(PALVERN_X86_PATHS)

#include "BaselineInstructions.h"
#include "BlockConversion.h"
#include "ConversionKernels.h"

#include <algorithm>
#include <emmintrin.h>

namespace {

__m128i Load(const void *p) noexcept
{
    return _mm_loadu_si128(static_cast<const __m128i *>(p));
}

void Store(void *p, __m128i v) noexcept
{
    _mm_storeu_si128(static_cast<__m128i *>(p), v);
}

__m128i Bytes(char c) noexcept
{
    return _mm_set1_epi8(c);
}

// 0xFF in each byte that is one of the five characters. (x | 1) == '\'' also catches '&', and
// (x | 2) == '>' also catches '<'.
__m128i Specials(__m128i x) noexcept
{
    const __m128i quoteOrAmp = _mm_cmpeq_epi8(_mm_or_si128(x, Bytes(1)), Bytes('\''));
    const __m128i angle = _mm_cmpeq_epi8(_mm_or_si128(x, Bytes(2)), Bytes('>'));
    const __m128i quot = _mm_cmpeq_epi8(x, Bytes('"'));
    return _mm_or_si128(_mm_or_si128(quoteOrAmp, angle), quot);
}

// 16 UTF-16 code units as 16 bytes; a unit from 256 up becomes 0 or 255, neither special.
__m128i Narrow(const char16_t *p) noexcept
{
    return _mm_packus_epi16(Load(p), Load(p + 8));
}

// The bits of two registers' byte masks, the first in the low half.
std::uint64_t Bits(__m128i low, __m128i high) noexcept
{
    return static_cast<unsigned>(_mm_movemask_epi8(low)) |
           std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(high))} << 16;
}

// A block is two registers: blocks of 16 hold no special unit too often for a branch on it to
// be cheap, and too rarely for copying every block three times to be.
struct ByteOps
{
    using Char = char;
    static constexpr std::size_t Width = 32;
    static constexpr unsigned UnitBits = 1;
    static std::uint64_t EscapeMask(const char *p) noexcept
    {
        return Bits(Specials(Load(p)), Specials(Load(p + 16)));
    }
    static std::uint64_t AmpMask(const char *p) noexcept
    {
        return Bits(_mm_cmpeq_epi8(Load(p), Bytes('&')), _mm_cmpeq_epi8(Load(p + 16), Bytes('&')));
    }
    static void Copy(char *out, const char *p) noexcept
    {
        const __m128i a = Load(p);
        const __m128i b = Load(p + 16);
        Store(out, a);
        Store(out + 16, b);
    }
};

struct WideOps
{
    using Char = char16_t;
    static constexpr std::size_t Width = 32;
    static constexpr unsigned UnitBits = 1;
    static std::uint64_t EscapeMask(const char16_t *p) noexcept
    {
        return Bits(Specials(Narrow(p)), Specials(Narrow(p + 16)));
    }
    static std::uint64_t AmpMask(const char16_t *p) noexcept
    {
        return Bits(_mm_cmpeq_epi8(Narrow(p), Bytes('&')),
                    _mm_cmpeq_epi8(Narrow(p + 16), Bytes('&')));
    }
    static void Copy(char16_t *out, const char16_t *p) noexcept
    {
        const __m128i a = Load(p);
        const __m128i b = Load(p + 8);
        const __m128i c = Load(p + 16);
        const __m128i d = Load(p + 24);
        Store(out, a);
        Store(out + 8, b);
        Store(out + 16, c);
        Store(out + 24, d);
    }
    static bool BelowByteLimit(const char16_t *p) noexcept
    {
        const __m128i all = _mm_or_si128(_mm_or_si128(Load(p), Load(p + 8)),
                                         _mm_or_si128(Load(p + 16), Load(p + 24)));
        const __m128i high = _mm_and_si128(all, _mm_set1_epi16(static_cast<short>(0xFF00)));
        return _mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF;
    }
};

// The sum of the bytes of v.
std::size_t SumBytes(__m128i v) noexcept
{
    const __m128i sum = _mm_sad_epu8(v, _mm_setzero_si128());
    return static_cast<std::size_t>(_mm_cvtsi128_si64(sum)) +
           static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sum, sum)));
}

// How much longer escaping makes the text, 16 units at a time (bytes(p) gives them as bytes);
// the scalar path counts the rest. Each byte's lane counts how often each kind was seen, by
// subtracting the comparisons' masks (-1 where true): '&' and '\'' together (each 4 longer, the
// apostrophe 1 more), '<' and '>' (3), '"' (5), '\'' (the 1 more). A lane holds up to 255, so
// the counts are summed every 255 blocks: four comparisons a block and no sum, where weighing
// each byte's growth took seven more operations and a sum a block.
template <typename Char, typename Bytes16>
std::size_t GrowthOf(const Char *&p, const Char *end, Bytes16 bytes) noexcept
{
    std::size_t growth = 0;
    while (end - p >= 16) {
        const std::size_t blocks =
            std::min<std::size_t>(static_cast<std::size_t>(end - p) / 16, 255);
        __m128i ampOrApos = _mm_setzero_si128();
        __m128i angles = _mm_setzero_si128();
        __m128i quots = _mm_setzero_si128();
        __m128i apos = _mm_setzero_si128();
#pragma GCC unroll 2
        for (std::size_t i = 0; i < blocks; ++i, p += 16) {
            const __m128i x = bytes(p);
            ampOrApos =
                _mm_sub_epi8(ampOrApos, _mm_cmpeq_epi8(_mm_or_si128(x, Bytes(1)), Bytes('\'')));
            angles = _mm_sub_epi8(angles, _mm_cmpeq_epi8(_mm_or_si128(x, Bytes(2)), Bytes('>')));
            quots = _mm_sub_epi8(quots, _mm_cmpeq_epi8(x, Bytes('"')));
            apos = _mm_sub_epi8(apos, _mm_cmpeq_epi8(x, Bytes('\'')));
        }
        growth +=
            4 * SumBytes(ampOrApos) + 3 * SumBytes(angles) + 5 * SumBytes(quots) + SumBytes(apos);
    }
    return growth;
}

std::size_t EscapedLength8(const char *p, const char *end) noexcept
{
    const char *const first = p;
    const std::size_t growth = GrowthOf(p, end, [](const char *q) { return Load(q); });
    return static_cast<std::size_t>(p - first) + growth + ScalarKernels.escapedLength8(p, end);
}

std::size_t EscapedLength16(const char16_t *p, const char16_t *end) noexcept
{
    const char16_t *const first = p;
    const std::size_t growth = GrowthOf(p, end, [](const char16_t *q) { return Narrow(q); });
    return static_cast<std::size_t>(p - first) + growth + ScalarKernels.escapedLength16(p, end);
}

} // namespace

const ConversionKernels Sse2Kernels = {
    InstructionSet::Sse2, EscapedLength8,    EscapedLength16, Escape<ByteOps>, Escape<WideOps>,
    UnEscape<ByteOps>,    UnEscape<WideOps>, nullptr,         nullptr,
};

#endif
