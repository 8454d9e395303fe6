#pragma once

// Reads one open input to its end through a converter: what palvern-cli does with each input,
// whether the output is standard output or a file replaced in place.

#include "cli/input/PumpResult.h"
#include "cli/stream/StreamConverter.h"

#include <cstddef>

// Feeds what fd gives, block by block, to the converter and finishes the input; reading stops
// at the first failure of any kind. What was read before a read error is converted too. With
// threads above 1, a large regular file is converted in that many threads instead
// (ParallelPump.h), to the converter's sink, with the same result.
PumpResult PumpInput(int fd, StreamConverter &converter, char *block, std::size_t blockSize,
                     unsigned threads = 1);
