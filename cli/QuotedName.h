#pragma once

// A file name as palvern-cli's messages show it: as GNU coreutils quote one, so that a name
// with spaces, shell characters, control characters or nothing in it reads as one word a shell
// would take back, and no name can split a message or reach the terminal as a control sequence.

#include <string>
#include <string_view>

// The name itself when it needs no quotes; else 'in single quotes' (with ' written '\''), or
// "in double quotes" when it holds a ' and nothing a shell expands there; control bytes and
// bytes that are not UTF-8 go outside the quotes as $'\n', $'\033': ''$'\033''[31mred'.
std::string QuotedName(std::string_view name);
