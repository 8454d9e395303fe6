/*
 * Converts text between UTF-8 and UTF-16 and prepares paths for the Windows calls. Each conversion
 * asks the system for the length first and then fills a string of that size; SystemPath rewrites
 * only long paths.
 */
#include "WindowsText.h"

#include <windows.h>

namespace WindowsText {

std::wstring Wide(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const int size = static_cast<int>(utf8.size());
    const int count = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    (void)::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), count);
    return wide;
}

std::string Utf8(std::wstring_view wide)
{
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const int count =
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(count), '\0');
    (void)::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), count, nullptr,
                                nullptr);
    return utf8;
}

std::wstring SystemPath(const std::string &utf8)
{
    std::wstring path = Wide(utf8);
    // A folder's name may be no longer than MAX_PATH less the room of an 8.3 name.
    if (path.size() < MAX_PATH - 12 || path.starts_with(L"\\\\?\\"))
        return path;
    // Asked with no buffer, the call returns the size with the closing null. The second call
    // returns the length without it, so a length of size or more means the path did not fit.
    const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        return path;
    full.resize(length);
    // A share's own two backslashes give way to the prefix: \\host\share\a becomes
    // \\?\UNC\host\share\a.
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

} // namespace WindowsText
