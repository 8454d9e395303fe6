#pragma once

// The block-wise conversion of one stream of code units (UTF-8 bytes, UTF-16 or UTF-32 code
// units), used by StreamConverter.
//
// The stream arrives in pieces of any size. Escaping converts each code unit on its own, so
// every piece is converted as it comes. Unescaping looks at up to six code units at once (the
// longest reference, "&apos;"), or LongestCharacterReference when it also decodes numeric
// character references: a reference that might straddle the end of a piece starts with the
// last '&' among its final (longest - 1) code units, so the pipeline holds back everything
// from there, if it may still become a reference, and converts it with the next piece. A reference
// never contains a second '&', so no reference can straddle the point where the pipeline cuts; the
// result is exactly that of the whole-text conversion.
//
// Converted text collects in one output buffer, allocated once and reused, and leaves through
// the emit callback at the end of each Push (or earlier when the buffer is full).

#include "cli/stream/ConversionDirection.h"
#include "conversion/CharacterReferences.h"
#include "conversion/EntitySubstitution.h"
#include "conversion/Utf32Conversion.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <string_view>

template <typename Unit> class BlockConverter
{
public:
    using View = std::basic_string_view<Unit>;

    // The longest of the five references, and the most a single code unit grows when escaped.
    static constexpr std::size_t kLongestReference = 6;

    // blockUnits: the most code units converted in one go; at least 64. numeric: unescaping
    // also decodes numeric character references.
    BlockConverter(ConversionDirection direction, std::size_t blockUnits, bool numeric = false)
        : direction_(direction)
        , numeric_(numeric && direction == ConversionDirection::UnEscape)
        , longest_(numeric_ ? LongestCharacterReference : kLongestReference)
        , blockUnits_(std::max<std::size_t>(blockUnits, 64))
        , capacity_(Grown(blockUnits_ + kStitchUnits))
    {}

    // Converts the next piece of the stream. Emit is called as emit(Unit *data, size_t count)
    // and returns false when its output failed; Push then stops and returns false.
    template <typename Emit> bool Push(View units, Emit &&emit)
    {
        if (carryLength_ > 0) {
            // Join the held-back tail with the start of this piece in a small buffer, convert
            // up to the next safe cut, and carry on in the piece itself.
            const std::size_t take = std::min(units.size(), kStitchUnits - longest_);
            Unit stitch[kStitchUnits];
            std::copy_n(carry_, carryLength_, stitch);
            std::copy_n(units.data(), take, stitch + carryLength_);
            const View joined(stitch, carryLength_ + take);
            const std::size_t cut = SafeCut(joined);
            Convert(joined.substr(0, cut));
            if (take == units.size()) {
                Hold(joined.substr(cut));
                return Flush(emit);
            }
            // take exceeds the (longest - 1) code units a cut can leave behind, so the cut lies
            // inside this piece.
            units.remove_prefix(cut - carryLength_);
            carryLength_ = 0;
        }
        while (!units.empty()) {
            const View piece = units.substr(0, blockUnits_);
            const bool last = piece.size() == units.size();
            const std::size_t cut = SafeCut(piece);
            if (used_ + Grown(cut) > capacity_ && !Flush(emit))
                return false;
            Convert(piece.substr(0, cut));
            if (last) {
                Hold(piece.substr(cut));
                break;
            }
            units.remove_prefix(cut);
        }
        return Flush(emit);
    }

    // Converts what is held back: the stream has ended.
    template <typename Emit> bool Finish(Emit &&emit)
    {
        Convert(View(carry_, carryLength_));
        carryLength_ = 0;
        return Flush(emit);
    }

    // Forgets what is held back and not yet emitted, for a new stream.
    void Reset() noexcept
    {
        carryLength_ = 0;
        used_ = 0;
    }

private:
    // A stitch joins the held-back code units (at most longest - 1) with the next few of a
    // piece.
    static constexpr std::size_t kStitchUnits = 2 * LongestCharacterReference;
    static_assert(kStitchUnits > 2 * kLongestReference);

    // The most output the conversion of count code units can take.
    std::size_t Grown(std::size_t count) const noexcept
    {
        return direction_ == ConversionDirection::Escape ? count * kLongestReference : count;
    }

    // Where the text may be cut with no reference straddling the cut: before the last '&'
    // among the final (longest - 1) code units when what follows it may still become a
    // reference (unescaping), or at its end. A reference holds no second '&', so none that
    // starts before that '&' reaches past it; and what can no longer become one (the "& y" of
    // "x & y", a whole "&amp;") is converted, and so written, at once.
    std::size_t SafeCut(View text) const noexcept
    {
        if (direction_ == ConversionDirection::Escape)
            return text.size();
        const std::size_t from = text.size() > longest_ - 1 ? text.size() - (longest_ - 1) : 0;
        const std::size_t amp = text.find_last_of(Unit('&'));
        return amp != View::npos && amp >= from && MayBecomeReference(text.substr(amp))
                   ? amp
                   : text.size();
    }

    // Whether more code units may still make tail (which starts with '&') a reference: it is
    // the start of one of the five, or with numeric references of "&#" digits or "&#x" hex
    // digits.
    bool MayBecomeReference(View tail) const noexcept
    {
        static constexpr std::string_view kNames[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};
        const auto startsWith = [tail](std::string_view name) {
            return tail.size() < name.size() &&
                   std::equal(tail.begin(), tail.end(), name.begin(),
                              [](Unit unit, char c) { return unit == Unit(c); });
        };
        if (std::any_of(std::begin(kNames), std::end(kNames), startsWith))
            return true;
        if (!numeric_ || tail.size() < 2 || tail[1] != Unit('#'))
            return false;
        const bool hex = tail.size() > 2 && tail[2] == Unit('x'); // "&#X3C;" is none
        const auto digit = [hex](Unit unit) {
            return (unit >= Unit('0') && unit <= Unit('9')) ||
                   (hex && ((unit >= Unit('a') && unit <= Unit('f')) ||
                            (unit >= Unit('A') && unit <= Unit('F'))));
        };
        return std::all_of(tail.begin() + (hex ? 3 : 2), tail.end(), digit);
    }

    void Convert(View text)
    {
        if (text.empty())
            return;
        if (!output_)
            output_ = std::make_unique_for_overwrite<Unit[]>(capacity_);
        Unit *const at = output_.get() + used_;
        Unit *const end = direction_ == ConversionDirection::Escape ? EscapeInto(text, at)
                          : numeric_ ? UnEscapeWithCharacterReferencesInto(text, at)
                                     : UnEscapeInto(text, at);
        used_ += static_cast<std::size_t>(end - at);
    }

    void Hold(View tail) noexcept
    {
        std::copy(tail.begin(), tail.end(), carry_);
        carryLength_ = tail.size();
    }

    template <typename Emit> bool Flush(Emit &emit)
    {
        if (used_ == 0)
            return true;
        const std::size_t count = used_;
        used_ = 0;
        return emit(output_.get(), count);
    }

    ConversionDirection direction_;
    bool numeric_;
    std::size_t longest_; // the longest reference recognised
    std::size_t blockUnits_;
    std::size_t capacity_;
    std::unique_ptr<Unit[]> output_; // allocated on first use, never zero-filled
    std::size_t used_ = 0;
    Unit carry_[LongestCharacterReference - 1];
    std::size_t carryLength_ = 0;
};
