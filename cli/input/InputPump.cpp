/*
 * Runs one input through a converter: the parallel path is tried first, and a plain read-and-feed
 * loop does the work when that declines.
 */
#include "cli/input/InputPump.h"

#include "cli/input/SystemIo.h"
#include "ParallelPump.h"

#include <optional>
#include <string_view>

PumpResult PumpInput(int fd, StreamConverter &converter, char *block, std::size_t blockSize,
                     ThreadSetting threads)
{
    if (const std::optional<PumpResult> parallel = PumpInParallel(fd, converter, threads))
        return *parallel;
    PumpResult result;
    for (;;) {
        const long count = SystemIo::ReadSome(fd, block, blockSize, result.readError);
        if (count <= 0)
            break;
        if (!converter.Feed(std::string_view(block, static_cast<std::size_t>(count))))
            break;
    }
    const bool finished = converter.Finish();
    result.refused = converter.Refused();
    // False only when Finish fails without a refusal; a refused input still counts as written.
    result.written = finished || result.refused;
    return result;
}
