#pragma once

// Converts a large regular file with several threads, the output in the input's order: what
// palvern-cli does with a file (or a standard input redirected from one) when the machine has
// more than one processor.
//
// The file is read in chunks of kChunkBytes at fixed offsets (pread), each thread taking the next
// chunk and converting it with its own StreamConverter; the outputs go in the chunks' order
// (cli/input/OrderedOutput.h). A chunk starts and ends where no reference can straddle: unescaping,
// before the last '&' among a few code units before the chunk's nominal end, or, where a numeric
// reference's leading zeros may run across that end, past the end of those zeros and the digits
// after them (the chunk before reads on to there). Both neighbours find that cut from the same
// bytes, so together the chunks cover the file exactly once. The encoding is decided
// once, from the file's start, as the single-threaded converter decides it, and every thread
// converts as if it had been declared; so the output is byte for byte that of the single-threaded
// run.
//
// Memory stays the same whatever the file's length (and its runs of zeros): per thread, a chunk, its converter's
// output buffer (at most six times a chunk when escaping, touched only as far as it is used)
// and its pending output (at most four chunks).

#include "cli/input/PumpResult.h"
#include "cli/stream/ConversionThreads.h"
#include "cli/stream/StreamConverter.h"

#include <cstddef>
#include <optional>

// The chunk a thread converts at a time: as the single-threaded block, one that stays in the
// processor's cache with its output.
inline constexpr std::size_t kChunkBytes = StreamConverter::kDefaultBlockSize;

// Files shorter than this (from their offset on) are converted in one thread: the threads'
// start would cost more than they gain.
inline constexpr long long kParallelFromBytes = 8 * static_cast<long long>(kChunkBytes);

// Converts fd from its offset to its end with as many threads as the setting fixes, or as its
// length and its start's density are worth (ThreadsWorthRunning), each with a converter made as the
// given one (direction, settings), its output going in order to the given one's sink, one thread at
// a time; leaves the offset at the end of what was converted. Nothing, and nothing read or written,
// when fd is not a regular file, is short, that is fewer than 2 threads, or its start does not
// decide its encoding (it is refused, say): the caller then converts it in one thread.
std::optional<PumpResult> PumpInParallel(int fd, const StreamConverter &model,
                                         ThreadSetting setting);
