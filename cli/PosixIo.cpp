/*
 * Wraps the system calls for opening, reading, writing and closing descriptors, turning their
 * results into return values and errno codes. The functions share no state of their own; only
 * IgnoreBrokenPipe changes the process, and it has to run before a write for that write to fail
 * with EPIPE.
 */
#include "cli/PosixIo.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace PosixIo {

void IgnoreBrokenPipe()
{
    std::signal(SIGPIPE, SIG_IGN);
}

Opened OpenForReading(const std::string &path)
{
    Opened result;
    do {
        result.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (result.fd < 0 && errno == EINTR);
    if (result.fd < 0) {
        result.error = errno;
        return result;
    }
#ifdef POSIX_FADV_SEQUENTIAL
    // A hint only: a failure (a pipe, say) changes nothing.
    (void)::posix_fadvise(result.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    return result;
}

long ReadSome(int fd, char *buffer, std::size_t size, int &error)
{
    for (;;) {
        const ssize_t count = ::read(fd, buffer, size);
        if (count >= 0)
            return static_cast<long>(count);
        if (errno != EINTR) {
            error = errno;
            return -1;
        }
    }
}

// One write may take only part of the bytes: if 4 of 10 are taken, the loop goes on with the other
// 6. After a failure, some bytes may already be out.
bool WriteAll(int fd, std::string_view bytes, int &error)
{
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

bool Close(int fd, int &error)
{
    // An interrupted close counts as done: on Linux the descriptor is already released, and a
    // second close could hit a reused number.
    if (::close(fd) == 0 || errno == EINTR)
        return true;
    error = errno;
    return false;
}

bool IsBrokenPipe(int error)
{
    return error == EPIPE;
}

std::string Reason(int error)
{
    return std::strerror(error);
}

} // namespace PosixIo
