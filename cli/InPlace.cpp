/*
 * Replaces files one at a time by writing each conversion to a temporary file and renaming that
 * over the original. ReplaceFile works in a fixed order (resolve, open, check, create, convert,
 * sync, rename), so the original's content is untouched until the last step. Each failure after
 * the temporary file exists leaves through giveUp, which removes it. RunInPlace lends one read
 * block to all the files in turn and gathers the status.
 */
#include "InPlace.h"

#include "cli/input/InputPump.h"
#include "cli/input/ReadBuffer.h"
#include "cli/input/SystemIo.h"
#include "Filter.h"
#include "Messages.h"

#include <memory>

namespace {

// Replaces one file; false after naming what failed.
bool ReplaceFile(const CommandLine &commandLine, const std::string &name, char *block,
                 std::size_t blockSize)
{
    int error = 0;
    const std::string target = SystemIo::Resolved(name, error);
    if (target.empty()) {
        ComplainAbout(name, error);
        return false;
    }
    const SystemIo::Opened input = SystemIo::OpenForReading(target);
    if (input.fd < 0) {
        ComplainAbout(name, input.error);
        return false;
    }
    // The input is closed before the replacement, which Windows refuses while it is open.
    struct InputCloser
    {
        int fd;
        void Close()
        {
            int ignored = 0;
            if (fd >= 0)
                (void)SystemIo::Close(fd, ignored);
            // Makes a second call do nothing: the early returns rely on the destructor, while the
            // path to the rename closes by hand before the destructor runs.
            fd = -1;
        }
        ~InputCloser() { Close(); }
    } closer{input.fd};

    SystemIo::FileStatus status;
    // Asked of the open descriptor, not of the name, so the answer is about the very file that
    // will be read.
    if (!SystemIo::StatusOf(input.fd, status, error)) {
        ComplainAbout(name, error);
        return false;
    }
    if (!status.regular) {
        Complain(name + (status.directory ? std::string(": Is a directory")
                                          : std::string(": not a regular file")));
        return false;
    }

    // Taken from the resolved target, so for a symbolic link the new file lies beside the real one
    // and the rename stays within one folder.
    const std::string folder = SystemIo::FolderOf(target);
    const SystemIo::Temporary temporary = SystemIo::CreateTemporaryIn(folder);
    if (temporary.fd < 0) {
        Complain(name + ": cannot create a file in " + folder + ": " +
                 SystemIo::Reason(temporary.error));
        return false;
    }
    // Takes -1 once SyncAndClose has run, because a descriptor must not be closed twice. It
    // returns false so that a failing step can return its result directly.
    const auto giveUp = [&temporary](int fd) {
        if (fd >= 0) {
            int ignored = 0;
            (void)SystemIo::Close(fd, ignored);
        }
        SystemIo::Remove(temporary.path);
        SystemIo::ForgetTemporary();
        return false;
    };
    if (!SystemIo::TakeOwnerAndMode(temporary.fd, status, error)) {
        ComplainAbout(name, error);
        return giveUp(temporary.fd);
    }

    int writeError = 0;
    // Made anew for each file, as the sink is bound to this file's temporary descriptor.
    StreamConverter converter(
        commandLine.direction,
        [&](std::string_view bytes) { return SystemIo::WriteAll(temporary.fd, bytes, writeError); },
        StreamConverter::kDefaultBlockSize, {commandLine.encoding, commandLine.numeric});
    const PumpResult pumped = PumpInput(input.fd, converter, block, blockSize, commandLine.threads);
    if (pumped.readError != 0) {
        ComplainAbout(name, pumped.readError);
        return giveUp(temporary.fd);
    }
    if (pumped.refused) {
        ComplainAboutRefused(name, converter.SuspectedEncoding());
        return giveUp(temporary.fd);
    }
    if (!pumped.written) {
        ComplainAbout(name, writeError);
        return giveUp(temporary.fd);
    }
    closer.Close();
    if (!SystemIo::SyncAndClose(temporary.fd, error)) {
        ComplainAbout(name, error);
        return giveUp(-1);
    }
    if (!SystemIo::Rename(temporary.path, target, error)) {
        ComplainAbout(name, error);
        return giveUp(-1);
    }
    SystemIo::ForgetTemporary();
    return true;
}

} // namespace

int RunInPlace(const CommandLine &commandLine)
{
    const std::size_t blockSize = StreamConverter::kDefaultBlockSize;
    const ReadBuffer block(blockSize);
    int status = kExitSuccess;
    for (const std::string &name : commandLine.files) {
        if (!ReplaceFile(commandLine, name, block.data(), blockSize))
            status = kExitFailure;
    }
    return status;
}
