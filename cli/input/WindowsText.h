#pragma once

// Text between the UTF-8 that palvern-cli holds its names and messages in and the UTF-16 of
// the Windows calls, and a path as those calls take it.

#include <string>
#include <string_view>

namespace WindowsText {

// Invalid UTF-8 becomes U+FFFD, as does a lone surrogate the other way.
std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

// The path for CreateFileW and the calls like it: as given while it is short, and absolute
// with the \\?\ prefix once it is too long for the old limit (MAX_PATH), which that prefix
// lifts. A short path keeps its meaning for the device names (NUL, CON).
std::wstring SystemPath(const std::string &utf8);

} // namespace WindowsText
