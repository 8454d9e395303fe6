// The AVX2 path: 32 code units a block. This file is compiled for AVX2 and only called once
// the dispatch has seen that the processor runs it.

#if defined(PALVERN_X86_PATHS)

#include "BlockConversion.h"
#include "ConversionKernels.h"

#include <array>
#include <bit>
#include <immintrin.h>
#include <type_traits>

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

// Compacting eight units by a mask of those kept: the shuffle that moves them together, for
// each of the 256 masks.
constexpr std::array<std::uint64_t, 256> MakeKeptShuffles()
{
    std::array<std::uint64_t, 256> table{};
    for (std::size_t kept = 0; kept < table.size(); ++kept) {
        std::uint64_t shuffle = 0;
        unsigned at = 0;
        for (unsigned i = 0; i < 8; ++i) {
            if ((kept >> i) & 1) {
                shuffle |= std::uint64_t{i} << (8 * at++);
            }
        }
        table[kept] = shuffle;
    }
    return table;
}

alignas(64) constexpr std::array<std::uint64_t, 256> KeptShuffles = MakeKeptShuffles();

__m256i Is(__m256i x, char c) noexcept
{
    return _mm256_cmpeq_epi8(x, Bytes(c));
}

// The references that start in a block of bytes, found for all its units at once: the block
// with each reference's '&' turned into its character, and the units the references drop
// (bit i: unit i, up to five units past the block's end). Each unit's place is tested against
// the five references together, from loads of the text moved on by one to five units, one
// after the other so that few registers stay live.
struct BlockReferences
{
    __m256i units;
    std::uint64_t dropped;
};

// The bytes of the block are x, and next(std::integral_constant<int, k>) gives them moved on by
// k units, from 1 to 5.
template <typename Next> BlockReferences FindReferences(__m256i x, Next next) noexcept
{
    using One = std::integral_constant<int, 1>;
    using Two = std::integral_constant<int, 2>;
    using Three = std::integral_constant<int, 3>;
    using Four = std::integral_constant<int, 4>;
    using Five = std::integral_constant<int, 5>;
    const __m256i amp = Is(x, '&');
    __m256i moved = next(One{});
    __m256i lt = _mm256_and_si256(amp, Is(moved, 'l'));
    __m256i gt = _mm256_and_si256(amp, Is(moved, 'g'));
    const __m256i a = _mm256_and_si256(amp, Is(moved, 'a'));
    __m256i quot = _mm256_and_si256(amp, Is(moved, 'q'));
    moved = next(Two{});
    const __m256i t = Is(moved, 't');
    lt = _mm256_and_si256(lt, t);
    gt = _mm256_and_si256(gt, t);
    __m256i ampRef = _mm256_and_si256(a, Is(moved, 'm'));
    __m256i apos = _mm256_and_si256(a, Is(moved, 'p'));
    quot = _mm256_and_si256(quot, Is(moved, 'u'));
    moved = next(Three{});
    const __m256i semicolon = Is(moved, ';');
    lt = _mm256_and_si256(lt, semicolon);
    gt = _mm256_and_si256(gt, semicolon);
    ampRef = _mm256_and_si256(ampRef, Is(moved, 'p'));
    const __m256i o = Is(moved, 'o');
    apos = _mm256_and_si256(apos, o);
    quot = _mm256_and_si256(quot, o);
    moved = next(Four{});
    ampRef = _mm256_and_si256(ampRef, Is(moved, ';'));
    apos = _mm256_and_si256(apos, Is(moved, 's'));
    quot = _mm256_and_si256(quot, Is(moved, 't'));
    const __m256i semicolon5 = Is(next(Five{}), ';');
    apos = _mm256_and_si256(apos, semicolon5);
    quot = _mm256_and_si256(quot, semicolon5);
    // Each '&' that starts one of them turns into its character ('&' of "&amp;" stays).
    const __m256i flips =
        _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(lt, Bytes('&' ^ '<')),
                                        _mm256_and_si256(gt, Bytes('&' ^ '>'))),
                        _mm256_or_si256(_mm256_and_si256(apos, Bytes('&' ^ '\'')),
                                        _mm256_and_si256(quot, Bytes('&' ^ '"'))));
    const __m256i long5 = _mm256_or_si256(apos, quot);
    const __m256i long4 = _mm256_or_si256(long5, ampRef);
    const std::uint64_t three = Bits(_mm256_or_si256(long4, _mm256_or_si256(lt, gt)));
    const std::uint64_t four = Bits(long4);
    const std::uint64_t five = Bits(long5);
    return {_mm256_xor_si256(x, flips),
            (three << 1) | (three << 2) | (three << 3) | (four << 4) | (five << 5)};
}

// Stores the eight UTF-16 units of v whose bits are set in kept, in order; returns the end of
// what it kept (it may write up to 8 units further).
char16_t *StoreKept(__m128i v, unsigned kept, char16_t *out) noexcept
{
    // Each byte index of the shuffle for bytes, i, as the pair 2i, 2i + 1.
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(&KeptShuffles[kept]));
    const __m128i twice = _mm_unpacklo_epi8(bytes, bytes);
    const __m128i shuffle = _mm_add_epi8(_mm_add_epi8(twice, twice), _mm_set1_epi16(0x0100));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_shuffle_epi8(v, shuffle));
    return out + _mm_popcnt_u32(kept);
}

// Stores the units of the 16 bytes v whose bits are set in kept (eight to a group), in order;
// returns the end of what it kept (it may write up to 8 bytes further).
char *StoreKept(__m128i v, unsigned kept, char *out) noexcept
{
    const unsigned low = kept & 0xFF;
    const unsigned high = (kept >> 8) & 0xFF;
    const __m128i shuffles =
        _mm_set_epi64x(static_cast<long long>(KeptShuffles[high] + 0x0808080808080808u),
                       static_cast<long long>(KeptShuffles[low]));
    const __m128i packed = _mm_shuffle_epi8(v, shuffles);
    _mm_storel_epi64(reinterpret_cast<__m128i *>(out), packed);
    out += _mm_popcnt_u32(low);
    _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_unpackhi_epi64(packed, packed));
    return out + _mm_popcnt_u32(high);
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
    static std::uint64_t UnEscapeAtOnce(const char *p, std::uint64_t carried, char *&out) noexcept
    {
        const BlockReferences found =
            FindReferences(Load(p), [p](auto k) { return Load(p + decltype(k)::value); });
        const std::uint64_t dropped = found.dropped | carried;
        const auto kept = static_cast<std::uint32_t>(~dropped);
        out = StoreKept(_mm256_castsi256_si128(found.units), kept & 0xFFFF, out);
        out = StoreKept(_mm256_extracti128_si256(found.units, 1), kept >> 16, out);
        return dropped >> Width;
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
    static std::uint64_t UnEscapeAtOnce(const char16_t *p, std::uint64_t carried,
                                        char16_t *&out) noexcept
    {
        // The units as bytes (one from 256 up as 0 or 255, neither a letter of a reference),
        // moved on within this block and the next.
        const __m256i x = Narrow(p);
        const __m256i across = _mm256_permute2x128_si256(x, Narrow(p + 32), 0x21);
        const BlockReferences found = FindReferences(
            x, [x, across](auto k) { return _mm256_alignr_epi8(across, x, decltype(k)::value); });
        // The characters go over the '&'s (0x26 each) of the units themselves.
        const __m256i flips = _mm256_xor_si256(found.units, x);
        const std::uint64_t dropped = found.dropped | carried;
        const auto kept = static_cast<std::uint32_t>(~dropped);
        const __m256i low =
            _mm256_xor_si256(Load(p), _mm256_cvtepu8_epi16(_mm256_castsi256_si128(flips)));
        const __m256i high = _mm256_xor_si256(
            Load(p + 16), _mm256_cvtepu8_epi16(_mm256_extracti128_si256(flips, 1)));
        out = StoreKept(_mm256_castsi256_si128(low), kept & 0xFF, out);
        out = StoreKept(_mm256_extracti128_si256(low, 1), (kept >> 8) & 0xFF, out);
        out = StoreKept(_mm256_castsi256_si128(high), (kept >> 16) & 0xFF, out);
        out = StoreKept(_mm256_extracti128_si256(high, 1), kept >> 24, out);
        return dropped >> Width;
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
