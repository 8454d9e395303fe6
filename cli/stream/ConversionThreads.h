#pragma once

// How many threads palvern-cli converts a large regular file in.

#include "cli/stream/ConversionDirection.h"

#include <optional>
#include <string_view>

// The processors this process may run on (what the machine has where the system cannot say).
unsigned UsableProcessors();

// The most threads taken without PALVERN_CLI_THREADS. The outputs go one block at a time, in order,
// and beyond four threads their turns come no faster, and more threads only slow one another
// (docs/design/cli-threads.md).
inline constexpr unsigned kDefaultMostThreads = 4;

// The threads a run may take: at most `most`; exactly that many when PALVERN_CLI_THREADS set them
// (`fixed`), else as many of them as the file is worth (ThreadsWorthRunning).
struct ThreadSetting
{
    unsigned most = 1;
    bool fixed = true;
};

// The threads PALVERN_CLI_THREADS sets (1 to 64, fixed), else up to the usable processors, at most
// kDefaultMostThreads. Nothing when the variable holds anything else.
std::optional<ThreadSetting> ConversionThreads();

// The conversion work a thread beyond the first must have before it pays: starting it, its
// buffers' first touch and the turns it waits for cost about as much as converting this many
// bytes of ordinary text in one thread. Each further thread needs more: with t threads, each
// one saves 1/t(t+1) of the run's work against the same fixed cost, so t threads take
// t(t-1)/2 times this (docs/design/cli-threads.md has the crossings measured).
inline constexpr double kBytesPerThreadStep = 12.0 * 1024 * 1024;

// The share of code units that start a conversion (for escaping one of the five characters,
// for unescaping '&') in a sample of the text (bytes as they are; UTF-16 and UTF-32 units count
// as their bytes, which only makes the share smaller), 0 for an empty sample.
double ConvertingShare(ConversionDirection direction, std::string_view sample);

// How many of `most` threads pay for themselves on `bytes` of text whose sample had `share`
// converting units: a unit that converts costs about one and a half bytes' worth of plain
// copying more, so dense text crosses sooner. 1 when even a second thread would cost more than
// it gains.
unsigned ThreadsWorthRunning(unsigned most, long long bytes, double share);
