#pragma once

// Which instruction-set path the conversion routines of EntitySubstitution.h run on.
//
// The path is chosen once, on first use, from what the processor offers; the binary itself
// needs nothing beyond the baseline of its architecture. Tests, benchmarks and fuzz targets may
// force any path the machine can run, to check each one against the others.

#include <vector>

enum class InstructionSet { Scalar, Sse2, Avx2, Avx512, Neon };

// The paths that this build and this processor can run, Scalar first.
std::vector<InstructionSet> SupportedInstructionSets();

// The path the routines of EntitySubstitution.h use now (chosen once from the processor).
InstructionSet ActiveInstructionSet() noexcept;

// Every routine of EntitySubstitution.h uses this path from now on. It must be one of
// SupportedInstructionSets(); anything else throws std::invalid_argument.
void ForceInstructionSet(InstructionSet set);

// "scalar", "sse2", "avx2", "avx512", "neon".
const char *InstructionSetName(InstructionSet set) noexcept;
