// The AVX-512 path (F, BW, VL, VBMI, VBMI2): 64 bytes or 32 UTF-16 code units a block, with
// the output of each block built by compress and permute instructions rather than one special
// unit at a time. Its routines live in Escape.cpp and UnEscape.cpp.

#if defined(PALVERN_X86_PATHS)

#include "avx512/Routines.h"
#include "ConversionKernels.h"

const ConversionKernels Avx512Kernels = {
    InstructionSet::Avx512, Avx512::EscapedLength,   Avx512::EscapedLength,
    Avx512::Escape,         Avx512::Escape,          Avx512::UnEscape,
    Avx512::UnEscape,       Avx512::UnEscapedLength, Avx512::UnEscapedLength,
};

#endif
