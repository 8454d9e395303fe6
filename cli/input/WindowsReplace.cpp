// SystemIo on Windows: what replacing a file in place needs. ReplaceFileW puts the new file in
// the original's place and gives it the original's attributes, security descriptor, streams
// and creation time; the original is kept under a backup name until then, so that it can be
// put back whatever fails. Ctrl+C, Ctrl+Break and a closed console remove the temporary file
// as an interrupt does on Linux.

#include "cli/input/SystemIo.h"

#include "WindowsText.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <mutex>
#include <random>

namespace SystemIo {

namespace {

// The temporary file that an interrupt removes. The console's handler runs in a thread of its
// own: it takes the lock, so that it never comes between the steps of a replacement.
struct Interrupts
{
    std::mutex mutex;
    std::wstring temporary; // empty: none
    bool ending = false;    // an interrupt came: no file is replaced any more
};

Interrupts &State()
{
    static Interrupts state;
    return state;
}

BOOL WINAPI RemoveTemporary(DWORD)
{
    Interrupts &state = State();
    const std::lock_guard lock(state.mutex);
    state.ending = true;
    if (!state.temporary.empty())
        (void)::DeleteFileW(state.temporary.c_str());
    state.temporary.clear();
    // The next handler, the system's, ends the program as it would have without this one.
    return FALSE;
}

void CatchInterrupts()
{
    static std::once_flag caught;
    std::call_once(caught, [] { (void)::SetConsoleCtrlHandler(RemoveTemporary, TRUE); });
}

HANDLE HandleOf(int fd)
{
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The path GetFinalPathNameByHandleW gives, without the \\?\ it starts with.
std::wstring WithoutLongPrefix(std::wstring path)
{
    if (path.starts_with(L"\\\\?\\UNC\\"))
        return L"\\\\" + path.substr(8);
    if (path.starts_with(L"\\\\?\\"))
        return path.substr(4);
    return path;
}

} // namespace

bool StatusOf(int fd, FileStatus &status, int &error)
{
    const HANDLE handle = HandleOf(fd);
    BY_HANDLE_FILE_INFORMATION information = {};
    if (!::GetFileInformationByHandle(handle, &information)) {
        error = static_cast<int>(::GetLastError());
        return false;
    }
    status.directory = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    status.regular = !status.directory && ::GetFileType(handle) == FILE_TYPE_DISK;
    return true;
}

std::string Resolved(const std::string &path, int &error)
{
    const HANDLE handle =
        ::CreateFileW(WindowsText::SystemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = static_cast<int>(::GetLastError());
        return {};
    }
    std::wstring final(MAX_PATH, L'\0');
    DWORD length = 0;
    for (;;) {
        length = ::GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()),
                                             VOLUME_NAME_DOS);
        if (length < final.size())
            break;
        final.resize(length + 1);
    }
    const DWORD failure = ::GetLastError();
    (void)::CloseHandle(handle);
    if (length == 0) {
        error = static_cast<int>(failure);
        return {};
    }
    final.resize(length);
    return WindowsText::Utf8(WithoutLongPrefix(final));
}

std::string FolderOf(const std::string &path)
{
    std::size_t separator = path.size();
    while (separator > 0 && !IsSeparator(path[separator - 1]))
        --separator;
    const bool drive = path.size() >= 2 && path[1] == ':';
    if (separator == 0)
        return drive ? path.substr(0, 2) : ".";
    // A root keeps its separator: "C:\", "\".
    if (separator == 1 || (drive && separator == 3))
        return path.substr(0, separator);
    return path.substr(0, separator - 1);
}

Temporary CreateTemporaryIn(const std::string &folder)
{
    CatchInterrupts();
    Temporary result;
    const std::string prefix =
        folder + (folder.empty() || IsSeparator(folder.back()) ? "" : "\\") + ".palvern-cli-";
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix;
        for (int i = 0; i < 6; ++i)
            name += kLetters[pick(device)];
        const std::wstring wide = WindowsText::SystemPath(name);
        Interrupts &state = State();
        const std::lock_guard lock(state.mutex);
        if (state.ending) {
            result.error = ERROR_OPERATION_ABORTED;
            return result;
        }
        // Shared for deleting, so that an interrupt may remove it while it is open.
        const HANDLE handle =
            ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
                continue;
            result.error = static_cast<int>(error);
            return result;
        }
        result.fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
        if (result.fd < 0) {
            (void)::CloseHandle(handle);
            (void)::DeleteFileW(wide.c_str());
            result.error = ERROR_TOO_MANY_OPEN_FILES;
            return result;
        }
        result.path = name;
        state.temporary = wide;
        return result;
    }
    result.error = ERROR_FILE_EXISTS;
    return result;
}

void ForgetTemporary()
{
    Interrupts &state = State();
    const std::lock_guard lock(state.mutex);
    state.temporary.clear();
}

bool TakeOwnerAndMode(int, const FileStatus &, int &)
{
    // ReplaceFileW gives the new file the original's attributes and security descriptor.
    return true;
}

bool SyncAndClose(int fd, int &error)
{
    bool ok = true;
    if (!::FlushFileBuffers(HandleOf(fd))) {
        error = static_cast<int>(::GetLastError());
        ok = false;
    }
    if (::_close(fd) != 0 && ok) {
        error = _doserrno != 0 ? static_cast<int>(_doserrno) : ERROR_INVALID_HANDLE;
        ok = false;
    }
    return ok;
}

bool Rename(const std::string &from, const std::string &to, int &error)
{
    const std::wstring replacement = WindowsText::SystemPath(from);
    const std::wstring replaced = WindowsText::SystemPath(to);
    const std::wstring backup = WindowsText::SystemPath(from + "~");
    Interrupts &state = State();
    const std::lock_guard lock(state.mutex);
    if (state.ending) {
        error = ERROR_OPERATION_ABORTED;
        return false;
    }
    // A read-only file stays as it is, as Windows keeps it from being deleted.
    const DWORD attributes = ::GetFileAttributesW(replaced.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        error = ERROR_FILE_READ_ONLY;
        return false;
    }
    if (!::ReplaceFileW(replaced.c_str(), replacement.c_str(), backup.c_str(), 0, nullptr,
                        nullptr)) {
        const DWORD failure = ::GetLastError();
        // The original was moved to the backup name, the new file not into its place: the
        // original goes back.
        if (failure == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
            (void)::MoveFileExW(backup.c_str(), replaced.c_str(), MOVEFILE_WRITE_THROUGH);
        error = static_cast<int>(failure);
        return false;
    }
    // Not every system's ReplaceFileW carries the attributes over (Wine's does not).
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        ::GetFileAttributesW(replaced.c_str()) != attributes)
        (void)::SetFileAttributesW(replaced.c_str(), attributes);
    (void)::DeleteFileW(backup.c_str());
    state.temporary.clear();
    return true;
}

void Remove(const std::string &path)
{
    (void)::DeleteFileW(WindowsText::SystemPath(path).c_str());
}

} // namespace SystemIo
