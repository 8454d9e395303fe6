/*
 * Turns the program's arguments into a CommandLine and supplies the usage and version texts. The
 * parser walks the arguments once, with a cursor it shares with the code that fetches option
 * values, so a value is consumed before the loop looks for its next word. Help, version and the
 * first error end the walk at once; rules between options are checked after it, when the order of
 * the words no longer matters.
 */
#include "cli/stream/CommandLine.h"

#include "version/ProgramVersion.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>

namespace {

constexpr std::string_view kUsage =
    R"(Usage: palvern-cli [OPTION...] MODE [FILE...]
       palvern-cli --help | --version
Converts each FILE in order between plain text and its XML-escaped form and
writes the result to standard output. With no FILE, or where FILE is -, reads
standard input.

Modes:
  escape      replace & ' " < > by &amp; &apos; &quot; &lt; &gt;
  unescape    replace exactly those five references by their characters

Options:
  -e, --encoding NAME  read each FILE as NAME: utf-8 (bytes, the default),
                       utf-16le, utf-16be, utf-32le, utf-32be, or utf-16,
                       utf-32 (the byte order from the mark); iconv's
                       spellings too (UTF16LE, UCS-2LE, ...)
  -i, --in-place       replace each FILE by its conversion; nothing is
                       written to standard output
  -n, --numeric        unescape also decodes &#60; and &#x3C; for every
                       character that XML allows
  -h, --help           show this help and exit
  --version            show the version and exit
  --                   end the options: every later argument is a mode or a FILE

Every other byte passes through unchanged, and each FILE is converted on its
own. Without --encoding, a FILE that starts with a UTF-32 byte order mark
(FF FE 00 00, 00 00 FE FF) or a UTF-16 one (FF FE, FE FF) is converted in its
code units and written back in its byte order, any other FILE as bytes (UTF-8
and every ASCII-compatible encoding); one that looks like UTF-16 or UTF-32
without a mark is refused.

Exit status: 0 all converted; 1 a FILE could not be read, converted or
replaced, or the output could not be written; 2 wrong usage; 141 the reader
closed the output early.
)";

using Declared = DeclaredEncoding;

// Each name, without its hyphens, is also a key of kSpellings, so EncodingNamed accepts all that
// are listed here.
constexpr std::array<std::string_view, 7> kEncodingNames = {
    "utf-8", "utf-16le", "utf-16be", "utf-32le", "utf-32be", "utf-16", "utf-32",
};

// Each spelling without '-' and '_', in lower case. UCS-2 and UCS-4 read as iconv reads them:
// UCS-2 in the machine's byte order, UCS-4 big-endian, a mark a character like any other.
constexpr std::array<std::pair<std::string_view, Declared>, 15> kSpellings = {{
    {"utf8", Declared::Bytes},
    {"utf16le", Declared::Utf16LittleEndian},
    {"ucs2le", Declared::Utf16LittleEndian},
    {"utf16be", Declared::Utf16BigEndian},
    {"ucs2be", Declared::Utf16BigEndian},
    {"utf32le", Declared::Utf32LittleEndian},
    {"ucs4le", Declared::Utf32LittleEndian},
    {"utf32be", Declared::Utf32BigEndian},
    {"ucs4be", Declared::Utf32BigEndian},
    {"utf16", Declared::Utf16},
    {"utf32", Declared::Utf32},
    {"ucs2", std::endian::native == std::endian::little ? Declared::Utf16LittleEndian
                                                        : Declared::Utf16BigEndian},
    {"ucs4", Declared::Utf32BigEndian},
    {"unicodelittle", Declared::Utf16LittleEndian},
    {"unicodebig", Declared::Utf16BigEndian},
}};

// Takes in an option's value: the rest of the argument, or else the next argument.
struct Values
{
    std::span<const char *const> arguments;
    std::size_t next = 0;

    // Returns false only when nothing is joined and no argument is left, and then leaves value as
    // it was.
    bool Take(std::string_view joined, std::string &value)
    {
        if (!joined.empty()) {
            value = joined;
            return true;
        }
        if (next >= arguments.size())
            return false;
        // The next argument is taken whatever it looks like: "-e --numeric" yields the name
        // "--numeric".
        value = arguments[next++];
        return true;
    }
};

} // namespace

// Compares without case, hyphens and underscores: "UTF-16LE" and "utf_16le" both become "utf16le".
// An empty name matches no spelling and gives nullopt.
std::optional<DeclaredEncoding> EncodingNamed(std::string_view name)
{
    std::string key;
    for (const char c : name) {
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF, which bytes above 0x7F may be.
        if (c != '-' && c != '_')
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const auto &[spelling, declared] : kSpellings) {
        if (key == spelling)
            return declared;
    }
    return std::nullopt;
}

std::span<const std::string_view> EncodingNames()
{
    return kEncodingNames;
}

// Expects the arguments without the program's name, as the first word that is no option is read as
// the mode. Options may stand before, between or after the mode and the files. The first decisive
// word wins: "--help --bad" gives help, "--bad --help" a usage error.
CommandLine ParseCommandLine(std::span<const char *const> arguments)
{
    CommandLine result;
    bool haveMode = false;
    bool optionsEnded = false;
    // The error is taken by value, so that result.error itself can be passed: it is copied before
    // it is moved back.
    const auto fail = [&result](std::string error) {
        result.action = CommandLine::Action::UsageError;
        result.error = std::move(error);
        return result;
    };
    // What --encoding or -e was given; false after a usage error.
    const auto setEncoding = [&result](const std::string &name) {
        const std::optional<Declared> declared = EncodingNamed(name);
        if (!declared) {
            // Only the text is set here; the caller hands it to fail, which sets the action.
            result.error = "unknown encoding '" + name + "'";
            return false;
        }
        result.encoding = *declared;
        return true;
    };
    Values values{arguments, 0};
    while (values.next < arguments.size()) {
        // next moves on before the word is handled, so that Take finds the argument after it.
        const std::string_view text(arguments[values.next++]);
        if (!optionsEnded && text.starts_with("--") && text.size() > 2) {
            const std::size_t equals = text.find('=');
            const std::string_view name = text.substr(0, equals);
            const bool joined = equals != std::string_view::npos;
            if (text == "--help")
                return result.action = CommandLine::Action::Help, result;
            if (text == "--version")
                return result.action = CommandLine::Action::Version, result;
            if (name == "--encoding") {
                std::string value;
                // A value after '=' skips Take, which reads an empty one as absent: "--encoding="
                // is the unknown encoding '' and leaves the next argument alone.
                if (joined)
                    value = text.substr(equals + 1);
                else if (!values.Take({}, value))
                    return fail("option '--encoding' needs an encoding name");
                if (!setEncoding(value))
                    return fail(result.error);
            } else if (text == "--numeric") {
                result.numeric = true;
            } else if (text == "--in-place") {
                result.inPlace = true;
            } else if (name == "--numeric" || name == "--in-place" || name == "--help" ||
                       name == "--version") {
                // The flags above are compared with the whole text, so "--help=x" falls through to
                // here.
                return fail("option '" + std::string(name) + "' takes no value");
            } else {
                return fail("unknown option '" + std::string(text) + "'");
            }
        } else if (!optionsEnded && text == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && text.size() > 1 && text.front() == '-') {
            // One or more short options, the last of them perhaps with its value.
            for (std::size_t at = 1; at < text.size(); ++at) {
                // "-nie utf-16" sets both flags and takes the next argument; "-neutf-16" finds
                // "utf-16" in the same word.
                const char option = text[at];
                if (option == 'h')
                    return result.action = CommandLine::Action::Help, result;
                if (option == 'n') {
                    result.numeric = true;
                } else if (option == 'i') {
                    result.inPlace = true;
                } else if (option == 'e') {
                    std::string value;
                    if (!values.Take(text.substr(at + 1), value))
                        return fail("option '-e' needs an encoding name");
                    if (!setEncoding(value))
                        return fail(result.error);
                    // The rest of the word was the value; going on would read its letters as
                    // options.
                    break;
                } else {
                    return fail("unknown option '-" + std::string(1, option) + "'");
                }
            }
        } else if (!haveMode) {
            // A lone "-" is no option and comes here too: before a mode is given it is an unknown
            // mode, afterwards a FILE.
            if (text == "escape")
                result.direction = ConversionDirection::Escape;
            else if (text == "unescape")
                result.direction = ConversionDirection::UnEscape;
            else
                return fail("unknown mode '" + std::string(text) + "'");
            haveMode = true;
        } else {
            // Order and duplicates are kept. After "--", even a name like "-n" lands here.
            result.files.emplace_back(text);
        }
    }
    // The mode is checked first, as the numeric check below depends on the direction it sets.
    if (!haveMode)
        return fail("no mode given");
    if (result.numeric && result.direction != ConversionDirection::UnEscape)
        return fail("--numeric works only with unescape");
    if (result.inPlace && result.files.empty())
        return fail("--in-place needs a FILE");
    // "-" is refused even after "--", which ends the options but does not turn this word into a
    // file's name.
    if (result.inPlace && std::ranges::find(result.files, "-") != result.files.end())
        return fail("--in-place cannot replace standard input (-)");
    result.action = CommandLine::Action::Convert;
    return result;
}

std::string_view UsageText()
{
    return kUsage;
}

std::string VersionText()
{
    // Ends with a newline, as the usage text does.
    return std::string("palvern-cli ") + ProgramVersion + "\n";
}
