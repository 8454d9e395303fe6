#pragma once

// The few POSIX calls that palvern-cli makes, kept here so that the conversion stays portable.
// Every call retries when a signal interrupts it and reports failure as the errno value.

#include <cstddef>
#include <string>
#include <string_view>

namespace PosixIo {

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// A closed pipe then fails the write with EPIPE instead of ending the process by signal, so
// that the program can end in its own way.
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

// Writes all of bytes, or returns false with error set.
bool WriteAll(int fd, std::string_view bytes, int &error);

// Closes fd; returns false with error set when closing reports a failure (a late write error).
bool Close(int fd, int &error);

bool IsBrokenPipe(int error);

// The system's reason for an errno value ("No such file or directory").
std::string Reason(int error);

} // namespace PosixIo
