#pragma once

// How many threads palvern-cli converts a large regular file in.

#include <optional>

// The processors this process may run on (what the machine has where the system cannot say).
unsigned UsableProcessors();

// The most threads taken without PALVERN_CLI_THREADS. The outputs go one block at a time, in order,
// and beyond four threads their turns come no faster, and more threads only slow one another
// (docs/design/cli-threads.md).
inline constexpr unsigned kDefaultMostThreads = 4;

// How many threads convert a large file: PALVERN_CLI_THREADS when it is set (1 to 64), else the
// usable processors up to kDefaultMostThreads. Nothing when the variable holds anything else.
std::optional<unsigned> ConversionThreads();
