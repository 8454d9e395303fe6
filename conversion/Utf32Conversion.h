#pragma once

// Escaping and unescaping of UTF-32 code units (char32_t), for the UTF-32 input of
// palvern-cli. The same rules as the char and char16_t routines of
// conversion/EntitySubstitution.h, one code unit at a time: a code unit from 256 up is never
// one of the five characters, whatever its low byte, so every other unit passes unchanged.
//
// The contracts are those of the buffer forms there: EscapeInto writes exactly
// EscapedLength(text) units; UnEscapeInto writes at most text.size() units and may write over
// its own input.

#include <cstddef>
#include <string_view>

std::size_t EscapedLength(std::u32string_view text) noexcept;
char32_t *EscapeInto(std::u32string_view text, char32_t *out) noexcept;
char32_t *UnEscapeInto(std::u32string_view text, char32_t *out) noexcept;
