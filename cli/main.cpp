// palvern-cli: escapes or unescapes files and standard input, as a Unix filter.

#include "cli/input/SystemIo.h"
#include "cli/stream/CommandLine.h"
#include "cli/stream/ConversionThreads.h"
#include "Filter.h"
#include "InPlace.h"

#include <cstddef>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    const std::vector<std::string> arguments = SystemIo::Arguments(argc, argv);
    // The words point into the strings of arguments, which must stay unchanged while they are
    // parsed.
    std::vector<const char *> words;
    for (const std::string &argument : arguments)
        words.push_back(argument.c_str());
    CommandLine commandLine = ParseCommandLine(words);
    if (commandLine.action == CommandLine::Action::Convert) {
        // Asked only for a conversion, so that help, version and usage errors come out whatever
        // PALVERN_CLI_THREADS holds.
        const std::optional<unsigned> threads = ConversionThreads();
        // An empty result has to mean that the variable is set: a null from getenv could not be
        // appended to the string.
        if (!threads)
            return ReportUsageError(std::string("PALVERN_CLI_THREADS must be a number from 1 to "
                                                "64, not '") +
                                    std::getenv("PALVERN_CLI_THREADS") + "'");
        commandLine.threads = *threads;
    }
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
    // Reached only by an action outside the four cases, which return on their own.
    return kExitUsage;
}
