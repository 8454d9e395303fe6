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
// The encoding is the one the caller declares, or else the input's start decides it: the
// marks FF FE 00 00 and 00 00 FE FF mean UTF-32 (little- and big-endian), FF FE and FE FF
// UTF-16, and anything else is bytes. Bytes whose start shows the NUL pattern of mark-less
// UTF-16 or UTF-32 text (a NUL in every second or every fourth byte over most of the first
// kSniffBytes, which text in an ASCII-compatible encoding never has) are refused before
// anything is written: the input is not converted, and SuspectedEncoding() tells what it
// looks like. Input whose first four bytes (or first line, if shorter) hold no NUL is bytes
// at once, so that a slow pipe's first line is converted as it comes; the start is held back
// only while it may be part of a mark, or holds a NUL and is shorter than kSniffBytes. Each of
// these depends on the input's bytes alone, so every split of an input decides alike.
//
// A mark split across chunks is still recognised, and so is a reference split across chunks.
// Memory stays the same whatever the input's length: the converter holds back at most
// kSniffBytes at the start, then the code units a reference may still need and a partial code
// unit between chunks; its output buffer is allocated once (up to six times the block size,
// touched only as far as it is used) and reused.

#include "cli/UnitPipeline.h"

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

    // What an input is converted as.
    enum class Encoding {
        Undecided,
        Bytes,
        Utf16LittleEndian,
        Utf16BigEndian,
        Utf32LittleEndian,
        Utf32BigEndian,
    };

    // What the caller says the input is. Utf16 and Utf32 leave the byte order to the mark,
    // big-endian without one (as iconv reads them).
    enum class Declared {
        Detect,
        Bytes,
        Utf16LittleEndian,
        Utf16BigEndian,
        Utf32LittleEndian,
        Utf32BigEndian,
        Utf16,
        Utf32,
    };

    struct Settings
    {
        Declared declared = Declared::Detect;
        // Unescaping also decodes numeric character references (conversion/CharacterReferences.h).
        bool numeric = false;
    };

    // The most input bytes converted in one go. 128 KiB keeps a block and its output in the
    // processor's cache: measured beside cat, blocks of 64 to 256 KiB convert ordinary text
    // about as fast, 1 MiB a fifth slower and 16 KiB a third slower.
    static constexpr std::size_t kDefaultBlockSize = std::size_t{1} << 17;

    // How much of an input's start the NUL pattern is judged on.
    static constexpr std::size_t kSniffBytes = 4096;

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

    // The encoding that an input starting with these bytes is converted as, given what the
    // caller declared; Undecided when more of the start is needed (ended: the input is no
    // longer) or the input is refused. A converter declared with the encoding returned
    // converts such an input exactly as one left to detect it.
    static Encoding EncodingFor(Declared declared, std::string_view start, bool ended);

    // What declares an encoding that EncodingFor returned.
    static Declared Declaring(Encoding encoding) noexcept;

    // What the converter was made with.
    ConversionDirection Direction() const noexcept { return direction_; }
    const Settings &ConversionSettings() const noexcept { return settings_; }
    const Sink &Output() const noexcept { return sink_; }

    // The encoding of the current input, Undecided until its start has decided it.
    Encoding InputEncoding() const noexcept { return encoding_; }

    // Whether the input just fed or finished was refused, and the encoding it looks like.
    bool Refused() const noexcept { return suspected_ != Encoding::Undecided; }
    Encoding SuspectedEncoding() const noexcept { return suspected_; }

private:
    template <typename Unit> struct WideStream;

    // The encoding the start decides, or Undecided while more of it is needed or when it is
    // refused (then suspected is what it looks like).
    static Encoding Judge(Declared declared, std::string_view start, bool ended,
                          Encoding &suspected);
    Encoding Decide(std::string_view start, bool ended);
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
    Encoding encoding_ = Encoding::Undecided;
    Encoding suspected_ = Encoding::Undecided;
    std::string start_;    // the input's start, while it has not decided the encoding
    char partial_[4] = {}; // the first bytes of a code unit split across chunks
    std::size_t partialCount_ = 0;
    UnitPipeline<char> bytes_;
    std::unique_ptr<WideStream<char16_t>> utf16_; // made for the first UTF-16 input
    std::unique_ptr<WideStream<char32_t>> utf32_; // made for the first UTF-32 input
};
