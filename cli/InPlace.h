#pragma once

// palvern-cli --in-place: each file replaced by its conversion.

#include "cli/stream/CommandLine.h"

// Converts each of the command line's files into a new file in the same folder, flushes it to
// the disk and renames it over the original, keeping the original's mode (and its owner where
// the process may set it); a symbolic link is followed and its target replaced. Whatever
// fails for a file (it cannot be read or is refused, the new file cannot be made or written,
// an interrupt), the original stays as it was and no new file is left; the failure is named
// on standard error, the other files are still converted, and the status is 1.
int RunInPlace(const CommandLine &commandLine);
