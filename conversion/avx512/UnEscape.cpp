// The AVX-512 path's unescaping and its count of the result's length. Compiled for AVX-512
// (F, BW, VL, VBMI, VBMI2) and only called once the dispatch has seen that the processor runs
// it.

#if defined(PALVERN_X86_PATHS)

#include "avx512/Lanes.h"
#include "avx512/Routines.h"
#include "ConversionKernels.h"

#include <array>

namespace {

// Unescaping without a branch on the text: every position of a block of 64 code units is
// checked against all five names at once, as bytes (the block's bytes again one to five units
// further on), the tails of the references found are dropped and their '&' replaced by the
// character, and what is kept is compressed together and stored as one register.

// The characters of the five names, a register of bytes each, made once for a whole text.
struct Letters
{
    __m512i amp = InRegister(_mm512_set1_epi8('&'));
    __m512i semicolon = InRegister(_mm512_set1_epi8(';'));
    __m512i a = InRegister(_mm512_set1_epi8('a'));
    __m512i g = InRegister(_mm512_set1_epi8('g'));
    __m512i l = InRegister(_mm512_set1_epi8('l'));
    __m512i m = InRegister(_mm512_set1_epi8('m'));
    __m512i o = InRegister(_mm512_set1_epi8('o'));
    __m512i p = InRegister(_mm512_set1_epi8('p'));
    __m512i q = InRegister(_mm512_set1_epi8('q'));
    __m512i s = InRegister(_mm512_set1_epi8('s'));
    __m512i t = InRegister(_mm512_set1_epi8('t'));
    __m512i u = InRegister(_mm512_set1_epi8('u'));
};

// Where in a block each of the five references starts, from the block's units x[0] and the
// same units one to five further on, x[1] to x[5].
struct References
{
    using Mask = std::uint64_t;
    Mask lt, gt, amp, apos, quot;

    References(const __m512i (&x)[6], const Letters &n) noexcept
    {
        const auto equal = [](__m512i y, __m512i letter) -> Mask {
            return _mm512_cmpeq_epi8_mask(y, letter);
        };
        const Mask at = equal(x[0], n.amp);
        const Mask a = at & equal(x[1], n.a);
        const Mask t2 = equal(x[2], n.t);
        const Mask semicolon3 = equal(x[3], n.semicolon);
        const Mask semicolon5 = equal(x[5], n.semicolon);
        lt = at & equal(x[1], n.l) & t2 & semicolon3;
        gt = at & equal(x[1], n.g) & t2 & semicolon3;
        amp = a & equal(x[2], n.m) & equal(x[3], n.p) & equal(x[4], n.semicolon);
        apos = a & equal(x[2], n.p) & equal(x[3], n.o) & equal(x[4], n.s) & semicolon5;
        quot = at & equal(x[1], n.q) & equal(x[2], n.u) & equal(x[3], n.o) & equal(x[4], n.t) &
               semicolon5;
    }
    Mask Six() const noexcept { return apos | quot; }

    // The units of the block that belong to the tail of a reference: those of references
    // begun here, and carried, those at its start belonging to one begun in the last block.
    // carried is then set to those of the next block.
    // A tail is the units one to three after the '&', and four and five for the longer names:
    // the masks of where references start times 0b1110, 0b11110 and 0b111110. References never
    // overlap, so these products share no bit and their sum is their union; in 128 bits, the
    // high half is what runs on into the next block. (Three multiplications, far fewer instructions
    // than shifting each mask by each distance.)
    Mask Tails(Mask &carried) const noexcept
    {
        __extension__ using Wide = unsigned __int128;
        const Wide tails = Wide(lt | gt) * 0b1110 + Wide(amp) * 0b11110 + Wide(Six()) * 0b111110;
        const Mask here = Mask(tails) | carried;
        carried = Mask(tails >> 64);
        return here;
    }

    // How many units the references begun in the block remove.
    std::size_t Removed() const noexcept
    {
        return 3 * ByteLanes::Count1(lt | gt) + 4 * ByteLanes::Count1(amp) +
               5 * ByteLanes::Count1(Six());
    }
};

// The references of the 64 bytes at p, which reads 69.
References ReferencesAt(const char *p, const Letters &letters) noexcept
{
    using L = ByteLanes;
    const __m512i x[6] = {L::Load(p),     L::Load(p + 1), L::Load(p + 2),
                          L::Load(p + 3), L::Load(p + 4), L::Load(p + 5)};
    return References(x, letters);
}

// The four characters that references stand for (the '&' of "&amp;" stays), as registers of
// bytes, made once for a whole text.
struct Characters
{
    __m512i lt = InRegister(ByteLanes::Splat('<'));
    __m512i gt = InRegister(ByteLanes::Splat('>'));
    __m512i apos = InRegister(ByteLanes::Splat('\''));
    __m512i quot = InRegister(ByteLanes::Splat('"'));

    // Puts the character of each reference found in place of its '&', in the block x.
    __m512i Put(__m512i x, const References &r) const noexcept
    {
        x = ByteLanes::Put(x, r.lt, lt);
        x = ByteLanes::Put(x, r.gt, gt);
        x = ByteLanes::Put(x, r.apos, apos);
        return ByteLanes::Put(x, r.quot, quot);
    }
};

char *UnEscapeCompacting(const char *&p, const char *end, char *out) noexcept
{
    constexpr unsigned W = ByteLanes::Count;
    // The units at the start of this block that belong to a reference begun in the last one.
    std::uint64_t carried = 0;
    const Letters letters;
    const Characters characters;
    while (static_cast<std::size_t>(end - p) >= 2 * W) {
        const References r = ReferencesAt(p, letters);
        const std::uint64_t keep = ~r.Tails(carried);
        const __m512i x = characters.Put(ByteLanes::Load(p), r);
        // The whole block is stored: out is never ahead of p, so this only overwrites units
        // already loaded, even in place.
        _mm512_storeu_si512(out, ByteLanes::Compress(keep, x));
        out += ByteLanes::Count1(keep);
        p += W;
    }
    // Step over the rest of a reference that ends in the next block.
    p += ByteLanes::Count1(carried);
    return out;
}

// UTF-16 text is looked at 64 units a round, narrowed to one register of bytes (a unit from
// 256 up becomes 255 or 0, no letter of a name), so that one register of comparisons finds the
// references of two registers of units. The units 1 to 5 further on are picked from this
// round's bytes and the next's.
__m512i Narrowed(const char16_t *p) noexcept
{
    // packus saturates each unit as a signed one (from 0x8000 up gives 0, also no letter of a
    // name) and interleaves the two registers by 16-byte lanes; the permutation puts the
    // bytes back in the units' order. (The masked form: GCC 12's plain one trips its own
    // uninitialised-variable warning.)
    const __m512i packed = _mm512_packus_epi16(_mm512_loadu_si512(p), _mm512_loadu_si512(p + 32));
    return _mm512_maskz_permutexvar_epi64(0xFF, _mm512_set_epi64(7, 5, 3, 1, 6, 4, 2, 0), packed);
}

// The bytes of 64 UTF-16 units, x[0], and of the same units one to five further on, x[1] to
// x[5], from their bytes and those of the 64 units after them.
void NarrowedViews(__m512i now, __m512i next, __m512i (&x)[6]) noexcept
{
    alignas(64) static constexpr unsigned char indexes[64] = {
        0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, //
        16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, //
        32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, //
        48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, //
    };
    const __m512i first = _mm512_load_si512(indexes);
    x[0] = now;
    for (int k = 1; k < 6; ++k) {
        // Byte i + k of now followed by next.
        const __m512i index = _mm512_add_epi8(first, _mm512_set1_epi8(static_cast<char>(k)));
        x[k] = _mm512_permutex2var_epi8(now, index, next);
    }
}

// The characters that references stand for, put into UTF-16 units. Each is looked up by the
// letter after its '&' (l, g, a, q differ in their low six bits; "&amp;" is never put), from
// the narrowed bytes, and widened into each register of units: three permutations and two masked
// moves, fewer instructions than a masked move for each character and register.
struct WideCharacters
{
    __m512i byLetter = InRegister(_mm512_loadu_si512(ByLetter.data()));
    __m512i widenHigh = InRegister(WidenHighIndexes());

    // Puts the characters into the units of the block, low and high, from the block's bytes
    // one unit further on, after.
    void Put(__m512i &low, __m512i &high, __m512i after, const References &r) const noexcept
    {
        // (The masked form: GCC 12's plain one trips its own uninitialised-variable warning.)
        const __m512i characters =
            _mm512_maskz_permutexvar_epi8(~std::uint64_t(0), after, byLetter);
        const std::uint64_t put = r.lt | r.gt | r.Six();
        low = _mm512_mask_mov_epi16(low, static_cast<std::uint32_t>(put), WidenLow(characters));
        high = _mm512_mask_mov_epi16(high, static_cast<std::uint32_t>(put >> 32),
                                     WidenHigh(characters, widenHigh));
    }

private:
    static constexpr std::array<char, 64> ByLetter = [] {
        std::array<char, 64> table{};
        table['l' % 64] = '<';
        table['g' % 64] = '>';
        table['a' % 64] = '\'';
        table['q' % 64] = '"';
        return table;
    }();
};

char16_t *UnEscapeNarrowed(const char16_t *&p, const char16_t *end, char16_t *out) noexcept
{
    constexpr unsigned W = 64;
    std::uint64_t carried = 0;
    if (static_cast<std::size_t>(end - p) < 2 * W) {
        return out;
    }
    const Letters letters;
    const WideCharacters characters;
    __m512i now = Narrowed(p);
    while (static_cast<std::size_t>(end - p) >= 2 * W) {
        const __m512i next = Narrowed(p + W);
        __m512i x[6];
        NarrowedViews(now, next, x);
        const References r(x, letters);
        const std::uint64_t keep = ~r.Tails(carried);
        // Both halves (and the next block's bytes) are loaded before either is stored: out is
        // never ahead of p, so each store only overwrites units already loaded, even in place.
        __m512i low = WideLanes::Load(p);
        __m512i high = WideLanes::Load(p + 32);
        characters.Put(low, high, x[1], r);
        const auto keepLow = static_cast<std::uint32_t>(keep);
        const auto keepHigh = static_cast<std::uint32_t>(keep >> 32);
        _mm512_storeu_si512(out, WideLanes::Compress(keepLow, low));
        out += WideLanes::Count1(keepLow);
        _mm512_storeu_si512(out, WideLanes::Compress(keepHigh, high));
        out += WideLanes::Count1(keepHigh);
        now = next;
        p += W;
    }
    // Step over the rest of a reference that ends in the next block.
    p += ByteLanes::Count1(carried);
    return out;
}

char *UnEscapeWhole(const char *p, const char *end, char *out) noexcept
{
    out = UnEscapeCompacting(p, end, out);
    return ScalarKernels.unescape8(p, end, out);
}

char16_t *UnEscapeWhole(const char16_t *p, const char16_t *end, char16_t *out) noexcept
{
    out = UnEscapeNarrowed(p, end, out);
    return ScalarKernels.unescape16(p, end, out);
}

std::size_t CountUnEscaped(const char *p, const char *end) noexcept
{
    constexpr unsigned W = ByteLanes::Count;
    const std::size_t size = static_cast<std::size_t>(end - p);
    std::size_t removed = 0;
    const Letters letters;
    for (; static_cast<std::size_t>(end - p) >= 2 * W; p += W) {
        removed += ReferencesAt(p, letters).Removed();
    }
    // A reference that started in the last block has been counted, and its tail holds no '&'.
    const auto rest = static_cast<std::size_t>(end - p);
    return size - rest - removed + ScalarUnEscapedLength(p, end);
}

std::size_t CountUnEscaped(const char16_t *p, const char16_t *end) noexcept
{
    constexpr unsigned W = 64;
    const std::size_t size = static_cast<std::size_t>(end - p);
    std::size_t removed = 0;
    if (static_cast<std::size_t>(end - p) >= 2 * W) {
        const Letters letters;
        __m512i now = Narrowed(p);
        for (; static_cast<std::size_t>(end - p) >= 2 * W; p += W) {
            const __m512i next = Narrowed(p + W);
            __m512i x[6];
            NarrowedViews(now, next, x);
            removed += References(x, letters).Removed();
            now = next;
        }
    }
    const auto rest = static_cast<std::size_t>(end - p);
    return size - rest - removed + ScalarUnEscapedLength(p, end);
}

} // namespace

char *Avx512::UnEscape(const char *first, const char *last, char *out) noexcept
{
    return UnEscapeWhole(first, last, out);
}
char16_t *Avx512::UnEscape(const char16_t *first, const char16_t *last, char16_t *out) noexcept
{
    return UnEscapeWhole(first, last, out);
}
std::size_t Avx512::UnEscapedLength(const char *first, const char *last) noexcept
{
    return CountUnEscaped(first, last);
}
std::size_t Avx512::UnEscapedLength(const char16_t *first, const char16_t *last) noexcept
{
    return CountUnEscaped(first, last);
}

#endif
