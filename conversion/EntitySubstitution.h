#pragma once

// Conversion between plain text and its XML-escaped form.
//
// Escaping replaces the five characters that XML predefines (& ' " < >) by their entity
// references; unescaping turns exactly those five references back into their characters.
// Nothing else is touched, and each direction is one exact level: escaping "&lt;" gives
// "&amp;lt;", unescaping "&amp;lt;" gives "&lt;".
//
// Every character and reference matched is ASCII, so the routines work on code units: UTF-8
// bytes (char) or UTF-16 code units (char16_t). No multi-byte UTF-8 sequence and no surrogate
// contains an ASCII code unit, so nothing outside the five characters changes, in place.

#include <cstddef>
#include <string>
#include <string_view>

// Whole-text forms: return a new text, leave the argument alone, never fail (but for memory).
std::string EscapeString(std::string_view text);
std::u16string EscapeString(std::u16string_view text);
std::string UnEscapeString(std::string_view text);
std::u16string UnEscapeString(std::u16string_view text);

// Buffer forms, for callers that own the output storage (the window writes straight into a
// QString's UTF-16 buffer).
//
// EscapedLength(text) is the exact length of the escaped text; EscapeInto writes it to out and
// returns the end of what it wrote. UnEscapeInto needs room for text.size() code units (the
// result is never longer) and returns the end of what it wrote; out may be text.data(), which
// unescapes in place.
std::size_t EscapedLength(std::string_view text) noexcept;
std::size_t EscapedLength(std::u16string_view text) noexcept;
char *EscapeInto(std::string_view text, char *out) noexcept;
char16_t *EscapeInto(std::u16string_view text, char16_t *out) noexcept;
char *UnEscapeInto(std::string_view text, char *out) noexcept;
char16_t *UnEscapeInto(std::u16string_view text, char16_t *out) noexcept;
