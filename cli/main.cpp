// palvern-cli: escapes or unescapes files and standard input, as a Unix filter.

#include "cli/CommandLine.h"
#include "cli/Filter.h"
#include "cli/InPlace.h"

#include <cstddef>
#include <span>

int main(int argc, char **argv)
{
    const CommandLine commandLine =
        ParseCommandLine(std::span<const char *const>(argv + 1, argc > 0 ? argc - 1 : 0));
    switch (commandLine.action) {
    case CommandLine::Action::Help:
        return PrintToStandardOutput(UsageText());
    case CommandLine::Action::Version:
        return PrintToStandardOutput(VersionText());
    case CommandLine::Action::UsageError:
        return ReportUsageError(commandLine.error);
    case CommandLine::Action::Convert:
        return commandLine.inPlace ? RunInPlace(commandLine) : RunConversion(commandLine);
    }
    return kExitUsage;
}
