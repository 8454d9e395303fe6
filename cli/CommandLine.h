#pragma once

// What palvern-cli's arguments ask for, and the texts that --help and --version print.

#include "cli/ConversionDirection.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct CommandLine
{
    enum class Action { Convert, Help, Version, UsageError };

    Action action = Action::UsageError;
    ConversionDirection direction = ConversionDirection::Escape;
    // The inputs in order; "-" is standard input. Empty: standard input alone.
    std::vector<std::string> files;
    // For UsageError: what was wrong, without the program's name.
    std::string error;
};

// Reads the arguments after the program's name. Options may stand anywhere before "--"; the
// first argument that is not an option is the mode, the rest are files. --help and --version
// act as soon as they are seen, so that "palvern-cli --help anything" still shows the help.
CommandLine ParseCommandLine(std::span<const char *const> arguments);

// The usage, as --help prints it to standard output and a usage error to standard error.
std::string_view UsageText();

// "palvern-cli 1.0", from the one ProgramVersion, with its line break.
std::string VersionText();
