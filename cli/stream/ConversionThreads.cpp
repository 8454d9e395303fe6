/*
 * Works out how many threads a conversion may take and how many of them a given text is worth. The
 * limit comes from PALVERN_CLI_THREADS or the processors this process may use; the share of
 * converting characters in a sample then weights the file's size in a cost model. Nothing is kept
 * between calls.
 */
#include "cli/stream/ConversionThreads.h"

#include <algorithm>
#include <array>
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

std::optional<ThreadSetting> ConversionThreads()
{
    const char *variable = std::getenv("PALVERN_CLI_THREADS");
    // An empty variable counts as unset. The clamp also lifts to 1 the 0 that hardware_concurrency
    // may return.
    if (variable == nullptr || *variable == '\0')
        return ThreadSetting{std::clamp(UsableProcessors(), 1u, kDefaultMostThreads), false};
    char *end = nullptr;
    const long value = std::strtol(variable, &end, 10);
    // Trailing text such as "4x" is refused, and a number too large for long comes back saturated
    // and fails the range check.
    if (*end != '\0' || value < 1 || value > 64)
        return std::nullopt;
    return ThreadSetting{static_cast<unsigned>(value), true};
}

double ConvertingShare(ConversionDirection direction, std::string_view sample)
{
    if (sample.empty())
        return 0;
    std::array<bool, 256> converts{};
    if (direction == ConversionDirection::Escape) {
        for (const unsigned char c : std::string_view("&<>\"'"))
            converts[c] = true;
    } else {
        converts['&'] = true;
    }
    const auto count = std::count_if(sample.begin(), sample.end(), [&](char c) {
        return converts[static_cast<unsigned char>(c)];
    });
    return static_cast<double>(count) / static_cast<double>(sample.size());
}

unsigned ThreadsWorthRunning(unsigned most, long long bytes, double share)
{
    constexpr double kConvertingUnitWeight = 1.5;
    const double work =
        static_cast<double>(std::max(bytes, 0LL)) * (1 + kConvertingUnitWeight * share);
    unsigned threads = 1;
    // Plain text (share 0) needs 12 MiB for a second thread, 36 for a third and 72 for a fourth,
    // so 40 MiB gets three.
    while (threads < most && work >= kBytesPerThreadStep * (threads + 1) * threads / 2)
        ++threads;
    return threads;
}
