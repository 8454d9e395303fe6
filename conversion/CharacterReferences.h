#pragma once

// Unescaping that also decodes XML's numeric character references, for palvern-cli's
// unescape --numeric: "&#60;" and "&#x3C;" (a lower-case x, hexadecimal digits of either case)
// give '<', for every character that XML allows (#x9 | #xA | #xD | [#x20-#xD7FF] |
// [#xE000-#xFFFD] | [#x10000-#x10FFFF]), written in the text's own encoding: UTF-8 for bytes,
// a surrogate pair for a UTF-16 character beyond U+FFFF, one unit for UTF-32.
//
// One level, like the five references: "&#38;amp;" gives "&amp;". A malformed reference, or
// one to a character XML forbids ("&#0;", "&#xD800;", "&#x110000;", "&#X3C;", "&#;"), stays
// exactly as it is, and so does one longer than LongestCharacterReference code units (only
// leading zeros make a reference that long).
//
// The text between numeric references goes to the five-reference routines as it is, so text
// without any costs one more scan for '#', the C library's vectorised one where it has it.

#include <cstddef>
#include <string_view>

// "&#", the digits and ";": the most code units a reference decoded here takes.
inline constexpr std::size_t LongestCharacterReference = 32;

// Each writes at most text.size() code units to out, which must not overlap text, and
// returns the end of what it wrote.
char *UnEscapeWithCharacterReferencesInto(std::string_view text, char *out) noexcept;
char16_t *UnEscapeWithCharacterReferencesInto(std::u16string_view text, char16_t *out) noexcept;
char32_t *UnEscapeWithCharacterReferencesInto(std::u32string_view text, char32_t *out) noexcept;
