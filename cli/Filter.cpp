/*
 * Runs the converter over the inputs in order and turns what happens into an exit status.
 * RunConversion opens an input and has PumpInput read it through the shared block into the
 * converter, whose sink writes to standard output. A failure on the input side is reported, kept
 * in the status and passed over, while a failed write goes through WriteFailed and ends the run.
 * Closing standard output comes last, because it can still turn a finished run into a failure.
 */
#include "Filter.h"

#include "cli/input/InputPump.h"
#include "cli/input/ReadBuffer.h"
#include "cli/input/SystemIo.h"
#include "cli/stream/StreamConverter.h"
#include "Messages.h"
#include "QuotedName.h"

#include <memory>

namespace {

constexpr std::string_view kStandardInputName = "standard input";
constexpr std::string_view kStandardOutputName = "standard output";

// The status for a failed write to standard output, with its message unless the reader has
// simply gone away.
int WriteFailed(int error)
{
    if (SystemIo::IsBrokenPipe(error))
        return kExitBrokenPipe;
    ComplainAbout(kStandardOutputName, error);
    return kExitFailure;
}

// Closing standard output reports a write error that the system kept back (on NFS, say).
int CloseStandardOutput(int status)
{
    // A close failure replaces the status collected so far: a run that got here with 0 still ends
    // with 1, or with 141 for a broken pipe.
    int error = 0;
    if (!SystemIo::Close(SystemIo::kStandardOutput, error))
        return WriteFailed(error);
    return status;
}

} // namespace

int RunConversion(const CommandLine &commandLine)
{
    // Needed before the first write, or a closed pipe would end the process by signal and
    // WriteFailed would never see the error.
    SystemIo::IgnoreBrokenPipe();
    // The sink stores its error here by reference, so this must outlive the converter; it still
    // holds the reason when the loop gives up.
    int writeError = 0;
    StreamConverter converter(
        commandLine.direction,
        [&writeError](std::string_view bytes) {
            return SystemIo::WriteAll(SystemIo::kStandardOutput, bytes, writeError);
        },
        StreamConverter::kDefaultBlockSize, {commandLine.encoding, commandLine.numeric});
    // Read into one block, convert into the converter's one output buffer, write from there.
    const std::size_t blockSize = StreamConverter::kDefaultBlockSize;
    const ReadBuffer block(blockSize);

    static const std::vector<std::string> standardInputOnly{"-"};
    const std::vector<std::string> &inputs =
        commandLine.files.empty() ? standardInputOnly : commandLine.files;
    // Once set to failure it stays so: with the second of three files missing, the first and third
    // are still converted and the result is 1.
    int status = kExitSuccess;
    for (const std::string &input : inputs) {
        const bool isStandardInput = input == "-";
        const std::string name =
            isStandardInput ? std::string(kStandardInputName) : QuotedName(input);
        int fd = SystemIo::kStandardInput;
        if (!isStandardInput) {
            const SystemIo::Opened opened = SystemIo::OpenForReading(input);
            if (opened.fd < 0) {
                ComplainAbout(name, opened.error);
                status = kExitFailure;
                continue;
            }
            fd = opened.fd;
        }
        // Standard input was not opened here and is not closed here, so a later "-" in the list
        // still has a valid descriptor.
        const auto closeInput = [isStandardInput, fd] {
            if (!isStandardInput) {
                int closeError = 0;
                (void)SystemIo::Close(fd,
                                      closeError); // nothing is lost when closing an input fails
            }
        };
        // Reading a file while appending its conversion to it would never end.
        if (SystemIo::IsStandardOutput(fd)) {
            closeInput();
            Complain(std::string(name) + ": input file is output file");
            status = kExitFailure;
            continue;
        }
        const PumpResult pumped =
            PumpInput(fd, converter, block.data(), blockSize, commandLine.threads);
        closeInput();
        if (pumped.readError != 0) {
            ComplainAbout(name, pumped.readError);
            status = kExitFailure;
        }
        if (pumped.refused) {
            ComplainAboutRefused(name, converter.SuspectedEncoding());
            status = kExitFailure;
        }
        if (!pumped.written)
            return WriteFailed(writeError);
    }
    return CloseStandardOutput(status);
}

int PrintToStandardOutput(std::string_view text)
{
    SystemIo::IgnoreBrokenPipe();
    int error = 0;
    if (!SystemIo::WriteAll(SystemIo::kStandardOutput, text, error))
        return WriteFailed(error);
    return CloseStandardOutput(kExitSuccess);
}

int ReportUsageError(std::string_view error)
{
    Complain(error);
    // The status is 2 even when standard error cannot be written.
    int ignored = 0;
    (void)SystemIo::WriteAll(SystemIo::kStandardError,
                             "Try 'palvern-cli --help' for more information.\n", ignored);
    return kExitUsage;
}
