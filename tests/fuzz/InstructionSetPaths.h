#pragma once

// Runs a check once for every instruction-set path of the conversion core that this build and
// processor can run, each one forced in turn, the scalar path first. CurrentPathName() names the
// path under check, and Check() stops the run with it when a check fails.

#include "conversion/InstructionSet.h"

#include <cstdio>
#include <cstdlib>

inline const char *CurrentPathName()
{
    return InstructionSetName(ActiveInstructionSet());
}

// Stops the fuzz run with a message naming what failed and on which path.
inline void Check(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "%s fails on %s\n", what, CurrentPathName());
    std::abort();
}

template <typename Check> void ForEachInstructionSetPath(Check &&check)
{
    for (const InstructionSet set : SupportedInstructionSets()) {
        ForceInstructionSet(set);
        check();
    }
}
