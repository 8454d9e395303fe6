/*
 * Quotes a name for a message in the plainest form that fits. A first pass steps over whole
 * characters with PrintableLength and notes shell characters and unprintable bytes. From that, the
 * name goes out bare, in double quotes, or through a second pass that switches between single
 * quotes and $'' escapes.
 */
#include "QuotedName.h"

#include <cstdio>

namespace {

// The length of the valid UTF-8 sequence at the start of text (a printable character beyond
// ASCII), or 0.
std::size_t Utf8Length(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 would lie beyond
    // U+10FFFF, so none of them counts.
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

// How many of the bytes at the start of text are printable: one ASCII character, one whole
// UTF-8 character, or 0 for a control byte or a byte that is not UTF-8.
std::size_t PrintableLength(std::string_view text)
{
    const auto byte = static_cast<unsigned char>(text[0]);
    if (byte < 0x80)
        return byte >= 0x20 && byte != 0x7F ? 1 : 0;
    return Utf8Length(text);
}

bool IsShellSpecial(char c, bool first)
{
    static constexpr std::string_view kSpecial = " !\"$&'()*;<=>?[\\^`|:";
    // # and ~ matter only at the start of a word: a#b stays bare, #b is quoted.
    return kSpecial.find(c) != std::string_view::npos || (first && (c == '#' || c == '~'));
}

std::string ControlEscaped(unsigned char byte)
{
    static constexpr std::string_view kLetters = "abtnvfr"; // 7 to 13
    // Byte 10 picks index 3, the n of \n; byte 27 is outside the range and becomes \033.
    if (byte >= 7 && byte <= 13)
        return std::string{'\\', kLetters[byte - 7]};
    // Room for the backslash, three digits and the final NUL; the largest byte, 255, gives \377.
    char octal[5];
    std::snprintf(octal, sizeof octal, "\\%03o", byte);
    return octal;
}

} // namespace

std::string QuotedName(std::string_view name)
{
    if (name.empty())
        return "''";
    bool special = false;
    bool control = false;
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t length = PrintableLength(name.substr(i));
        if (length == 0) {
            control = true;
            ++i;
            continue;
        }
        special = special || (length == 1 && IsShellSpecial(name[i], i == 0));
        i += length;
    }
    if (!special && !control)
        return std::string(name);
    // The name it's becomes "it's", but it's $5 holds a $ and goes on to the single-quoted form,
    // 'it'\''s $5'.
    if (!control && name.find('\'') != std::string_view::npos &&
        name.find_first_of("\"$`\\!") == std::string_view::npos) {
        std::string quoted(1, '"');
        quoted.append(name);
        quoted += '"';
        return quoted;
    }

    std::string quoted;
    bool inQuotes = false;
    bool inEscapes = false;
    if (PrintableLength(name) == 0)
        quoted = "''";
    // At most one of inQuotes and inEscapes is true, and each change of form closes the old one
    // first: a, newline, b gives 'a'$'\n''b'.
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t length = PrintableLength(name.substr(i));
        if (length == 0) {
            if (inQuotes)
                quoted += '\'';
            if (!inEscapes)
                quoted += "$'";
            inQuotes = false;
            inEscapes = true;
            quoted += ControlEscaped(static_cast<unsigned char>(name[i]));
            ++i;
            continue;
        }
        if (inEscapes)
            quoted += '\'';
        if (!inQuotes)
            quoted += '\'';
        inEscapes = false;
        inQuotes = true;
        if (name[i] == '\'')
            quoted += "'\\''";
        else
            quoted.append(name.substr(i, length));
        i += length;
    }
    // The name is not empty here, so one of the two forms is still open, and the same quote ends
    // either.
    quoted += '\'';
    return quoted;
}
