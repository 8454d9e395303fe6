#include "InPlace.h"

#include "cli/input/InputPump.h"
#include "cli/input/ReadBuffer.h"
#include "cli/input/SystemIo.h"
#include "Filter.h"
#include "Messages.h"
#include "QuotedName.h"

#include <memory>

namespace {

// Replaces one file; false after naming what failed.
bool ReplaceFile(const CommandLine &commandLine, const std::string &path, char *block,
                 std::size_t blockSize)
{
    const std::string name = QuotedName(path);
    int error = 0;
    const std::string target = SystemIo::Resolved(path, error);
    if (target.empty()) {
        ComplainAbout(name, error);
        return false;
    }
    const SystemIo::Opened input = SystemIo::OpenWithoutWaiting(target);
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
            fd = -1;
        }
        ~InputCloser() { Close(); }
    } closer{input.fd};

    SystemIo::FileStatus status;
    if (!SystemIo::StatusOf(input.fd, status, error)) {
        ComplainAbout(name, error);
        return false;
    }
    if (!status.regular) {
        Complain(name + (status.directory ? std::string(": Is a directory")
                                          : std::string(": not a regular file")));
        return false;
    }

    const std::string folder = SystemIo::FolderOf(target);
    const SystemIo::Temporary temporary = SystemIo::CreateTemporaryIn(folder);
    if (temporary.fd < 0) {
        Complain(name + ": cannot create a file in " + QuotedName(folder) + ": " +
                 SystemIo::Reason(temporary.error));
        return false;
    }
    // The new file goes before anything is said of it, so that a message that cannot be
    // written (or a signal while it is) leaves nothing behind.
    bool open = true;
    const auto giveUp = [&](const std::string &message) {
        if (open) {
            int ignored = 0;
            (void)SystemIo::Close(temporary.fd, ignored);
        }
        SystemIo::Remove(temporary.path);
        SystemIo::ForgetTemporary();
        Complain(message);
        return false;
    };
    const auto failure = [&name](int failed) {
        return name + ": " + SystemIo::Reason(failed);
    };
    if (!SystemIo::TakeOwnerAndMode(temporary.fd, status, error))
        return giveUp(failure(error));
    std::string attribute;
    if (!SystemIo::CopyAttributes(input.fd, temporary.fd, attribute, error))
        return giveUp(attribute.empty()
                          ? name + ": cannot read its attributes: " + SystemIo::Reason(error)
                          : name + ": cannot keep its attribute " + QuotedName(attribute) + ": " +
                                SystemIo::Reason(error));

    int writeError = 0;
    StreamConverter converter(
        commandLine.direction,
        [&](std::string_view bytes) { return SystemIo::WriteAll(temporary.fd, bytes, writeError); },
        StreamConverter::kDefaultBlockSize, {commandLine.encoding, commandLine.numeric});
    const PumpResult pumped = PumpInput(input.fd, converter, block, blockSize, commandLine.threads);
    if (pumped.readError != 0)
        return giveUp(failure(pumped.readError));
    if (pumped.refused)
        return giveUp(RefusedMessage(name, converter.SuspectedEncoding()));
    if (!pumped.written)
        return giveUp(failure(writeError));
    closer.Close();
    open = false;
    if (!SystemIo::SyncAndClose(temporary.fd, error))
        return giveUp(failure(error));
    if (!SystemIo::Rename(temporary.path, target, error))
        return giveUp(failure(error));
    SystemIo::ForgetTemporary();
    return true;
}

} // namespace

int RunInPlace(const CommandLine &commandLine)
{
    const std::size_t blockSize = StreamConverter::kDefaultBlockSize;
    const ReadBuffer block(blockSize);
    SystemIo::CatchEndingSignals();
    int status = kExitSuccess;
    for (const std::string &name : commandLine.files) {
        if (!ReplaceFile(commandLine, name, block.data(), blockSize))
            status = kExitFailure;
    }
    return status;
}
