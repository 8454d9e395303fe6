#pragma once

// How many threads palvern-cli converts a large regular file in.

#include <optional>

// The processors this process may run on (what the machine has where the system cannot say).
unsigned UsableProcessors();

// How many threads convert a large file: PALVERN_CLI_THREADS when it is set (1 to 64), else the
// usable processors up to 8. Nothing when the variable holds anything else.
std::optional<unsigned> ConversionThreads();
