#pragma once

// What encoding an input is converted as: the one the caller declares, or else the one its
// start shows.
//
// The marks FF FE 00 00 and 00 00 FE FF mean UTF-32 (little- and big-endian), FF FE and FE FF
// UTF-16, and anything else is bytes. Bytes whose start has the structure of mark-less UTF-16
// or UTF-32 text (cli/stream/WideTextEvidence.h, judged on the first kSniffBytes) are refused:
// the input is not converted, and the judgement tells what it looks like. An input whose first
// line can only be text of a byte encoding (valid UTF-8 without control bytes) is bytes as soon
// as that line is there, so that a slow pipe's or a terminal's first line is converted as it
// comes; otherwise the start is needed while it may be part of a mark, or until kSniffBytes
// of it or its end are there. Each of these depends on the input's bytes alone, so every split
// of an input decides alike.

#include <cstddef>
#include <string_view>

// What an input is converted as.
enum class InputEncoding {
    Undecided,
    Bytes,
    Utf16LittleEndian,
    Utf16BigEndian,
    Utf32LittleEndian,
    Utf32BigEndian,
};

// What the caller says the input is. Utf16 and Utf32 leave the byte order to the mark,
// big-endian without one (as iconv reads them).
enum class DeclaredEncoding {
    Detect,
    Bytes,
    Utf16LittleEndian,
    Utf16BigEndian,
    Utf32LittleEndian,
    Utf32BigEndian,
    Utf16,
    Utf32,
};

// How much of an input's start its structure is judged on.
inline constexpr std::size_t kSniffBytes = 4096;

// The encoding that an input starting with these bytes is converted as, given what the caller
// declared; Undecided when more of the start is needed (ended: the input is no longer), or
// when the input is refused: then suspected is set to what it looks like.
InputEncoding Judge(DeclaredEncoding declared, std::string_view start, bool ended,
                    InputEncoding &suspected);

// Judge without what a refused input looks like. A converter declared with the encoding
// returned converts such an input exactly as one left to detect it.
InputEncoding EncodingFor(DeclaredEncoding declared, std::string_view start, bool ended);

// What declares an encoding that EncodingFor returned.
DeclaredEncoding Declaring(InputEncoding encoding) noexcept;
