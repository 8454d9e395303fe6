#pragma once

// The few operating-system calls that palvern-cli makes, kept here so that the conversion stays
// portable. PosixIo.cpp makes them on Linux, where every call retries when a signal interrupts
// it and reports failure as the errno value; WindowsIo.cpp and WindowsReplace.cpp make them on
// Windows, where a failure is the system's error code (GetLastError) and every name is UTF-8.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace SystemIo {

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// The arguments after the program's name, in UTF-8 on Windows whatever the code page.
std::vector<std::string> Arguments(int argc, char **argv);

// A closed pipe then fails the write with EPIPE instead of ending the process by signal, so
// that the program can end in its own way. On Windows: the standard streams pass every byte
// unchanged (binary), CRLF, ^Z and NUL included.
void IgnoreBrokenPipe();

// An open file descriptor, or the errno of the failed open.
struct Opened
{
    int fd = -1;
    int error = 0;
};
Opened OpenForReading(const std::string &path);

// Reads up to size bytes: the count read (0 at the end), or -1 with error set.
long ReadSome(int fd, char *buffer, std::size_t size, int &error);

// Reads size bytes at offset (pread), or fewer only where the file ends; -1 with error set when
// a read fails. The file offset stays where it was.
long ReadAt(int fd, char *buffer, std::size_t size, long long offset, int &error);

// For a regular file: where its offset stands and how long it is. False for anything else.
struct Extent
{
    long long offset = 0;
    long long size = 0;
};
bool RegularFileExtent(int fd, Extent &extent);

// Moves the file offset; false when that fails.
bool SeekTo(int fd, long long offset);

// Writes all of bytes, or returns false with error set.
bool WriteAll(int fd, std::string_view bytes, int &error);

// Closes fd; returns false with error set when closing reports a failure (a late write error).
bool Close(int fd, int &error);

bool IsBrokenPipe(int error);

// What in-place replacement needs to know of the file it replaces.
struct FileStatus
{
    bool regular = false;
    bool directory = false;
    unsigned mode = 0; // the permission bits, set-id and sticky bits included
    unsigned owner = 0;
    unsigned group = 0;
};
bool StatusOf(int fd, FileStatus &status, int &error);

// The path with every symbolic link followed (realpath), or empty with error set.
std::string Resolved(const std::string &path, int &error);

// The folder part of a path ("." for a bare name).
std::string FolderOf(const std::string &path);

// A new, empty file of a unique name in folder, open for writing: its fd and name, or fd -1
// with error set. Until ForgetTemporary, an interrupt (SIGINT, SIGTERM, SIGHUP; on Windows
// Ctrl+C, Ctrl+Break, the console closed) removes it before the program ends by that signal.
struct Temporary
{
    int fd = -1;
    std::string path;
    int error = 0;
};
Temporary CreateTemporaryIn(const std::string &folder);

// The temporary file is no longer removed on an interrupt (it was renamed or removed).
void ForgetTemporary();

// Gives fd the owner (where the process may set it) and then the mode of status. Nothing on
// Windows, where Rename gives the new file the original's attributes and security descriptor.
bool TakeOwnerAndMode(int fd, const FileStatus &status, int &error);

// Flushes fd to the disk and closes it; false with error set when either fails.
bool SyncAndClose(int fd, int &error);

// Puts from in the place of to. On Windows a read-only to is refused and stays as it is.
bool Rename(const std::string &from, const std::string &to, int &error);

// Removes a file, quietly.
void Remove(const std::string &path);

// The system's reason for an errno value ("No such file or directory").
std::string Reason(int error);

} // namespace SystemIo
