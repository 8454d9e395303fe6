/*
 * Turns the argument list into a CommandLine in one pass from left to right, and holds the texts
 * for the help and the version. Two flags carry the state of that pass: whether the mode has been
 * found, and whether "--" has ended the options. An argument that settles the outcome returns at
 * once, so of two such arguments the earlier one decides.
 */
#include "cli/CommandLine.h"

#include "version/ProgramVersion.h"

namespace {

constexpr std::string_view kUsage =
    R"(Usage: palvern-cli MODE [FILE...]
       palvern-cli --help | --version
Converts each FILE in order between plain text and its XML-escaped form and writes the
result to standard output. With no FILE, or where FILE is -, reads standard input.

Modes:
  escape      replace & ' " < > by &amp; &apos; &quot; &lt; &gt;
  unescape    replace exactly those five references by their characters

Options:
  -h, --help  show this help and exit
  --version   show the version and exit
  --          end the options: every later argument is a mode or a FILE

Every other byte passes through unchanged, and each FILE is converted on its own. A FILE that
starts with a UTF-16 byte order mark is converted as UTF-16 in its own byte order.

Exit status: 0 all converted; 1 a FILE could not be read or the output could not be
written; 2 wrong usage; 141 the reader closed the output early.
)";

} // namespace

CommandLine ParseCommandLine(std::span<const char *const> arguments)
{
    CommandLine result;
    bool haveMode = false;
    bool optionsEnded = false;
    for (const char *argument : arguments) {
        const std::string_view text(argument);
        // A lone "-" is one character long and so goes on to be a mode or a file, which lets it
        // stand for standard input. An empty argument goes the same way. After "--" so does
        // everything else: "escape -- --help" converts a file named "--help".
        if (!optionsEnded && text.size() > 1 && text.front() == '-') {
            if (text == "--") {
                optionsEnded = true;
            } else if (text == "-h" || text == "--help") {
                result.action = CommandLine::Action::Help;
                return result;
            } else if (text == "--version") {
                result.action = CommandLine::Action::Version;
                return result;
            } else {
                result.action = CommandLine::Action::UsageError;
                result.error = "unknown option '" + std::string(text) + "'";
                return result;
            }
        } else if (!haveMode) {
            if (text == "escape") {
                result.direction = ConversionDirection::Escape;
            } else if (text == "unescape") {
                result.direction = ConversionDirection::UnEscape;
            } else {
                result.action = CommandLine::Action::UsageError;
                result.error = "unknown mode '" + std::string(text) + "'";
                return result;
            }
            haveMode = true;
        } else {
            result.files.emplace_back(text);
        }
    }
    // The action still has the value it started with, UsageError, so the error text is all that
    // has to be set.
    if (!haveMode) {
        result.error = "no mode given";
        return result;
    }
    result.action = CommandLine::Action::Convert;
    return result;
}

std::string_view UsageText()
{
    // The view is of a string literal and stays valid for the whole run.
    return kUsage;
}

std::string VersionText()
{
    return std::string("palvern-cli ") + ProgramVersion + "\n";
}
