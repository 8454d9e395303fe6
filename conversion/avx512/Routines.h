#pragma once

// The AVX-512 path's routines (Escape.cpp, UnEscape.cpp), gathered into its table by
// Kernels.cpp. Compiled for AVX-512: to be called only through the dispatch.

#include <cstddef>

namespace Avx512 {

std::size_t EscapedLength(const char *first, const char *last) noexcept;
std::size_t EscapedLength(const char16_t *first, const char16_t *last) noexcept;
char *Escape(const char *first, const char *last, char *out) noexcept;
char16_t *Escape(const char16_t *first, const char16_t *last, char16_t *out) noexcept;
char *UnEscape(const char *first, const char *last, char *out) noexcept;
char16_t *UnEscape(const char16_t *first, const char16_t *last, char16_t *out) noexcept;
std::size_t UnEscapedLength(const char *first, const char *last) noexcept;
std::size_t UnEscapedLength(const char16_t *first, const char16_t *last) noexcept;

} // namespace Avx512
