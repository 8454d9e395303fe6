// The AVX-512 path's unescaping and its count of the result's length. Compiled for AVX-512
// (F, BW, VL, VBMI, VBMI2) and only called once the dispatch has seen that the processor runs
// it.

#if defined(PALVERN_X86_PATHS)

#include "conversion/Avx512Lanes.h"
#include "conversion/Avx512Routines.h"
#include "conversion/ConversionKernels.h"

namespace {

// Unescaping without a branch on the text: every position of a block is checked against all
// five names at once (the block loaded again one to five units further on), the tails of the
// references found are dropped and their '&' replaced by the character, and what is kept is
// compressed together and stored as one block.

// Where in the block at p each of the five references starts. Reads Count + 5 units.
template <typename Lanes> struct References
{
    using Mask = typename Lanes::Mask;
    Mask lt, gt, amp, apos, quot;

    explicit References(const typename Lanes::Char *p) noexcept
    {
        const __m512i x1 = Lanes::Load(p + 1);
        const __m512i x2 = Lanes::Load(p + 2);
        const __m512i x3 = Lanes::Load(p + 3);
        const __m512i x4 = Lanes::Load(p + 4);
        const __m512i x5 = Lanes::Load(p + 5);
        const Mask at = Lanes::Equal(Lanes::Load(p), '&');
        const Mask a = at & Lanes::Equal(x1, 'a');
        const Mask t2 = Lanes::Equal(x2, 't');
        const Mask semicolon3 = Lanes::Equal(x3, ';');
        const Mask semicolon5 = Lanes::Equal(x5, ';');
        lt = at & Lanes::Equal(x1, 'l') & t2 & semicolon3;
        gt = at & Lanes::Equal(x1, 'g') & t2 & semicolon3;
        amp = a & Lanes::Equal(x2, 'm') & Lanes::Equal(x3, 'p') & Lanes::Equal(x4, ';');
        apos =
            a & Lanes::Equal(x2, 'p') & Lanes::Equal(x3, 'o') & Lanes::Equal(x4, 's') & semicolon5;
        quot = at & Lanes::Equal(x1, 'q') & Lanes::Equal(x2, 'u') & Lanes::Equal(x3, 'o') &
               Lanes::Equal(x4, 't') & semicolon5;
    }
    Mask Six() const noexcept { return apos | quot; }
    Mask Five() const noexcept { return Six() | amp; }
    Mask Four() const noexcept { return Five() | lt | gt; }
};

template <typename Lanes>
typename Lanes::Char *UnEscapeCompacting(const typename Lanes::Char *&p,
                                         const typename Lanes::Char *end,
                                         typename Lanes::Char *out) noexcept
{
    using Mask = typename Lanes::Mask;
    constexpr unsigned W = Lanes::Count;
    // The units at the start of this block that belong to a reference begun in the last one.
    Mask carried = 0;
    while (static_cast<std::size_t>(end - p) >= 2 * W) {
        const References<Lanes> r(p);
        const Mask four = r.Four();
        const Mask five = r.Five();
        const Mask six = r.Six();
        const Mask drop = carried | Mask(four << 1) | Mask(four << 2) | Mask(four << 3) |
                          Mask(five << 4) | Mask(six << 5);
        carried = Mask(four >> (W - 1)) | Mask(four >> (W - 2)) | Mask(four >> (W - 3)) |
                  Mask(five >> (W - 4)) | Mask(six >> (W - 5));
        __m512i x = Lanes::Load(p);
        x = Lanes::Put(x, r.lt, '<');
        x = Lanes::Put(x, r.gt, '>');
        x = Lanes::Put(x, r.apos, '\'');
        x = Lanes::Put(x, r.quot, '"');
        // The whole block is stored: out is never ahead of p, so this only overwrites units
        // already loaded, even in place.
        const Mask keep = Mask(~drop);
        _mm512_storeu_si512(out, Lanes::Compress(keep, x));
        out += Lanes::Count1(keep);
        p += W;
    }
    // Step over the rest of a reference that ends in the next block.
    p += Lanes::Count1(carried);
    return out;
}

template <typename Lanes>
typename Lanes::Char *UnEscapeWhole(const typename Lanes::Char *p, const typename Lanes::Char *end,
                                    typename Lanes::Char *out) noexcept
{
    out = UnEscapeCompacting<Lanes>(p, end, out);
    if constexpr (sizeof(typename Lanes::Char) == 1) {
        return ScalarKernels.unescape8(p, end, out);
    } else {
        return ScalarKernels.unescape16(p, end, out);
    }
}

template <typename Lanes>
std::size_t CountUnEscaped(const typename Lanes::Char *p, const typename Lanes::Char *end) noexcept
{
    constexpr unsigned W = Lanes::Count;
    const std::size_t size = static_cast<std::size_t>(end - p);
    std::size_t removed = 0;
    for (; static_cast<std::size_t>(end - p) >= 2 * W; p += W) {
        const References<Lanes> r(p);
        removed +=
            3 * Lanes::Count1(r.lt | r.gt) + 4 * Lanes::Count1(r.amp) + 5 * Lanes::Count1(r.Six());
    }
    // A reference that started in the last block has been counted, and its tail holds no '&'.
    const auto rest = static_cast<std::size_t>(end - p);
    return size - rest - removed + ScalarUnEscapedLength(p, end);
}

} // namespace

char *Avx512::UnEscape(const char *first, const char *last, char *out) noexcept
{
    return UnEscapeWhole<ByteLanes>(first, last, out);
}
char16_t *Avx512::UnEscape(const char16_t *first, const char16_t *last, char16_t *out) noexcept
{
    return UnEscapeWhole<WideLanes>(first, last, out);
}
std::size_t Avx512::UnEscapedLength(const char *first, const char *last) noexcept
{
    return CountUnEscaped<ByteLanes>(first, last);
}
std::size_t Avx512::UnEscapedLength(const char16_t *first, const char16_t *last) noexcept
{
    return CountUnEscaped<WideLanes>(first, last);
}

#endif
