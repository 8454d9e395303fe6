// The AVX2 path: 32 code units a block. This file is compiled for AVX2 and only called once
// the dispatch has seen that the processor runs it.

#if defined(PALVERN_X86_PATHS)

#include "conversion/BlockConversion.h"
#include "conversion/ConversionKernels.h"

#include <array>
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

// Dense blocks are escaped four bytes at a time by shuffles, without a branch or a store for
// each byte. Each of the five characters has a shape: 1 for '<' and '>' ("&?t;"), 2 for '&'
// ("&amp;"), 3 for '"' and '\'' ("&????;" with an 'o' third), 0 for any other byte. Four bytes'
// shapes index a table of two shuffles: each picks, for an output byte, one of the group's
// four bytes or one of the letters that vary with the character (the first letter, the second
// and the fourth), and a pattern fills in the letters that do not vary.
struct GroupExpansion
{
    alignas(16) std::uint8_t shuffle[32];
    alignas(16) std::uint8_t pattern[32];
};

constexpr std::uint8_t Zero = 0x80; // a shuffle index that gives 0

constexpr std::array<GroupExpansion, 256> MakeGroupExpansions()
{
    std::array<GroupExpansion, 256> table{};
    for (std::size_t index = 0; index < table.size(); ++index) {
        GroupExpansion &e = table[index];
        for (std::size_t i = 0; i < 32; ++i) {
            e.shuffle[i] = Zero;
        }
        std::size_t at = 0;
        const auto pick = [&](std::size_t from) {
            e.shuffle[at++] = static_cast<std::uint8_t>(from);
        };
        const auto put = [&](char c) {
            e.pattern[at++] = static_cast<std::uint8_t>(c);
        };
        for (std::size_t k = 0; k < 4; ++k) {
            switch ((index >> (2 * k)) & 3) {
            case 0:
                pick(k);
                break;
            case 1:
                put('&'), pick(4 + k), put('t'), put(';');
                break;
            case 2:
                put('&'), put('a'), put('m'), put('p'), put(';');
                break;
            default:
                put('&'), pick(4 + k), pick(8 + k), put('o'), pick(12 + k), put(';');
                break;
            }
        }
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> MakeGroupLengths()
{
    constexpr std::uint8_t byShape[4] = {1, 4, 5, 6};
    std::array<std::uint8_t, 256> table{};
    for (std::size_t index = 0; index < table.size(); ++index) {
        for (std::size_t k = 0; k < 4; ++k) {
            table[index] =
                static_cast<std::uint8_t>(table[index] + byShape[(index >> (2 * k)) & 3]);
        }
    }
    return table;
}

alignas(64) constexpr std::array<GroupExpansion, 256> GroupExpansions = MakeGroupExpansions();
constexpr std::array<std::uint8_t, 256> GroupLengths = MakeGroupLengths();

// A table of 16 bytes by the low four bits of each byte, in both lanes.
__m256i ByNibble(__m256i x, const std::uint8_t (&table)[16]) noexcept
{
    return _mm256_shuffle_epi8(
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(table))), x);
}

// '"' 0x22, '&' 0x26, '\'' 0x27, '<' 0x3C, '>' 0x3E: low nibbles 2, 6, 7, 12, 14.
constexpr std::uint8_t ShapeByNibble[16] = {0, 0, 3, 0, 0, 0, 2, 3, 0, 0, 0, 0, 1, 0, 1, 0};
constexpr std::uint8_t FirstLetter[16] = {0, 0, 'q', 0, 0, 0, 0, 'a', 0, 0, 0, 0, 'l', 0, 'g', 0};
constexpr std::uint8_t SecondLetter[16] = {0, 0, 'u', 0, 0, 0, 0, 'p', 0, 0, 0, 0, 0, 0, 0, 0};
constexpr std::uint8_t FourthLetter[16] = {0, 0, 't', 0, 0, 0, 0, 's', 0, 0, 0, 0, 0, 0, 0, 0};

// Four units' output from their group's sources: up to 24 units, stored as 32.
template <typename Char> Char *ExpandGroup(__m128i sources, unsigned index, Char *out) noexcept
{
    const GroupExpansion &e = GroupExpansions[index];
    const auto *shuffle = reinterpret_cast<const __m128i *>(e.shuffle);
    const auto *pattern = reinterpret_cast<const __m128i *>(e.pattern);
    const __m128i low =
        _mm_or_si128(_mm_shuffle_epi8(sources, _mm_load_si128(shuffle)), _mm_load_si128(pattern));
    const __m128i high = _mm_or_si128(_mm_shuffle_epi8(sources, _mm_load_si128(shuffle + 1)),
                                      _mm_load_si128(pattern + 1));
    if constexpr (sizeof(Char) == 1) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), low);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 16), high);
    } else {
        Store(out, _mm256_cvtepu8_epi16(low));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 16), _mm_cvtepu8_epi16(high));
    }
    return out + GroupLengths[index];
}

// Escapes the 32 units whose bytes are x (all below 256), returns the end of the output
// (which may be written up to 32 units further).
template <typename Char> Char *ExpandBytes(__m256i x, Char *out) noexcept
{
    const __m256i special = Specials(x);
    const __m256i shapes = _mm256_and_si256(special, ByNibble(x, ShapeByNibble));
    // The four shapes of each group as one index: s0 + 4 s1 + 16 s2 + 64 s3.
    const __m256i pairs = _mm256_maddubs_epi16(shapes, _mm256_set1_epi16(0x0401));
    const __m256i indexes = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00100001));
    alignas(32) std::uint32_t index[8];
    _mm256_store_si256(reinterpret_cast<__m256i *>(index), indexes);
    // Each group's sources, lane by lane: its four bytes, then their first, second and fourth
    // letters.
    const __m256i a = ByNibble(x, FirstLetter);
    const __m256i b = ByNibble(x, SecondLetter);
    const __m256i c = ByNibble(x, FourthLetter);
    const __m256i xaLow = _mm256_unpacklo_epi32(x, a);
    const __m256i xaHigh = _mm256_unpackhi_epi32(x, a);
    const __m256i bcLow = _mm256_unpacklo_epi32(b, c);
    const __m256i bcHigh = _mm256_unpackhi_epi32(b, c);
    const __m256i g0 = _mm256_unpacklo_epi64(xaLow, bcLow);   // groups 0 and 4
    const __m256i g1 = _mm256_unpackhi_epi64(xaLow, bcLow);   // groups 1 and 5
    const __m256i g2 = _mm256_unpacklo_epi64(xaHigh, bcHigh); // groups 2 and 6
    const __m256i g3 = _mm256_unpackhi_epi64(xaHigh, bcHigh); // groups 3 and 7
    out = ExpandGroup(_mm256_castsi256_si128(g0), index[0], out);
    out = ExpandGroup(_mm256_castsi256_si128(g1), index[1], out);
    out = ExpandGroup(_mm256_castsi256_si128(g2), index[2], out);
    out = ExpandGroup(_mm256_castsi256_si128(g3), index[3], out);
    out = ExpandGroup(_mm256_extracti128_si256(g0, 1), index[4], out);
    out = ExpandGroup(_mm256_extracti128_si256(g1, 1), index[5], out);
    out = ExpandGroup(_mm256_extracti128_si256(g2, 1), index[6], out);
    out = ExpandGroup(_mm256_extracti128_si256(g3, 1), index[7], out);
    return out;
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
    static char *ExpandDense(const char *p, char *out) noexcept
    {
        return ExpandBytes(Load(p), out);
    }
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
    static char16_t *ExpandDense(const char16_t *p, char16_t *out) noexcept
    {
        const bool bytes = _mm256_testz_si256(_mm256_or_si256(Load(p), Load(p + 16)),
                                              _mm256_set1_epi16(static_cast<short>(0xFF00)));
        return bytes ? ExpandBytes(Narrow(p), out) : ExpandBlock<Width>(p, out);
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
