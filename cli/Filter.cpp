#include "cli/Filter.h"

#include "cli/PosixIo.h"
#include "cli/StreamConverter.h"

#include <memory>

namespace {

constexpr std::string_view kStandardInputName = "standard input";
constexpr std::string_view kStandardOutputName = "standard output";

// Writes "palvern-cli: " and message, and a line break, to standard error.
void Complain(std::string_view message)
{
    const std::string line = "palvern-cli: " + std::string(message) + "\n";
    int ignored = 0;
    (void)PosixIo::WriteAll(PosixIo::kStandardError, line, ignored);
}

void ComplainAbout(std::string_view name, int error)
{
    Complain(std::string(name) + ": " + PosixIo::Reason(error));
}

// The status for a failed write to standard output, with its message unless the reader has
// simply gone away.
int WriteFailed(int error)
{
    if (PosixIo::IsBrokenPipe(error))
        return kExitBrokenPipe;
    ComplainAbout(kStandardOutputName, error);
    return kExitFailure;
}

// Closing standard output reports a write error that the system kept back (on NFS, say).
int CloseStandardOutput(int status)
{
    int error = 0;
    if (!PosixIo::Close(PosixIo::kStandardOutput, error))
        return WriteFailed(error);
    return status;
}

} // namespace

int RunConversion(ConversionDirection direction, const std::vector<std::string> &inputs)
{
    PosixIo::IgnoreBrokenPipe();
    int writeError = 0;
    StreamConverter converter(direction, [&writeError](std::string_view bytes) {
        return PosixIo::WriteAll(PosixIo::kStandardOutput, bytes, writeError);
    });
    // Read into one block, convert into the converter's one output buffer, write from there.
    const std::size_t blockSize = StreamConverter::kDefaultBlockSize;
    const auto block = std::make_unique_for_overwrite<char[]>(blockSize);

    static const std::vector<std::string> standardInputOnly{"-"};
    int status = kExitSuccess;
    for (const std::string &input : inputs.empty() ? standardInputOnly : inputs) {
        const bool isStandardInput = input == "-";
        const std::string_view name = isStandardInput ? kStandardInputName : input;
        int fd = PosixIo::kStandardInput;
        if (!isStandardInput) {
            const PosixIo::Opened opened = PosixIo::OpenForReading(input);
            if (opened.fd < 0) {
                ComplainAbout(name, opened.error);
                status = kExitFailure;
                continue;
            }
            fd = opened.fd;
        }
        int readError = 0;
        bool readFailed = false;
        for (;;) {
            const long count = PosixIo::ReadSome(fd, block.get(), blockSize, readError);
            if (count <= 0) {
                readFailed = count < 0;
                break;
            }
            if (!converter.Feed(std::string_view(block.get(), static_cast<std::size_t>(count))))
                break;
        }
        // What was read before a read error is converted and written too.
        const bool written = converter.Finish();
        if (!isStandardInput) {
            int closeError = 0;
            (void)PosixIo::Close(fd, closeError); // nothing is lost when closing an input fails
        }
        if (readFailed) {
            ComplainAbout(name, readError);
            status = kExitFailure;
        }
        if (!written)
            return WriteFailed(writeError);
    }
    return CloseStandardOutput(status);
}

int PrintToStandardOutput(std::string_view text)
{
    PosixIo::IgnoreBrokenPipe();
    int error = 0;
    if (!PosixIo::WriteAll(PosixIo::kStandardOutput, text, error))
        return WriteFailed(error);
    return CloseStandardOutput(kExitSuccess);
}

int ReportUsageError(std::string_view error, std::string_view usage)
{
    Complain(error);
    int ignored = 0;
    (void)PosixIo::WriteAll(PosixIo::kStandardError, usage, ignored);
    return kExitUsage;
}
