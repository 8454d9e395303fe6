#pragma once

// The block-wise conversion of one stream of code units (UTF-8 bytes, UTF-16 or UTF-32 code
// units), used by StreamConverter.
//
// The stream arrives in pieces of any size. Escaping converts each code unit on its own, so
// every piece is converted as it comes. Unescaping holds back the end of a piece from its last
// '&' when what follows it may still become a reference (a proper start of one of the five, or
// with numeric references "&#" or "&#x" and digits whose value is still one a reference may
// have), and converts it with the next piece. A reference never contains a second '&', so no
// reference straddles the point where the pipeline cuts; the result is exactly that of the
// whole-text conversion.
//
// A numeric reference may be of any length, its leading zeros repeated without end. What is
// held of one is "&#" or "&#x", one zero for all of them and a count of the others, and its
// significant digits (at most seven): a reference that is decoded comes out the same from the
// shortened form, and one that is not is written as it came, every zero again.
//
// Converted text collects in one output buffer, allocated once and reused, and leaves through
// the emitUnits callback at the end of each Push (or earlier when the buffer is full).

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
        , blockUnits_(std::max<std::size_t>(blockUnits, 64))
        , capacity_(Grown(blockUnits_ + kStitchUnits))
    {}

    // Converts the next piece of the stream. Emit is called as emitUnits(Unit *data, size_t count)
    // and returns false when its output failed; Push then stops and returns false.
    template <typename Emit> bool Push(View units, Emit &&emitUnits)
    {
        while (!units.empty()) {
            if (carryLength_ > 0) {
                if (!Stitch(units, emitUnits))
                    return false;
                continue;
            }
            const View piece = units.substr(0, blockUnits_);
            const bool last = piece.size() == units.size();
            const std::size_t cut = SafeCut(piece);
            if (used_ + Grown(cut) > capacity_ && !Flush(emitUnits))
                return false;
            Convert(piece.substr(0, cut));
            if (last || cut == 0) {
                // The end of the stream so far, or a piece that is all the start of a long
                // numeric reference.
                Hold(piece.substr(cut));
                units.remove_prefix(piece.size());
                continue;
            }
            units.remove_prefix(cut);
        }
        return Flush(emitUnits);
    }

    // Converts what is held back: the stream has ended.
    template <typename Emit> bool Finish(Emit &&emitUnits)
    {
        const View held(carry_, carryLength_);
        carryLength_ = 0;
        return ConvertHeld(held, emitUnits) && Flush(emitUnits);
    }

    // Forgets what is held back and not yet emitted, for a new stream.
    void Reset() noexcept
    {
        carryLength_ = 0;
        dropped_ = 0;
        used_ = 0;
    }

private:
    // The most code units held back: a numeric reference without its ';' and without the
    // zeros counted in dropped_.
    static constexpr std::size_t kHeldUnits = LongestCharacterReference - 1;
    // A stitch joins the held-back code units with the next few of a piece.
    static constexpr std::size_t kStitchUnits = 32;
    static_assert(kStitchUnits > kHeldUnits + kLongestReference);

    static bool IsDigit(Unit unit, bool hexadecimal) noexcept
    {
        return (unit >= Unit('0') && unit <= Unit('9')) ||
               (hexadecimal && ((unit >= Unit('a') && unit <= Unit('f')) ||
                                (unit >= Unit('A') && unit <= Unit('F'))));
    }

    // The length of "&#" or "&#x" at the start of text, which starts with "&#".
    static std::size_t NumericStart(View text) noexcept
    {
        return text.size() > 2 && text[2] == Unit('x') ? 3 : 2; // "&#X3C;" is none
    }

    // The most output the conversion of count code units can take.
    std::size_t Grown(std::size_t count) const noexcept
    {
        return direction_ == ConversionDirection::Escape ? count * kLongestReference : count;
    }

    // Where the text may be cut with no reference straddling the cut: before its last '&'
    // when what follows it may still become a reference (unescaping), or at its end. A
    // reference holds no second '&', so none that starts before that '&' reaches past it; and
    // what can no longer become one (the "& y" of "x & y", a whole "&amp;") is converted, and
    // so written, at once.
    std::size_t SafeCut(View text) const noexcept
    {
        if (direction_ == ConversionDirection::Escape)
            return text.size();
        if (numeric_) {
            // A numeric reference's start: "&#" or "&#x", then digits only, as many as may be.
            std::size_t from = text.size();
            while (from > 0 && IsDigit(text[from - 1], true))
                --from;
            std::size_t amp = View::npos;
            if (from >= 2 && text[from - 1] == Unit('#') && text[from - 2] == Unit('&'))
                amp = from - 2;
            else if (from >= 3 && text[from - 1] == Unit('x') && text[from - 2] == Unit('#') &&
                     text[from - 3] == Unit('&'))
                amp = from - 3;
            if (amp != View::npos && MayBecomeReference(text.substr(amp)))
                return amp;
        }
        const std::size_t from =
            text.size() > kLongestReference - 1 ? text.size() - (kLongestReference - 1) : 0;
        const std::size_t amp = text.substr(from).find_last_of(Unit('&'));
        return amp != View::npos && MayBecomeReference(text.substr(from + amp)) ? from + amp
                                                                                : text.size();
    }

    // Whether more code units may still make tail (which starts with '&') a reference: it is
    // the start of one of the five, or with numeric references "&#" or "&#x" and digits of a
    // value no greater than the largest character's.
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
        const std::size_t digits = NumericStart(tail);
        const bool hexadecimal = digits == 3;
        unsigned long value = 0;
        for (std::size_t at = digits; at < tail.size(); ++at) {
            if (!IsDigit(tail[at], hexadecimal))
                return false;
            const auto unit = static_cast<unsigned long>(tail[at]);
            const unsigned long digit = unit <= '9' ? unit - '0' : (unit | 0x20) - 'a' + 10;
            value = value * (hexadecimal ? 16 : 10) + digit;
            if (value > 0x10FFFF)
                return false;
        }
        return true;
    }

    // Takes the next units into the held-back reference until it is decided, or converts
    // what is held with them up to the next safe cut and leaves the rest to Push.
    template <typename Emit> bool Stitch(View &units, Emit &emitUnits)
    {
        TakeZeros(units);
        if (units.empty())
            return true;
        const std::size_t take = std::min(units.size(), kStitchUnits - carryLength_);
        Unit stitch[kStitchUnits];
        std::copy_n(carry_, carryLength_, stitch);
        std::copy_n(units.data(), take, stitch + carryLength_);
        const View joined(stitch, carryLength_ + take);
        const std::size_t cut = SafeCut(joined);
        if (cut == 0) {
            // Still the held reference's start.
            Hold(joined);
            units.remove_prefix(take);
            return true;
        }
        // The held units hold one '&', their first, so the cut lies in this piece.
        const std::size_t held = carryLength_;
        carryLength_ = 0;
        if (!ConvertHeld(joined.substr(0, cut), emitUnits))
            return false;
        if (take == units.size()) {
            Hold(joined.substr(cut));
            units = {};
        } else {
            units.remove_prefix(cut - held);
        }
        return true;
    }

    // Counts the zeros at the start of units into a held numeric reference that has no other
    // digit yet.
    void TakeZeros(View &units) noexcept
    {
        if (dropped_ == 0 && (carryLength_ < 2 || carry_[1] != Unit('#')))
            return;
        const View held(carry_, carryLength_);
        const std::size_t digits = NumericStart(held);
        if (carryLength_ > digits + 1 ||
            (carryLength_ == digits + 1 && carry_[digits] != Unit('0')))
            return;
        std::size_t zeros = 0;
        while (zeros < units.size() && units[zeros] == Unit('0'))
            ++zeros;
        if (zeros == 0)
            return;
        units.remove_prefix(zeros);
        if (carryLength_ == digits) {
            carry_[carryLength_++] = Unit('0');
            --zeros;
        }
        dropped_ += zeros;
    }

    // Converts text, which starts with what was held back when zeros were counted out of it.
    template <typename Emit> bool ConvertHeld(View text, Emit &emitUnits)
    {
        if (dropped_ > 0 && CharacterReferenceAt(text) == 0) {
            // Not a reference after all: it comes out as it came, every zero in its place.
            const std::size_t digits = NumericStart(text);
            if (used_ + digits > capacity_ && !Flush(emitUnits))
                return false;
            Convert(text.substr(0, digits));
            text.remove_prefix(digits);
            while (dropped_ > 0) {
                if (used_ == capacity_ && !Flush(emitUnits))
                    return false;
                const auto count = static_cast<std::size_t>(
                    std::min<unsigned long long>(dropped_, capacity_ - used_));
                if (!output_)
                    output_ = std::make_unique_for_overwrite<Unit[]>(capacity_);
                std::fill_n(output_.get() + used_, count, Unit('0'));
                used_ += count;
                dropped_ -= count;
            }
        }
        dropped_ = 0;
        if (used_ + Grown(text.size()) > capacity_ && !Flush(emitUnits))
            return false;
        Convert(text);
        return true;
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

    // Holds tail, which may still become a reference: a numeric one with one zero in place of
    // its leading zeros, the others counted.
    void Hold(View tail) noexcept
    {
        carryLength_ = 0;
        if (numeric_ && tail.size() > 2 && tail[1] == Unit('#')) {
            const std::size_t digits = NumericStart(tail);
            std::size_t zeros = 0;
            while (digits + zeros < tail.size() && tail[digits + zeros] == Unit('0'))
                ++zeros;
            if (zeros > 1) {
                std::copy_n(tail.begin(), digits + 1, carry_);
                carryLength_ = digits + 1;
                dropped_ += zeros - 1;
                tail.remove_prefix(digits + zeros);
            }
        }
        std::copy(tail.begin(), tail.end(), carry_ + carryLength_);
        carryLength_ += tail.size();
    }

    template <typename Emit> bool Flush(Emit &emitUnits)
    {
        if (used_ == 0)
            return true;
        const std::size_t count = used_;
        used_ = 0;
        return emitUnits(output_.get(), count);
    }

    ConversionDirection direction_;
    bool numeric_;
    std::size_t blockUnits_;
    std::size_t capacity_;
    std::unique_ptr<Unit[]> output_; // allocated on first use, never zero-filled
    std::size_t used_ = 0;
    Unit carry_[kHeldUnits];
    std::size_t carryLength_ = 0;
    unsigned long long dropped_ = 0; // the held reference's leading zeros but one, not in carry_
};
