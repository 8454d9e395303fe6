#pragma once

// Unescaping that also decodes XML's numeric character references, for palvern-cli's
// unescape --numeric: "&#60;" and "&#x3C;" (a lower-case x, hexadecimal digits of either case)
// give '<', for every character that XML allows (#x9 | #xA | #xD | [#x20-#xD7FF] |
// [#xE000-#xFFFD] | [#x10000-#x10FFFF]), written in the text's own encoding: UTF-8 for bytes,
// a surrogate pair for a UTF-16 character beyond U+FFFF, one unit for UTF-32.
//
// One level, like the five references: "&#38;amp;" gives "&amp;". A malformed reference, or
// one to a character XML forbids ("&#0;", "&#xD800;", "&#x110000;", "&#X3C;", "&#;"), stays
// exactly as it is. A reference may be of any length: leading zeros cost nothing
// ("&#0000000000000000000000000060;" is '<').
//
// The text between numeric references goes to the five-reference routines as it is, so text
// without any costs one more scan for '#', the C library's vectorised one where it has it.

#include <cstddef>
#include <string_view>

// The most code units a reference decoded here takes without its leading zeros: "&#x", one
// zero, six hexadecimal digits and ";" ("&#0", seven decimal digits and ";" are as many).
inline constexpr std::size_t LongestCharacterReference = 11;

// Each writes at most text.size() code units to out, which must not overlap text, and
// returns the end of what it wrote.
char *UnEscapeWithCharacterReferencesInto(std::string_view text, char *out) noexcept;
char16_t *UnEscapeWithCharacterReferencesInto(std::u16string_view text, char16_t *out) noexcept;
char32_t *UnEscapeWithCharacterReferencesInto(std::u32string_view text, char32_t *out) noexcept;

// The length of the reference that text starts with when it is one decoded here, else 0.
std::size_t CharacterReferenceAt(std::string_view text) noexcept;
std::size_t CharacterReferenceAt(std::u16string_view text) noexcept;
std::size_t CharacterReferenceAt(std::u32string_view text) noexcept;
