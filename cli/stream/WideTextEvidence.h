#pragma once

// What tells mark-less UTF-16 and UTF-32 text from text in an ASCII-compatible encoding (UTF-8,
// the ISO-8859 and Windows code pages, Shift_JIS, GBK, EUC-KR) by the structure of its bytes.
//
// Read in code units of the right width and order, wide text is valid (surrogates paired, no
// control characters but tab, line breaks and escape, no private use) and one byte position of
// each unit, the high byte, is far narrower than the other: an alphabet's text keeps it at its
// block and 00 (04 and 00 for Russian, 09 and 00 for Hindi), which in a byte encoding would be
// control bytes and NULs that its text never has; CJK text keeps it in the ideographs', kana's
// and Hangul's blocks while the low byte takes every value, where a byte encoding's text has the
// same bytes at even and at odd offsets. NUL-separated lists (find -print0) and binary data
// with NULs here and there have neither structure.

#include "cli/stream/EncodingDetection.h"

#include <string_view>

// The mark-less encoding whose text the start of an input (up to kSniffBytes) is, or Bytes.
InputEncoding WideTextEncoding(std::string_view start);

// Whether a first line (through its line break) can only be text in a byte encoding: valid
// UTF-8 without NULs or control bytes (tab, carriage return, form feed and escape apart), not
// a quarter tabs, and more than the line break alone. Such a line decides at once, so that a
// pipe's or a terminal's first line is converted as it comes.
bool PlainlyBytes(std::string_view line);
