#pragma once

// The routines one conversion path provides, as a table of plain functions, so that the
// dispatch (InstructionSet.cpp) can switch between paths by switching one pointer. Each path
// lives in a file of its own and is compiled for its own instruction set; only the dispatch
// decides which one runs, after asking the processor.
//
// Every routine works on [first, last). EscapeInto writes exactly EscapedLength code units;
// UnEscapeInto writes at most last - first and may write over its own input (out == first).
// unescapedLength is the exact length unescaping gives; a path leaves it null where counting
// would cost about as much as unescaping, and the whole-text routine then sizes its result by
// the input. Unescaping stores whole blocks, so it may write up to UnEscapeScratch units past
// the end of its result (never past last - first).

#include "InstructionSet.h"

#include <cstddef>

inline constexpr std::size_t UnEscapeScratch = 64;

struct ConversionKernels
{
    // The instruction set this table's routines are compiled for: what the dispatch must have
    // seen the processor run before it hands the table out.
    InstructionSet set;
    std::size_t (*escapedLength8)(const char *first, const char *last) noexcept;
    std::size_t (*escapedLength16)(const char16_t *first, const char16_t *last) noexcept;
    char *(*escape8)(const char *first, const char *last, char *out) noexcept;
    char16_t *(*escape16)(const char16_t *first, const char16_t *last, char16_t *out) noexcept;
    char *(*unescape8)(const char *first, const char *last, char *out) noexcept;
    char16_t *(*unescape16)(const char16_t *first, const char16_t *last, char16_t *out) noexcept;
    std::size_t (*unescapedLength8)(const char *first, const char *last) noexcept;
    std::size_t (*unescapedLength16)(const char16_t *first, const char16_t *last) noexcept;
};

// The portable reference path: builds anywhere, and finishes the short tails of the others.
extern const ConversionKernels ScalarKernels;

// The scalar count of what unescaping gives, for the tails of the paths that count.
std::size_t ScalarUnEscapedLength(const char *first, const char *last) noexcept;
std::size_t ScalarUnEscapedLength(const char16_t *first, const char16_t *last) noexcept;

// The vector paths, only where the build has them (PALVERN_X86_PATHS, PALVERN_NEON_PATH); each
// may only be used once the processor is known to run its instructions.
#if defined(PALVERN_X86_PATHS)
extern const ConversionKernels Sse2Kernels;
extern const ConversionKernels Avx2Kernels;
extern const ConversionKernels Avx512Kernels;
#endif
#if defined(PALVERN_NEON_PATH)
extern const ConversionKernels NeonKernels;
#endif

// The table of the path in use (InstructionSet.cpp).
const ConversionKernels &ActiveKernels() noexcept;
