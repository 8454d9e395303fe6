#pragma once

// Runs a check once for every instruction-set path of the conversion core that this build and
// processor can run, each one forced in turn, the scalar path first. CurrentPathName() names the
// path under check, for failure messages.

#include "conversion/InstructionSet.h"

inline const char *CurrentPathName()
{
    return InstructionSetName(ActiveInstructionSet());
}

template <typename Check> void ForEachInstructionSetPath(Check &&check)
{
    for (const InstructionSet set : SupportedInstructionSets()) {
        ForceInstructionSet(set);
        check();
    }
}
