// Preloaded (LD_PRELOAD) into every Qt Test program of a cross build, whose tests run under
// user-mode emulation (tests/CMakeLists.txt), so that they can start programs.
//
// Qt's QProcess asks the kernel whether it has process file descriptors, with waitid(P_PIDFD)
// through syscall(); when it has, QProcess starts each program with clone(CLONE_PIDFD). qemu-user
// 7.2 (Debian 12) passes the question to the kernel, which has them, but rejects the clone with
// EINVAL, so no program would start. Answering the question with ENOSYS makes QProcess start
// programs with a plain fork, which qemu-user runs. Every other system call goes through as it is.
#include <dlfcn.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>

extern "C" long syscall(long number, ...)
{
    va_list list;
    va_start(list, number);
    long arguments[6];
    for (long &argument : arguments)
        argument = va_arg(list, long);
    va_end(list);

    if (number == SYS_waitid && arguments[0] == P_PIDFD) {
        errno = ENOSYS;
        return -1;
    }
    using Syscall = long (*)(long, ...);
    static const auto next = reinterpret_cast<Syscall>(dlsym(RTLD_NEXT, "syscall"));
    return next(number, arguments[0], arguments[1], arguments[2], arguments[3], arguments[4],
                arguments[5]);
}

// The programs that a test starts do not inherit the preload: those of this machine could not
// load it, and the emulated ones start no programs of their own.
__attribute__((constructor)) static void ForgetThePreload()
{
    unsetenv("LD_PRELOAD");
}
