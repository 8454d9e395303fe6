#pragma once

// UTF-16 escaping on the AVX-512 path by way of the byte loop (see NarrowedEscape below).
//
// Included only by files compiled for AVX-512 (F, BW, VL, VBMI, VBMI2); everything here has
// internal linkage.

#include "avx512/EscapeBlocks.h"
#include "avx512/Lanes.h"

#include <cstddef>
#include <cstdint>

namespace {

// UTF-16 text escapes as bytes, a stretch of 2048 units at a time: its units are narrowed into
// a small buffer, the byte loop escapes that, and what it gives is widened back to units. A
// byte block holds 64 units where a UTF-16 block holds 32, so on ordinary text this costs less per
// unit than the UTF-16 loop, narrowing and widening included (docs/design/conversion-paths.md).
//
// A unit from 255 up cannot be narrowed: it is set aside, in order, and its byte is 0xFF.
// Escaping keeps every byte but the five (all ASCII) and the order of all, so each 0xFF it
// gives is the next unit set aside, which the widening puts back (vpexpandw).
//
// Two kinds of text go through the UTF-16 loop instead, for as long as they last: text where
// many spans of 64 units hold a unit from 255 up (Cyrillic, Greek, CJK), since setting units
// aside costs a vpcompressw for each 32 units that hold one; and markup, dense in special
// characters, whose dense blocks that loop spreads as bytes straight into the output, which
// from memory does as well as the way through the buffers.
class NarrowedEscape
{
public:
    static constexpr unsigned Span = 64;
    // Units that must remain at a span's start: the span, and after it what the UTF-16 loop's
    // last block reads and writes. That also covers the 31 units past a stretch's output that
    // the widening's last store may write (each unit after the stretch gives at least one).
    static constexpr std::size_t Reserve = Span + WideBlocks::Reserve - WideBlocks::W;

    // Escapes whole spans from cursor on while at least Reserve units remain; leaves cursor
    // where it stopped.
    char16_t *Escape(const char16_t *&cursor, const char16_t *end, char16_t *out) noexcept
    {
        const char16_t *p = cursor;
        const auto remaining = static_cast<std::size_t>(end - p);
        std::size_t left = remaining < Reserve ? 0 : (remaining - Reserve) / Span + 1;
        bool narrowing = true; // whether the next stretch is one to narrow
        while (left > 0) {
            // The UTF-16 loop takes a longer stretch, of which only the last part is looked at
            // again.
            const std::size_t most = narrowing ? Spans : WideSpans;
            const std::size_t spans = left < most ? left : most;
            char16_t *const start = out;
            if (narrowing) {
                const Narrowed n = Narrow(p, spans);
                // While the byte loop works from the first-level cache, nothing else would
                // fetch from memory: each block fetches two lines of the stretch of text after
                // next and two of where the next stretch's output goes (as long as the text, to
                // within the few entities), early enough for them to arrive before they are used.
                // (Addresses, not pointers: they may lie past the end of the text and the output,
                // which a prefetch may touch but a pointer may not point to.)
                const std::uintptr_t text = Address(p) + (spans + Spans) * Span * 2;
                const std::uintptr_t output = Address(out) + Spans * Span * 2;
                const auto fetch = [text, output](std::size_t i) {
                    Fetch(text + 128 * i);
                    Fetch(text + 128 * i + 64);
                    Fetch(output + 128 * i);
                    Fetch(output + 128 * i + 64);
                };
                const char *const escaped = EscapeRounds<ByteBlocks>(narrowed, spans, bytes, fetch);
                out = n.aside == setAside ? Widen(escaped, out) : WidenPuttingBack(escaped, out);
                narrowing = Sparse(start, out, spans) && FewWide(n.spansHoldingWide, spans);
            } else {
                out = EscapeRounds<WideBlocks>(p, spans * (Span / WideBlocks::W), out);
                const std::size_t looked = spans < Spans ? spans : Spans;
                narrowing = Sparse(start, out, spans) &&
                            FewWide(SpansHoldingWide(p + (spans - looked) * Span, looked), looked);
            }
            p += spans * Span;
            left -= spans;
        }
        cursor = p;
        return out;
    }

private:
    // Spans a stretch: the buffers stay well inside the first-level cache.
    static constexpr std::size_t Spans = 32;
    // Spans the UTF-16 loop takes at a time.
    static constexpr std::size_t WideSpans = 8 * Spans;

    // Whether the next stretch is narrowed, from this one: when few of its units are special
    // (its output is less than a quarter longer) and few of its spans hold a unit from 255 up.
    // Otherwise the UTF-16 loop takes it, which spreads dense blocks that are all below 256 as
    // bytes itself, straight into the output.
    static bool Sparse(const char16_t *out, const char16_t *end, std::size_t spans) noexcept
    {
        return static_cast<std::size_t>(end - out) - spans * Span < spans * Span / 4;
    }
    static bool FewWide(std::size_t holding, std::size_t spans) noexcept
    {
        return 4 * holding <= spans;
    }

    static std::uintptr_t Address(const void *p) noexcept
    {
        return reinterpret_cast<std::uintptr_t>(p);
    }
    static void Fetch(std::uintptr_t address) noexcept
    {
        _mm_prefetch(reinterpret_cast<const char *>(address), _MM_HINT_T0);
    }

    static __mmask32 Wide(__m512i units) noexcept
    {
        return _mm512_cmpge_epu16_mask(units, _mm512_set1_epi16(0xFF));
    }

    static std::size_t SpansHoldingWide(const char16_t *p, std::size_t spans) noexcept
    {
        std::size_t holding = 0;
        for (std::size_t i = 0; i < spans; ++i, p += Span) {
            holding += (Wide(_mm512_loadu_si512(p)) | Wide(_mm512_loadu_si512(p + 32))) != 0;
        }
        return holding;
    }

    struct Narrowed
    {
        const char16_t *aside;        // the end of the units set aside
        std::size_t spansHoldingWide; // how many spans hold one
    };

    Narrowed Narrow(const char16_t *p, std::size_t spans) noexcept
    {
        const __m512i lowBytes = _mm512_load_si512(Widths.lowBytes);
        const __m512i top = _mm512_set1_epi16(0xFF);
        char16_t *aside = setAside;
        std::size_t holding = 0;
        for (std::size_t i = 0; i < spans; ++i, p += Span) {
            const __m512i low = _mm512_loadu_si512(p);
            const __m512i high = _mm512_loadu_si512(p + 32);
            const __mmask32 wideLow = Wide(low);
            const __mmask32 wideHigh = Wide(high);
            if ((wideLow | wideHigh) != 0) {
                _mm512_storeu_si512(aside, _mm512_maskz_compress_epi16(wideLow, low));
                aside += __builtin_popcount(wideLow);
                _mm512_storeu_si512(aside, _mm512_maskz_compress_epi16(wideHigh, high));
                aside += __builtin_popcount(wideHigh);
                ++holding;
            }
            _mm512_store_si512(narrowed + i * Span,
                               _mm512_permutex2var_epi8(_mm512_min_epu16(low, top), lowBytes,
                                                        _mm512_min_epu16(high, top)));
        }
        // What the byte loop reads past the last span (its look ahead, the tail of its last
        // copy) is given a value, though nothing it writes from there is kept.
        _mm512_store_si512(narrowed + spans * Span, _mm512_setzero_si512());
        return {aside, holding};
    }

    __m256i Bytes(std::size_t i) const noexcept
    {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes + i));
    }

    // The escaped bytes up to last as UTF-16 units at out, 32 at a time: the last store may
    // write up to 31 units past the end it returns.
    char16_t *Widen(const char *last, char16_t *out) const noexcept
    {
        const auto count = static_cast<std::size_t>(last - bytes);
        for (std::size_t i = 0; i < count; i += 32) {
            _mm512_storeu_si512(out + i, _mm512_cvtepu8_epi16(Bytes(i)));
        }
        return out + count;
    }

    // The same, with the units set aside put back in the place of each 0xFF. Few groups hold
    // one: in text where many do, the stretches go through the UTF-16 loop.
    char16_t *WidenPuttingBack(const char *last, char16_t *out) const noexcept
    {
        const auto count = static_cast<std::size_t>(last - bytes);
        const __m256i marker = _mm256_set1_epi8(static_cast<char>(0xFF));
        const char16_t *aside = setAside;
        for (std::size_t i = 0; i < count; i += 32) {
            const __m256i b = Bytes(i);
            __m512i units = _mm512_cvtepu8_epi16(b);
            if (const __mmask32 marked = _mm256_cmpeq_epi8_mask(b, marker); marked != 0) {
                // Only the bytes before last: the rest of the register was never escaped.
                const auto valid = static_cast<unsigned>(count - i < 32 ? count - i : 32);
                const __mmask32 wide = _bzhi_u32(marked, valid);
                units = _mm512_mask_expand_epi16(units, wide, _mm512_loadu_si512(aside));
                aside += __builtin_popcount(wide);
            }
            _mm512_storeu_si512(out + i, units);
        }
        return out + count;
    }

    // The narrowed spans, and after them what the byte loop may read past its last block.
    alignas(64) char narrowed[Spans * Span + ByteBlocks::Reserve - ByteBlocks::W];
    // Their escaped form: at most six bytes for each, and what the last block's whole-register
    // stores and the widening's last load reach past that.
    alignas(64) char bytes[6 * Spans * Span + 64];
    // The units set aside, and what a whole-register store or load reaches past the last.
    alignas(64) char16_t setAside[Spans * Span + 32];
};

} // namespace
