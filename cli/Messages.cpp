/*
 * Builds the error lines and writes them to standard error: ComplainAbout and ComplainAboutRefused
 * join a name with a reason and hand the text to Complain, which adds the program's name and the
 * line break.
 */
#include "Messages.h"

#include "cli/input/SystemIo.h"

#include <string>

namespace {

// The name of an encoding as --encoding takes it, and as people write it.
struct EncodingWords
{
    std::string_view option;
    std::string_view written;
};

EncodingWords WordsFor(InputEncoding encoding)
{
    using Encoding = InputEncoding;
    switch (encoding) {
    case Encoding::Utf16LittleEndian:
        return {"utf-16le", "UTF-16LE"};
    case Encoding::Utf16BigEndian:
        return {"utf-16be", "UTF-16BE"};
    case Encoding::Utf32LittleEndian:
        return {"utf-32le", "UTF-32LE"};
    case Encoding::Utf32BigEndian:
        return {"utf-32be", "UTF-32BE"};
    // With these two listed and no default label, a compiler can warn when a new encoding has no
    // case. Both leave the switch for the UTF-8 words below.
    case Encoding::Undecided:
    case Encoding::Bytes:
        break;
    }
    return {"utf-8", "UTF-8"};
}

} // namespace

void Complain(std::string_view message)
{
    const std::string line = "palvern-cli: " + std::string(message) + "\n";
    // A failed write is dropped, as there is no further place to report it.
    int ignored = 0;
    (void)SystemIo::WriteAll(SystemIo::kStandardError, line, ignored);
}

void ComplainAbout(std::string_view name, int error)
{
    Complain(std::string(name) + ": " + SystemIo::Reason(error));
}

void ComplainAboutRefused(std::string_view name, InputEncoding suspected)
{
    Complain(RefusedMessage(name, suspected));
}

std::string RefusedMessage(std::string_view name, InputEncoding suspected)
{
    // For a.txt suspected as Utf16LittleEndian, the text says UTF-16LE and suggests --encoding
    // utf-16le.
    const EncodingWords words = WordsFor(suspected);
    return std::string(std::string(name) + ": looks like " + std::string(words.written) +
                       " without a byte order mark, not converted; give --encoding " +
                       std::string(words.option) +
                       " to convert it (or --encoding utf-8 to convert it "
                       "as bytes)");
}
