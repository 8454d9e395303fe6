#include "BaselineInstructions.h"
#include "ConversionKernels.h"
#include "ScalarConversion.h"

// The portable path, one code unit at a time (ScalarConversion.h): the reference every vector
// path is tested against, and what finishes their short tails.

// Counting costs about as much as unescaping here: the whole-text routine sizes by the input.
const ConversionKernels ScalarKernels = {
    InstructionSet::Scalar,
    Scalar::EscapedLength<char>,
    Scalar::EscapedLength<char16_t>,
    Scalar::Escape<char>,
    Scalar::Escape<char16_t>,
    Scalar::UnEscape<char>,
    Scalar::UnEscape<char16_t>,
    nullptr,
    nullptr,
};

std::size_t ScalarUnEscapedLength(const char *first, const char *last) noexcept
{
    return Scalar::UnEscapedLength(first, last);
}
std::size_t ScalarUnEscapedLength(const char16_t *first, const char16_t *last) noexcept
{
    return Scalar::UnEscapedLength(first, last);
}
