#pragma once

// Reads one open input to its end through a converter: what palvern-cli does with each input,
// whether the output is standard output or a file replaced in place.

#include "cli/input/PumpResult.h"
#include "cli/stream/ConversionThreads.h"
#include "cli/stream/StreamConverter.h"

#include <cstddef>

// Feeds what fd gives, block by block, to the converter and finishes the input; reading stops
// at the first failure of any kind. What was read before a read error is converted too. Where
// threads allow more than one, a large regular file is converted in as many as it is worth
// instead (ParallelPump.h), to the converter's sink, with the same result.
PumpResult PumpInput(int fd, StreamConverter &converter, char *block, std::size_t blockSize,
                     ThreadSetting threads = {});
