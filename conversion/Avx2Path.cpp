// The AVX2 path: 32 code units a block. This file is compiled for AVX2 and only called once
// the dispatch has seen that the processor runs it.

#if defined(PALVERN_X86_PATHS)

#include "conversion/BlockConversion.h"
#include "conversion/ConversionKernels.h"

#include <immintrin.h>

#if defined(__AVX512F__)
#error "the AVX2 path is compiled for AVX-512 too: it would need more than its dispatch checks"
#endif

namespace {

__m256i Load(const void *p) noexcept
{
    return _mm256_loadu_si256(static_cast<const __m256i *>(p));
}

void Store(void *p, __m256i v) noexcept
{
    _mm256_storeu_si256(static_cast<__m256i *>(p), v);
}

__m256i Bytes(char c) noexcept
{
    return _mm256_set1_epi8(c);
}

// 0xFF in each byte that is one of the five characters. (x | 1) == '\'' also catches '&', and
// (x | 2) == '>' also catches '<'.
__m256i Specials(__m256i x) noexcept
{
    const __m256i quoteOrAmp = _mm256_cmpeq_epi8(_mm256_or_si256(x, Bytes(1)), Bytes('\''));
    const __m256i angle = _mm256_cmpeq_epi8(_mm256_or_si256(x, Bytes(2)), Bytes('>'));
    const __m256i quot = _mm256_cmpeq_epi8(x, Bytes('"'));
    return _mm256_or_si256(_mm256_or_si256(quoteOrAmp, angle), quot);
}

// How much longer escaping makes each byte: looked up by its low four bits, kept where the
// byte is one of the five.
__m256i Growths(__m256i x) noexcept
{
    // '"' 0x22, '&' 0x26, '\'' 0x27, '<' 0x3C, '>' 0x3E: low nibbles 2, 6, 7, 12, 14.
    const __m256i byNibble = _mm256_setr_epi8(0, 0, 5, 0, 0, 0, 4, 5, 0, 0, 0, 0, 3, 0, 3, 0, //
                                              0, 0, 5, 0, 0, 0, 4, 5, 0, 0, 0, 0, 3, 0, 3, 0);
    return _mm256_and_si256(Specials(x), _mm256_shuffle_epi8(byNibble, x));
}

// 32 UTF-16 code units as 32 bytes in order; a unit from 256 up becomes 0 or 255, neither
// special.
__m256i Narrow(const char16_t *p) noexcept
{
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(Load(p), Load(p + 16)), 0xD8);
}

std::uint64_t Bits(__m256i bytes) noexcept
{
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(bytes));
}

struct ByteOps
{
    using Char = char;
    static constexpr std::size_t Width = 32;
    static constexpr unsigned UnitBits = 1;
    static std::uint64_t EscapeMask(const char *p) noexcept { return Bits(Specials(Load(p))); }
    static std::uint64_t AmpMask(const char *p) noexcept
    {
        return Bits(_mm256_cmpeq_epi8(Load(p), Bytes('&')));
    }
    static void Copy(char *out, const char *p) noexcept { Store(out, Load(p)); }
};

struct WideOps
{
    using Char = char16_t;
    static constexpr std::size_t Width = 32;
    static constexpr unsigned UnitBits = 1;
    static std::uint64_t EscapeMask(const char16_t *p) noexcept
    {
        return Bits(Specials(Narrow(p)));
    }
    static std::uint64_t AmpMask(const char16_t *p) noexcept
    {
        return Bits(_mm256_cmpeq_epi8(Narrow(p), Bytes('&')));
    }
    static void Copy(char16_t *out, const char16_t *p) noexcept
    {
        const __m256i a = Load(p);
        const __m256i b = Load(p + 16);
        Store(out, a);
        Store(out + 16, b);
    }
    static bool BelowByteLimit(const char16_t *p) noexcept
    {
        return _mm256_testz_si256(_mm256_or_si256(Load(p), Load(p + 16)),
                                  _mm256_set1_epi16(static_cast<short>(0xFF00))) != 0;
    }
};

// Sums the growth bytes of blocks of 32 in four 64-bit lanes; the scalar path counts the rest.
std::size_t SumLanes(__m256i sum) noexcept
{
    const __m128i half =
        _mm_add_epi64(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
    return static_cast<std::size_t>(_mm_cvtsi128_si64(half)) +
           static_cast<std::size_t>(_mm_extract_epi64(half, 1));
}

std::size_t EscapedLength8(const char *p, const char *end) noexcept
{
    const char *const first = p;
    __m256i sum = _mm256_setzero_si256();
    for (; end - p >= 32; p += 32) {
        sum = _mm256_add_epi64(sum, _mm256_sad_epu8(Growths(Load(p)), _mm256_setzero_si256()));
    }
    return static_cast<std::size_t>(p - first) + SumLanes(sum) +
           ScalarKernels.escapedLength8(p, end);
}

std::size_t EscapedLength16(const char16_t *p, const char16_t *end) noexcept
{
    const char16_t *const first = p;
    __m256i sum = _mm256_setzero_si256();
    for (; end - p >= 32; p += 32) {
        // The order of the bytes does not matter for a sum: no need to put them back in line.
        const __m256i bytes = _mm256_packus_epi16(Load(p), Load(p + 16));
        sum = _mm256_add_epi64(sum, _mm256_sad_epu8(Growths(bytes), _mm256_setzero_si256()));
    }
    return static_cast<std::size_t>(p - first) + SumLanes(sum) +
           ScalarKernels.escapedLength16(p, end);
}

} // namespace

const ConversionKernels Avx2Kernels = {
    InstructionSet::Avx2, EscapedLength8,    EscapedLength16, Escape<ByteOps>, Escape<WideOps>,
    UnEscape<ByteOps>,    UnEscape<WideOps>, nullptr,         nullptr,
};

#endif
