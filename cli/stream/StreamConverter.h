#pragma once

// Escapes or unescapes one input (one file, or standard input) that arrives in chunks.
//
// The caller feeds the input's bytes in chunks of any size, split wherever it likes, and then
// calls Finish. Everything converted goes to the sink, in order. The bytes the sink receives
// for an input are exactly what the whole-text conversion gives for its whole content, in
// the input's encoding:
//
// - Bytes (UTF-8 and every other ASCII-compatible encoding) are converted byte for byte with
//   the char routines of conversion/EntitySubstitution.h.
// - UTF-16 and UTF-32 are converted in code units of their size (char16_t, char32_t) and
//   written back in the same byte order. A byte order mark is a code unit like any other and
//   comes back as it went; a partial code unit left at the end follows unchanged.
//
// The encoding is the one the caller declares, or else the input's start decides it
// (cli/stream/EncodingDetection.h); an input refused there is not converted, nothing of it is
// written, and SuspectedEncoding() tells what it looks like.
//
// A mark split across chunks is still recognised, and so is a reference split across chunks.
// Memory stays the same whatever the input's length: the converter holds back at most
// kSniffBytes at the start, then the code units a reference may still need and a partial code
// unit between chunks; its output buffer is allocated once (up to six times the block size,
// touched only as far as it is used) and reused.

#include "cli/stream/BlockConverter.h"
#include "cli/stream/ConversionDirection.h"
#include "cli/stream/EncodingDetection.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class StreamConverter
{
public:
    // Receives converted bytes; returns false when it could not take them (a failed write).
    // The converter then stops: that Feed or Finish and every later one return false.
    using Sink = std::function<bool(std::string_view bytes)>;

    struct Settings
    {
        DeclaredEncoding declared = DeclaredEncoding::Detect;
        // Unescaping also decodes numeric character references (conversion/CharacterReferences.h).
        bool numeric = false;
    };

    // The most input bytes converted in one go. 128 KiB keeps a block and its output in the
    // processor's cache; much smaller or larger blocks convert more slowly
    // (docs/design/cli-threads.md).
    static constexpr std::size_t kDefaultBlockSize = std::size_t{1} << 17;

    StreamConverter(ConversionDirection direction, Sink sink, std::size_t blockSize,
                    Settings settings);
    StreamConverter(ConversionDirection direction, Sink sink,
                    std::size_t blockSize = kDefaultBlockSize);
    ~StreamConverter();

    // Converts the next chunk of the input. Returns false once the sink has failed, or when
    // the input is refused (Refused()); the rest of a refused input may be left unread.
    bool Feed(std::string_view chunk);

    // Ends the input: converts what is held back and hands it to the sink. The converter is
    // then ready for the next input (which is detected afresh), keeping its buffers. Returns
    // false when the sink has failed, for this input or an earlier one, or when this input
    // was refused.
    bool Finish();

    // What the converter was made with.
    ConversionDirection Direction() const noexcept { return direction_; }
    const Settings &ConversionSettings() const noexcept { return settings_; }
    const Sink &Output() const noexcept { return sink_; }

    // Whether the input just fed or finished was refused, and the encoding it looks like.
    bool Refused() const noexcept { return suspected_ != InputEncoding::Undecided; }
    InputEncoding SuspectedEncoding() const noexcept { return suspected_; }

private:
    template <typename Unit> struct WideStream;

    InputEncoding Decide(std::string_view start, bool ended);
    bool Start(std::string_view start);
    bool PushBytes(std::string_view bytes);
    template <typename Unit>
    bool FeedUnits(std::unique_ptr<WideStream<Unit>> &stream, std::string_view bytes);
    template <typename Unit> bool FinishUnits(std::unique_ptr<WideStream<Unit>> &stream);
    bool Swapped() const noexcept;
    bool EmitBytes(const char *data, std::size_t count);
    template <typename Unit> bool EmitUnits(Unit *data, std::size_t count);

    ConversionDirection direction_;
    Sink sink_;
    std::size_t blockSize_;
    Settings settings_;
    bool failed_ = false;
    bool refusing_ = false; // the current input is refused; the rest of it is ignored
    bool fresh_ = true;     // nothing of the current input has come yet
    InputEncoding encoding_ = InputEncoding::Undecided;
    InputEncoding suspected_ = InputEncoding::Undecided;
    std::string start_;    // the input's start, while it has not decided the encoding
    char partial_[4] = {}; // the first bytes of a code unit split across chunks
    std::size_t partialCount_ = 0;
    BlockConverter<char> bytes_;
    std::unique_ptr<WideStream<char16_t>> utf16_; // made for the first UTF-16 input
    std::unique_ptr<WideStream<char32_t>> utf32_; // made for the first UTF-32 input
};
