/*
 * Tests the processor's features against the paths compiled into the build and keeps the resulting
 * choice, a path and its table of routines, in one process-wide object. The first call that needs
 * that object picks the most preferred path that can run. Later calls read the stored table
 * pointer, without testing the processor again, until a forced path replaces it.
 */
#include "InstructionSet.h"

#include "BaselineInstructions.h"
#include "ConversionKernels.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>

// The one place that knows which paths exist and which the processor can run.

namespace {

bool ProcessorRuns(InstructionSet set) noexcept
{
#if defined(PALVERN_X86_PATHS)
    switch (set) {
    case InstructionSet::Scalar:
        return true;
    case InstructionSet::Sse2:
        return __builtin_cpu_supports("sse2");
    case InstructionSet::Avx2:
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
               __builtin_cpu_supports("popcnt");
    // Every feature listed has to be present: a processor with avx512f but no avx512vbmi2 gets
    // false here and falls back to Avx2 if that test passes.
    case InstructionSet::Avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
               __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi") &&
               __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
    default:
        return false;
    }
#elif defined(PALVERN_NEON_PATH)
    // NEON is part of every AArch64 processor.
    return set == InstructionSet::Scalar || set == InstructionSet::Neon;
#else
    return set == InstructionSet::Scalar;
#endif
}

// Does not test the processor, so a caller passes a set that ProcessorRuns has accepted. Scalar,
// and any set whose path is not built, gets the scalar table.
const ConversionKernels &KernelsFor(InstructionSet set) noexcept
{
    switch (set) {
#if defined(PALVERN_X86_PATHS)
    case InstructionSet::Sse2:
        return Sse2Kernels;
    case InstructionSet::Avx2:
        return Avx2Kernels;
    case InstructionSet::Avx512:
        return Avx512Kernels;
#endif
#if defined(PALVERN_NEON_PATH)
    case InstructionSet::Neon:
        return NeonKernels;
#endif
    default:
        return ScalarKernels;
    }
}

// Every path this build holds, the preferred last.
constexpr InstructionSet BuiltPaths[] = {
    InstructionSet::Scalar,
#if defined(PALVERN_X86_PATHS)
    InstructionSet::Sse2,   InstructionSet::Avx2, InstructionSet::Avx512,
#endif
#if defined(PALVERN_NEON_PATH)
    InstructionSet::Neon,
#endif
};

InstructionSet BestSupported() noexcept
{
    InstructionSet best = InstructionSet::Scalar;
    // The last match wins, so the order of BuiltPaths is the order of preference: with Scalar,
    // Sse2 and Avx2 accepted and Avx512 refused, best ends as Avx2.
    for (const InstructionSet set : BuiltPaths) {
        if (ProcessorRuns(set)) {
            best = set;
        }
    }
    return best;
}

struct ActivePath
{
    std::atomic<InstructionSet> set;
    std::atomic<const ConversionKernels *> kernels;

    explicit ActivePath(InstructionSet chosen)
        : set(chosen)
        , kernels(&KernelsFor(chosen))
    {}
};

ActivePath &Active() noexcept
{
    // A local static is initialised once, on the first call, even when several threads arrive
    // together.
    static ActivePath active(BestSupported());
    return active;
}

} // namespace

std::vector<InstructionSet> SupportedInstructionSets()
{
    std::vector<InstructionSet> sets;
    for (const InstructionSet set : BuiltPaths) {
        if (ProcessorRuns(set)) {
            sets.push_back(set);
        }
    }
    return sets;
}

InstructionSet ActiveInstructionSet() noexcept
{
    return Active().set.load(std::memory_order_relaxed);
}

void ForceInstructionSet(InstructionSet set)
{
    const std::vector<InstructionSet> supported = SupportedInstructionSets();
    // Checked before anything is stored, so a refused set leaves the active path as it was.
    if (std::find(supported.begin(), supported.end(), set) == supported.end()) {
        throw std::invalid_argument(std::string("this machine cannot run the ") +
                                    InstructionSetName(set) + " conversion path");
    }
    Active().kernels.store(&KernelsFor(set), std::memory_order_relaxed);
    Active().set.store(set, std::memory_order_relaxed);
}

const char *InstructionSetName(InstructionSet set) noexcept
{
    switch (set) {
    case InstructionSet::Scalar:
        return "scalar";
    case InstructionSet::Sse2:
        return "sse2";
    case InstructionSet::Avx2:
        return "avx2";
    case InstructionSet::Avx512:
        return "avx512";
    case InstructionSet::Neon:
        return "neon";
    }
    // Reached by a value outside the five enumerators, such as a cast integer; the result is never
    // null.
    return "unknown";
}

// Each call reads the pointer afresh. A caller needing two routines from the same path keeps the
// reference, as EscapeString does for measuring and writing.
const ConversionKernels &ActiveKernels() noexcept
{
    return *Active().kernels.load(std::memory_order_relaxed);
}
