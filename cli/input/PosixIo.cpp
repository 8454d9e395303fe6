#include "cli/input/SystemIo.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SystemIo {

std::vector<std::string> Arguments(int argc, char **argv)
{
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void IgnoreBrokenPipe()
{
    std::signal(SIGPIPE, SIG_IGN);
}

Opened OpenForReading(const std::string &path)
{
    Opened result;
    do {
        // O_CLOEXEC keeps the descriptor from being inherited by a program started with exec.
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

Opened OpenWithoutWaiting(const std::string &path)
{
    Opened result;
    do {
        result.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (result.fd < 0 && errno == EINTR);
    if (result.fd < 0) {
        result.error = errno;
        return result;
    }
    const int flags = ::fcntl(result.fd, F_GETFL);
    if (flags < 0 || ::fcntl(result.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        result.error = errno;
        (void)::close(result.fd);
        result.fd = -1;
    }
    return result;
}

bool IsStandardOutput(int fd)
{
    struct stat input = {};
    struct stat output = {};
    if (::fstat(fd, &input) != 0 || ::fstat(kStandardOutput, &output) != 0 ||
        !S_ISREG(input.st_mode) || input.st_dev != output.st_dev || input.st_ino != output.st_ino)
        return false;
    // As cat: a file with nothing left to read (emptied by "> f") gives nothing to write back.
    const off_t offset = ::lseek(fd, 0, SEEK_CUR);
    return offset < 0 || offset < input.st_size;
}

long ReadSome(int fd, char *buffer, std::size_t size, int &error)
{
    for (;;) {
        const ssize_t count = ::read(fd, buffer, size);
        // One successful read is enough here, so a count below size does not mean the end of the
        // input; only 0 does.
        if (count >= 0)
            return static_cast<long>(count);
        if (errno != EINTR) {
            error = errno;
            return -1;
        }
    }
}

// Repeats pread until size bytes are in or the file ends. With 100 bytes asked for and 70 left,
// the first call may give 70 and the next 0, and 70 is returned. A caller may therefore take a
// short count as the end of the file, as the parallel conversion does.
long ReadAt(int fd, char *buffer, std::size_t size, long long offset, int &error)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = ::pread(fd, buffer + done, size - done,
                                      static_cast<off_t>(offset + static_cast<long long>(done)));
        if (count == 0)
            break;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return -1;
        }
        done += static_cast<std::size_t>(count);
    }
    return static_cast<long>(done);
}

bool RegularFileExtent(int fd, Extent &extent)
{
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // Moving by 0 from the current position only reports the offset. The size below is that of the
    // whole file, not what is left after the offset.
    const off_t offset = ::lseek(fd, 0, SEEK_CUR);
    if (offset < 0)
        return false;
    extent.offset = offset;
    extent.size = info.st_size;
    return true;
}

bool SeekTo(int fd, long long offset)
{
    return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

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
        // write may take only part of the bytes: if it takes 4 of 10, the loop goes on with the
        // other 6.
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

bool Close(int fd, int &error)
{
    // An interrupted close is not repeated: on Linux the descriptor is already released, and its
    // number may by then belong to a file another thread opened.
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

} // namespace SystemIo

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace SystemIo {

namespace {

// The temporary file an interrupt removes: a plain array, which a signal handler may read.
char gTemporary[PATH_MAX + 1] = {};
// Of a type that a handler may read while the program sets it. It is set only after the name is
// complete.
volatile std::sig_atomic_t gHaveTemporary = 0;

// Every signal whose default action ends the process.
constexpr int kInterrupts[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGPIPE, SIGUSR1,
                               SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};

void RemoveTemporaryAndEnd(int signal, siginfo_t *info, void *)
{
    // Linux sends the SIGPIPE of a write to a closed pipe as from the writing process itself:
    // that write fails with EPIPE, and the program goes on. One sent by another process ends it.
    if (signal == SIGPIPE && info != nullptr && info->si_code == SI_USER &&
        info->si_pid == ::getpid())
        return;
    if (gHaveTemporary)
        (void)::unlink(gTemporary);
    std::signal(signal, SIG_DFL);
    (void)::raise(signal);
}

// Holds the interrupts back while the temporary file's name is set or cleared.
class InterruptsHeld
{
public:
    InterruptsHeld()
    {
        sigset_t set;
        sigemptyset(&set);
        for (const int s : kInterrupts)
            sigaddset(&set, s);
        (void)::sigprocmask(SIG_BLOCK, &set, &previous_);
    }
    // Puts back the earlier mask instead of unblocking, so signals the caller had blocked stay
    // blocked. An interrupt that came meanwhile is delivered now.
    ~InterruptsHeld() { (void)::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    InterruptsHeld(const InterruptsHeld &) = delete;
    InterruptsHeld &operator=(const InterruptsHeld &) = delete;

private:
    sigset_t previous_;
};

} // namespace

void CatchEndingSignals()
{
    static bool caught = false;
    if (caught)
        return;
    caught = true;
    struct sigaction action = {};
    action.sa_sigaction = RemoveTemporaryAndEnd;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int s : kInterrupts)
        sigaddset(&action.sa_mask, s);
    for (const int s : kInterrupts) {
        struct sigaction old = {};
        // A signal the caller ignores (nohup) stays ignored.
        if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler != SIG_IGN)
            (void)::sigaction(s, &action, nullptr);
    }
}

bool StatusOf(int fd, FileStatus &status, int &error)
{
    struct stat info = {};
    if (::fstat(fd, &info) != 0) {
        error = errno;
        return false;
    }
    status.regular = S_ISREG(info.st_mode);
    status.directory = S_ISDIR(info.st_mode);
    // Drops the file type bits: 0100644 becomes 0644.
    status.mode = info.st_mode & 07777;
    status.owner = info.st_uid;
    status.group = info.st_gid;
    return true;
}

std::string Resolved(const std::string &path, int &error)
{
    // Given a null buffer, realpath allocates the result, which has to be freed here.
    char *resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        error = errno;
        return {};
    }
    std::string result(resolved);
    std::free(resolved);
    return result;
}

std::string FolderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // A slash at the very start is the root itself, where substr would give an empty name: "/a"
    // gives "/", "a/b" gives "a".
    return slash == 0 ? "/" : path.substr(0, slash);
}

Temporary CreateTemporaryIn(const std::string &folder)
{
    CatchEndingSignals();
    Temporary result;
    std::string pattern = folder + "/.palvern-cli-XXXXXX";
    if (pattern.size() > PATH_MAX) {
        result.error = ENAMETOOLONG;
        return result;
    }
    const InterruptsHeld held;
    result.fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (result.fd < 0) {
        result.error = errno;
        return result;
    }
    result.path = pattern;
    std::memcpy(gTemporary, pattern.c_str(), pattern.size() + 1);
    gHaveTemporary = 1;
    return result;
}

void ForgetTemporary()
{
    const InterruptsHeld held;
    gHaveTemporary = 0;
}

bool TakeOwnerAndMode(int fd, const FileStatus &status, int &error)
{
    // Only root may give a file away, and a group only one of the process's own. The mode
    // comes after, as changing the owner may clear the set-id bits. Where the owner cannot be
    // given, the group alone may be; what the file has then is read back below.
    if (::fchown(fd, status.owner, status.group) != 0) {
        [[maybe_unused]] const int groupOnly = ::fchown(fd, static_cast<uid_t>(-1), status.group);
    }
    struct stat now = {};
    if (::fstat(fd, &now) != 0) {
        error = errno;
        return false;
    }
    unsigned mode = status.mode;
    if (now.st_gid != status.group)
        mode &= ~(S_ISGID | S_IRWXG); // another group must not have the old one's rights
    if (now.st_uid != status.owner)
        mode &= ~unsigned{S_ISUID};
    if (::fchmod(fd, mode) != 0) {
        error = errno;
        return false;
    }
    return true;
}

bool SyncAndClose(int fd, int &error)
{
    bool ok = true;
    if (::fsync(fd) != 0) {
        error = errno;
        ok = false;
    }
    // The descriptor is closed even after a failed fsync, and the fsync error is then the one
    // kept.
    if (::close(fd) != 0 && errno != EINTR && ok) {
        error = errno;
        ok = false;
    }
    return ok;
}

bool Rename(const std::string &from, const std::string &to, int &error)
{
    // rename replaces an existing target in one step, but only within one file system, so the
    // temporary file belongs in the target's folder.
    if (::rename(from.c_str(), to.c_str()) != 0) {
        error = errno;
        return false;
    }
    return true;
}

void Remove(const std::string &path)
{
    (void)::unlink(path.c_str());
}

} // namespace SystemIo
