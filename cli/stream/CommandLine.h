#pragma once

// What palvern-cli's arguments ask for, and the texts that --help and --version print.

#include "cli/stream/ConversionDirection.h"
#include "cli/stream/ConversionThreads.h"
#include "cli/stream/EncodingDetection.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct CommandLine
{
    enum class Action { Convert, Help, Version, UsageError };

    Action action = Action::UsageError;
    ConversionDirection direction = ConversionDirection::Escape;
    // --encoding: what the inputs are; Detect without it.
    DeclaredEncoding encoding = DeclaredEncoding::Detect;
    bool numeric = false; // --numeric
    bool inPlace = false; // --in-place
    // How many threads may convert a large regular file (set from the environment, not the
    // arguments).
    ThreadSetting threads;
    // The inputs in order; "-" is standard input. Empty: standard input alone.
    std::vector<std::string> files;
    // For UsageError: what was wrong, without the program's name.
    std::string error;
};

// Reads the arguments after the program's name. Options may stand anywhere before "--", short
// ones may be grouped ("-in"), and an option's value may follow it as the next argument or
// joined to it ("-eutf-16le", "--encoding=utf-16le"); the first argument that is not an option
// is the mode, the rest are files. --help and --version act as soon as they are seen, so that
// "palvern-cli --help anything" still shows the help.
CommandLine ParseCommandLine(std::span<const char *const> arguments);

// The encoding an --encoding name means: case-insensitive, with or without '-' and '_', in
// iconv's spellings (UTF-8, UTF16LE, UCS-2LE, UCS-4BE, ...); nothing for an unknown name.
std::optional<DeclaredEncoding> EncodingNamed(std::string_view name);

// The names that --help, the man page and the completions offer for --encoding, in order.
std::span<const std::string_view> EncodingNames();

// The usage, as --help prints it to standard output.
std::string_view UsageText();

// "palvern-cli 1.0", from the one ProgramVersion, with its line break.
std::string VersionText();
