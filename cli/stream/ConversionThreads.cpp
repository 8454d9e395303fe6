#include "cli/stream/ConversionThreads.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

unsigned UsableProcessors()
{
#if defined(__linux__)
    // Those this process may run on (taskset, a container's cpuset), not all the machine has:
    // more threads than those only take turns.
    cpu_set_t usable;
    if (sched_getaffinity(0, sizeof usable, &usable) == 0 && CPU_COUNT(&usable) > 0)
        return static_cast<unsigned>(CPU_COUNT(&usable));
#endif
    return std::thread::hardware_concurrency();
}

std::optional<unsigned> ConversionThreads()
{
    const char *variable = std::getenv("PALVERN_CLI_THREADS");
    if (variable == nullptr || *variable == '\0')
        return std::clamp(UsableProcessors(), 1u, kDefaultMostThreads);
    char *end = nullptr;
    const long value = std::strtol(variable, &end, 10);
    if (*end != '\0' || value < 1 || value > 64)
        return std::nullopt;
    return static_cast<unsigned>(value);
}
