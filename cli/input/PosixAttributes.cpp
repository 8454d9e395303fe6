// The extended attributes of a file replaced in place, on Linux. The POSIX access control list
// is the attribute system.posix_acl_access, so copying every attribute keeps it, its mask
// included, without a library of its own.

#include "cli/input/SystemIo.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <vector>

namespace SystemIo {

namespace {

// What one of the calls below gives: the buffer filled, sized again while it was too small.
template <typename Call> bool Fetch(std::vector<char> &buffer, Call call, int &error)
{
    for (;;) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0) {
            error = errno;
            return false;
        }
        buffer.resize(static_cast<std::size_t>(size));
        const ssize_t got = size == 0 ? 0 : call(buffer.data(), buffer.size());
        if (got >= 0) {
            buffer.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE) {
            error = errno;
            return false;
        }
    }
}

} // namespace

bool CopyAttributes(int from, int to, std::string &attribute, int &error)
{
    std::vector<char> names;
    if (!Fetch(
            names, [from](char *data, std::size_t size) { return ::flistxattr(from, data, size); },
            error)) {
        // A file system without extended attributes has none to keep.
        if (error == ENOTSUP)
            return true;
        attribute.clear();
        return false;
    }
    std::vector<char> value;
    for (std::size_t at = 0; at < names.size();) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        if (!Fetch(
                value,
                [from, &name](char *data, std::size_t size) {
                    return ::fgetxattr(from, name.c_str(), data, size);
                },
                error)) {
            if (error == ENODATA) // removed meanwhile
                continue;
            attribute = name;
            return false;
        }
        if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) {
            error = errno;
            attribute = name;
            return false;
        }
    }
    // A copied access control list gives the group its rights again, through its mask: a group
    // that could not be kept gets none of them.
    struct stat source = {};
    struct stat target = {};
    if (::fstat(from, &source) != 0 || ::fstat(to, &target) != 0) {
        error = errno;
        attribute.clear();
        return false;
    }
    if (source.st_gid != target.st_gid && (target.st_mode & S_IRWXG) != 0 &&
        ::fchmod(to, target.st_mode & 07707 & ~S_ISGID) != 0) {
        error = errno;
        attribute = "system.posix_acl_access";
        return false;
    }
    return true;
}

} // namespace SystemIo
