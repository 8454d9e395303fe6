#pragma once

// Escapes or unescapes one input (one file, or standard input) that arrives in chunks.
//
// The caller feeds the input's bytes in chunks of any size, split wherever it likes, and then
// calls Finish. Everything converted goes to the sink, in order. The bytes the sink receives
// for an input are exactly what the whole-text conversion gives for its whole content:
//
// - An input that starts with a UTF-16 byte order mark (FF FE little-endian, FE FF big-endian)
//   is UTF-16: the sink gets the mark, then the code units after it converted with the
//   char16_t routines of conversion/EntitySubstitution.h, in the same byte order. An odd byte
//   left at the end (half a code unit) follows unchanged.
// - Any other input is converted as bytes with the char routines (UTF-8, its byte order mark
//   included, and every other ASCII-compatible encoding), byte for byte.
//
// A mark split across chunks is still recognised, and so is a reference split across chunks.
// Memory stays the same whatever the input's length: the converter holds at most five code
// units (and one odd byte) back between chunks, and its output buffer is allocated once (up to
// six times the block size, touched only as far as it is used) and reused.

#include "cli/UnitPipeline.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

class StreamConverter
{
public:
    // Receives converted bytes; returns false when it could not take them (a failed write).
    // The converter then stops: that Feed or Finish and every later one return false.
    using Sink = std::function<bool(std::string_view bytes)>;

    // What the start of the input showed.
    enum class Encoding { Undecided, Bytes, Utf16LittleEndian, Utf16BigEndian };

    // The most input bytes converted in one go. 128 KiB keeps a block and its output in the
    // processor's cache: measured beside cat, blocks of 64 to 256 KiB convert ordinary text
    // about as fast, 1 MiB a fifth slower and 16 KiB a third slower.
    static constexpr std::size_t kDefaultBlockSize = std::size_t{1} << 17;

    StreamConverter(ConversionDirection direction, Sink sink,
                    std::size_t blockSize = kDefaultBlockSize);

    // Converts the next chunk of the input. Returns false once the sink has failed.
    bool Feed(std::string_view chunk);

    // Ends the input: converts what is held back and hands it to the sink. The converter is
    // then ready for the next input (which is detected afresh), keeping its buffers. Returns
    // false when the sink has failed, for this input or an earlier one.
    bool Finish();

    // The encoding of the current input, Undecided until its first two bytes have come.
    Encoding InputEncoding() const noexcept { return encoding_; }

private:
    bool PushBytes(std::string_view bytes);
    bool FeedUtf16(std::string_view bytes);
    bool EmitBytes(const char *data, std::size_t count);
    bool EmitUnits(char16_t *data, std::size_t count);

    ConversionDirection direction_;
    Sink sink_;
    std::size_t blockSize_;
    bool failed_ = false;
    Encoding encoding_ = Encoding::Undecided;
    char head_ = 0; // the first byte, while the second has not come yet
    bool haveHead_ = false;
    char oddByte_ = 0; // the first half of a UTF-16 code unit split across chunks
    bool haveOddByte_ = false;
    UnitPipeline<char> bytes_;
    std::unique_ptr<UnitPipeline<char16_t>> units_; // made for the first UTF-16 input
    std::unique_ptr<char16_t[]> decoded_;           // its code units, one block at a time
};
