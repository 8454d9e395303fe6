#include "conversion/Utf32Conversion.h"

#include "BaselineInstructions.h"
#include "conversion/EntitySubstitution.h"
#include "ScalarConversion.h"

#include <algorithm>

// Text whose code units all fit in 16 bits (every text without characters beyond U+FFFF) goes
// through the vector paths of the char16_t routines, a chunk at a time: narrowed, converted,
// widened. A chunk with a larger unit goes through the scalar templates, one unit at a time.

namespace {

// The code units converted in one go, on the stack.
constexpr std::size_t kChunk = 2048;

// Copies the units of [first, first + count) to out and returns true when they all fit in 16
// bits; false (out then undefined) when one does not.
bool Narrowed(const char32_t *first, std::size_t count, char16_t *out) noexcept
{
    char32_t high = 0;
    for (std::size_t i = 0; i < count; ++i)
        high |= first[i];
    if (high > 0xFFFF)
        return false;
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<char16_t>(first[i]);
    return true;
}

char32_t *Widened(const char16_t *first, const char16_t *last, char32_t *out) noexcept
{
    return std::copy(first, last, out);
}

} // namespace

std::size_t EscapedLength(std::u32string_view text) noexcept
{
    return Scalar::EscapedLength(text.data(), text.data() + text.size());
}

char32_t *EscapeInto(std::u32string_view text, char32_t *out) noexcept
{
    char16_t narrow[kChunk];
    char16_t escaped[kChunk * EntityTables::LongestReference];
    while (!text.empty()) {
        const std::u32string_view chunk = text.substr(0, kChunk);
        if (Narrowed(chunk.data(), chunk.size(), narrow)) {
            const char16_t *end = EscapeInto(std::u16string_view(narrow, chunk.size()), escaped);
            out = Widened(escaped, end, out);
        } else {
            out = Scalar::Escape(chunk.data(), chunk.data() + chunk.size(), out);
        }
        text.remove_prefix(chunk.size());
    }
    return out;
}

char32_t *UnEscapeInto(std::u32string_view text, char32_t *out) noexcept
{
    char16_t narrow[kChunk];
    while (!text.empty()) {
        std::size_t count = std::min(text.size(), kChunk);
        if (count < text.size()) {
            // A reference that may go on past the chunk starts with an '&' among its final
            // five units: the chunk ends before it.
            for (std::size_t at = count - 1; at + EntityTables::LongestReference > count; --at) {
                if (text[at] == U'&') {
                    count = at;
                    break;
                }
            }
        }
        const std::u32string_view chunk = text.substr(0, count);
        if (Narrowed(chunk.data(), count, narrow)) {
            // The char16_t routine may unescape in place.
            const char16_t *end = UnEscapeInto(std::u16string_view(narrow, count), narrow);
            out = Widened(narrow, end, out);
        } else {
            out = Scalar::UnEscape(chunk.data(), chunk.data() + chunk.size(), out);
        }
        text.remove_prefix(count);
    }
    return out;
}
