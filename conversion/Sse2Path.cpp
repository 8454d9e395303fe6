// The SSE2 path: 32 code units a block, two registers. SSE2 is part of every x86-64 processor.

#if defined(PALVERN_X86_PATHS)

#include "BaselineInstructions.h"
#include "BlockConversion.h"
#include "ConversionKernels.h"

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

// How much longer escaping makes each byte.
__m128i Growths(__m128i x) noexcept
{
    const __m128i amp = _mm_and_si128(_mm_cmpeq_epi8(x, Bytes('&')), Bytes(4));
    const __m128i apos = _mm_cmpeq_epi8(x, Bytes('\''));
    const __m128i quot = _mm_cmpeq_epi8(x, Bytes('"'));
    const __m128i five = _mm_and_si128(_mm_or_si128(apos, quot), Bytes(5));
    const __m128i angle =
        _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(x, Bytes(2)), Bytes('>')), Bytes(3));
    return _mm_or_si128(_mm_or_si128(amp, five), angle);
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

// Sums the growth bytes of blocks of 16 in two 64-bit lanes; the scalar path counts the rest.
std::size_t SumLanes(__m128i sum) noexcept
{
    return static_cast<std::size_t>(_mm_cvtsi128_si64(sum)) +
           static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sum, sum)));
}

std::size_t EscapedLength8(const char *p, const char *end) noexcept
{
    const char *const first = p;
    __m128i sum = _mm_setzero_si128();
    for (; end - p >= 16; p += 16) {
        sum = _mm_add_epi64(sum, _mm_sad_epu8(Growths(Load(p)), _mm_setzero_si128()));
    }
    return static_cast<std::size_t>(p - first) + SumLanes(sum) +
           ScalarKernels.escapedLength8(p, end);
}

std::size_t EscapedLength16(const char16_t *p, const char16_t *end) noexcept
{
    const char16_t *const first = p;
    __m128i sum = _mm_setzero_si128();
    for (; end - p >= 16; p += 16) {
        sum = _mm_add_epi64(sum, _mm_sad_epu8(Growths(Narrow(p)), _mm_setzero_si128()));
    }
    return static_cast<std::size_t>(p - first) + SumLanes(sum) +
           ScalarKernels.escapedLength16(p, end);
}

} // namespace

const ConversionKernels Sse2Kernels = {
    InstructionSet::Sse2, EscapedLength8,    EscapedLength16, Escape<ByteOps>, Escape<WideOps>,
    UnEscape<ByteOps>,    UnEscape<WideOps>, nullptr,         nullptr,
};

#endif
