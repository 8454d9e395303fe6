#pragma once

// palvern-cli's work once its arguments are read: the inputs through the converter to
// standard output (or each file replaced in place), with the messages and the exit status of
// a Unix filter.

#include "cli/stream/CommandLine.h"

#include <string_view>

// The exit statuses, as the usage text and the man page give them.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
// What a shell reports for a filter that a closed pipe ended (128 + SIGPIPE), given without
// the signal so that the end stays quiet and the same on every system.
inline constexpr int kExitBrokenPipe = 141;

// Converts each input in order ("-" is standard input; none: standard input alone) to
// standard output. An input that cannot be opened or read, or that is refused, is named on
// standard error and the others are still converted (status 1); a failed write ends the run
// at once (status 1, or 141 quietly when the reader has gone).
int RunConversion(const CommandLine &commandLine);

// Writes text to standard output (the help, the version); the exit status.
int PrintToStandardOutput(std::string_view text);

// Writes "palvern-cli: " and the error, then where to find the help, to standard error; the
// exit status.
int ReportUsageError(std::string_view error);
