// SystemIo on Windows: the standard streams, files and reads. The names and messages are
// UTF-8 inside the program and UTF-16 at the system's calls; the error values are the system's
// error codes (GetLastError), not errno values.

#include "cli/input/SystemIo.h"

#include "WindowsText.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace SystemIo {

namespace {

// ERROR_DIRECTORY_NOT_SUPPORTED, which mingw's headers lack.
constexpr DWORD kDirectoryNotSupported = 336;

// Never more than this in one ReadFile or WriteFile, whose counts are 32 bits.
constexpr std::size_t kMostAtOnce = std::size_t(1) << 30;

HANDLE HandleOf(int fd)
{
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

bool IsDirectory(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION information = {};
    return ::GetFileInformationByHandle(handle, &information) != 0 &&
           (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsConsole(HANDLE handle)
{
    DWORD mode = 0;
    return ::GetConsoleMode(handle, &mode) != 0;
}

// The reads at an offset. A ReadFile at an offset on an ordinary handle moves the file's
// position, which the threads share with the reads in order; so each file read so gets a
// second handle of its own, opened for overlapped reads, which have no position. Where the
// system gives none, the reads at an offset take turns and put the position back.
struct PositionalReads
{
    std::mutex mutex;
    std::map<int, HANDLE> handles; // INVALID_HANDLE_VALUE: none could be opened
};

PositionalReads &Positional()
{
    static PositionalReads reads;
    return reads;
}

HANDLE PositionalHandle(int fd)
{
    PositionalReads &reads = Positional();
    const std::lock_guard lock(reads.mutex);
    const auto found = reads.handles.find(fd);
    if (found != reads.handles.end())
        return found->second;
    const HANDLE handle =
        ::ReOpenFile(HandleOf(fd), GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_FLAG_OVERLAPPED);
    reads.handles.emplace(fd, handle);
    return handle;
}

void ForgetPositional(int fd)
{
    PositionalReads &reads = Positional();
    const std::lock_guard lock(reads.mutex);
    const auto found = reads.handles.find(fd);
    if (found == reads.handles.end())
        return;
    if (found->second != INVALID_HANDLE_VALUE)
        (void)::CloseHandle(found->second);
    reads.handles.erase(found);
}

// Each thread waits on an event of its own for its overlapped reads.
HANDLE ThreadEvent()
{
    struct Event
    {
        HANDLE handle = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        ~Event()
        {
            if (handle != nullptr)
                (void)::CloseHandle(handle);
        }
    };
    thread_local const Event event;
    return event.handle;
}

// One read of up to size bytes at offset on an overlapped handle: the count (0 at the end).
long OverlappedRead(HANDLE handle, char *buffer, std::size_t size, long long offset, int &error)
{
    OVERLAPPED overlapped = {};
    overlapped.Offset = static_cast<DWORD>(static_cast<unsigned long long>(offset) & 0xFFFFFFFFu);
    overlapped.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(offset) >> 32);
    overlapped.hEvent = ThreadEvent();
    DWORD count = 0;
    const auto wanted = static_cast<DWORD>(std::min(size, kMostAtOnce));
    if (!::ReadFile(handle, buffer, wanted, nullptr, &overlapped) &&
        ::GetLastError() != ERROR_IO_PENDING) {
        const DWORD failure = ::GetLastError();
        if (failure == ERROR_HANDLE_EOF)
            return 0;
        error = static_cast<int>(failure);
        return -1;
    }
    if (!::GetOverlappedResult(handle, &overlapped, &count, TRUE)) {
        const DWORD failure = ::GetLastError();
        if (failure == ERROR_HANDLE_EOF)
            return 0;
        error = static_cast<int>(failure);
        return -1;
    }
    return static_cast<long>(count);
}

// The same on the file's own handle, its position put back after.
long ReadAtPosition(HANDLE handle, char *buffer, std::size_t size, long long offset, int &error)
{
    static std::mutex turns;
    const std::lock_guard lock(turns);
    LARGE_INTEGER zero = {};
    LARGE_INTEGER position = {};
    if (!::SetFilePointerEx(handle, zero, &position, FILE_CURRENT)) {
        error = static_cast<int>(::GetLastError());
        return -1;
    }
    OVERLAPPED overlapped = {};
    overlapped.Offset = static_cast<DWORD>(static_cast<unsigned long long>(offset) & 0xFFFFFFFFu);
    overlapped.OffsetHigh = static_cast<DWORD>(static_cast<unsigned long long>(offset) >> 32);
    DWORD count = 0;
    const BOOL read = ::ReadFile(handle, buffer, static_cast<DWORD>(std::min(size, kMostAtOnce)),
                                 &count, &overlapped);
    const DWORD failure = read ? ERROR_SUCCESS : ::GetLastError();
    (void)::SetFilePointerEx(handle, position, nullptr, FILE_BEGIN);
    if (read || failure == ERROR_HANDLE_EOF)
        return read ? static_cast<long>(count) : 0;
    error = static_cast<int>(failure);
    return -1;
}

// The system's text for an error in a language: empty when it has none.
std::wstring SystemText(DWORD error, DWORD language)
{
    wchar_t *text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, language, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::wstring result;
    if (length != 0 && text != nullptr)
        result.assign(text, length);
    if (text != nullptr)
        (void)::LocalFree(text);
    while (!result.empty() &&
           (result.back() == L'\n' || result.back() == L'\r' || result.back() == L' '))
        result.pop_back();
    return result;
}

} // namespace

std::vector<std::string> Arguments(int argc, char **argv)
{
    int count = 0;
    wchar_t **wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    if (wide == nullptr) {
        for (int i = 1; i < argc; ++i)
            arguments.emplace_back(argv[i]);
        return arguments;
    }
    for (int i = 1; i < count; ++i)
        arguments.push_back(WindowsText::Utf8(wide[i]));
    (void)::LocalFree(wide);
    return arguments;
}

void IgnoreBrokenPipe()
{
    // The reads and writes go to the system's handles, past the C runtime, so no CRLF and no
    // ^Z is ever translated; the runtime's own streams are made binary all the same.
    for (const int fd : {kStandardInput, kStandardOutput, kStandardError})
        (void)::_setmode(fd, _O_BINARY);
}

Opened OpenForReading(const std::string &path)
{
    Opened result;
    const std::wstring name = WindowsText::SystemPath(path);
    const DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // A folder opens only so; its read then fails as a folder's, as on Linux.
        const DWORD attributes = ::GetFileAttributesW(name.c_str());
        if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            handle = ::CreateFileW(name.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            result.error = static_cast<int>(error);
            return result;
        }
    }
    result.fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (result.fd < 0) {
        (void)::CloseHandle(handle);
        result.error = ERROR_TOO_MANY_OPEN_FILES;
    }
    return result;
}

long ReadSome(int fd, char *buffer, std::size_t size, int &error)
{
    const HANDLE handle = HandleOf(fd);
    DWORD count = 0;
    if (::ReadFile(handle, buffer, static_cast<DWORD>(std::min(size, kMostAtOnce)), &count,
                   nullptr))
        return static_cast<long>(count);
    DWORD failure = ::GetLastError();
    // A pipe whose writer has gone has ended.
    if (failure == ERROR_BROKEN_PIPE || failure == ERROR_HANDLE_EOF)
        return 0;
    if (failure == ERROR_INVALID_FUNCTION && IsDirectory(handle))
        failure = kDirectoryNotSupported;
    error = static_cast<int>(failure);
    return -1;
}

long ReadAt(int fd, char *buffer, std::size_t size, long long offset, int &error)
{
    const HANDLE positional = PositionalHandle(fd);
    std::size_t done = 0;
    while (done < size) {
        const long long at = offset + static_cast<long long>(done);
        const long count =
            positional != INVALID_HANDLE_VALUE
                ? OverlappedRead(positional, buffer + done, size - done, at, error)
                : ReadAtPosition(HandleOf(fd), buffer + done, size - done, at, error);
        if (count < 0)
            return -1;
        if (count == 0)
            break;
        done += static_cast<std::size_t>(count);
    }
    return static_cast<long>(done);
}

bool RegularFileExtent(int fd, Extent &extent)
{
    const HANDLE handle = HandleOf(fd);
    LARGE_INTEGER size = {};
    LARGE_INTEGER position = {};
    const LARGE_INTEGER zero = {};
    if (::GetFileType(handle) != FILE_TYPE_DISK || IsDirectory(handle) ||
        !::GetFileSizeEx(handle, &size) ||
        !::SetFilePointerEx(handle, zero, &position, FILE_CURRENT))
        return false;
    extent.offset = position.QuadPart;
    extent.size = size.QuadPart;
    return true;
}

bool SeekTo(int fd, long long offset)
{
    LARGE_INTEGER position = {};
    position.QuadPart = offset;
    return ::SetFilePointerEx(HandleOf(fd), position, nullptr, FILE_BEGIN) != 0;
}

bool WriteAll(int fd, std::string_view bytes, int &error)
{
    const HANDLE handle = HandleOf(fd);
    // The messages, in UTF-8, reach a console as its characters whatever its code page.
    if (fd == kStandardError && IsConsole(handle)) {
        const std::wstring text = WindowsText::Wide(bytes);
        std::size_t done = 0;
        while (done < text.size()) {
            DWORD count = 0;
            const auto wanted =
                static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 16384));
            if (!::WriteConsoleW(handle, text.data() + done, wanted, &count, nullptr) ||
                count == 0) {
                error = static_cast<int>(::GetLastError());
                return false;
            }
            done += count;
        }
        return true;
    }
    while (!bytes.empty()) {
        DWORD count = 0;
        if (!::WriteFile(handle, bytes.data(),
                         static_cast<DWORD>(std::min(bytes.size(), kMostAtOnce)), &count,
                         nullptr)) {
            error = static_cast<int>(::GetLastError());
            return false;
        }
        bytes.remove_prefix(count);
    }
    return true;
}

bool Close(int fd, int &error)
{
    ForgetPositional(fd);
    // The runtime closes the descriptor and its handle together, and keeps the handle's error.
    if (::_close(fd) == 0)
        return true;
    error = _doserrno != 0 ? static_cast<int>(_doserrno) : ERROR_INVALID_HANDLE;
    return false;
}

bool IsBrokenPipe(int error)
{
    return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE;
}

std::string Reason(int error)
{
    // In English, as on Linux, so that the same run gives the same bytes in every language;
    // in the system's own language where it has no English texts.
    const auto code = static_cast<DWORD>(error);
    std::wstring text = SystemText(code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    if (text.empty())
        text = SystemText(code, 0);
    // Not every system has a text for the code that a folder's read is given.
    if (text.empty() && code == kDirectoryNotSupported)
        return "Is a directory";
    if (text.empty())
        return "system error " + std::to_string(code);
    return WindowsText::Utf8(text);
}

} // namespace SystemIo
