// The command-line companion's block-wise conversion: whatever the split of an input into
// chunks and whatever the block size, the output is the whole-text conversion of the whole
// input, for byte input and for UTF-16 and UTF-32 input in either byte order, declared or
// told by the mark, with numeric references decoded or not; and an input refused for looking
// like mark-less UTF-16 or UTF-32 is refused whatever the split, with nothing written.
//
// Input layout: byte 0 holds the direction (bit 0), a byte order mark to put first (bits 1-3:
// none, FF FE, FE FF, FF FE 00 00, 00 00 FE FF, or none) and --numeric (bit 4); byte 1 the
// declared encoding (bits 0-2: none, bytes, UTF-16LE, UTF-16BE, UTF-32LE, UTF-32BE, UTF-16,
// UTF-32) and the block size (bits 3-7: 1 to 31 units, or 4096 for 0); byte 2 is the number
// of chunk lengths that follow (at most 32), each one byte (0 feeds an empty chunk); the rest
// is the input, whose remainder after the chunks is the last chunk.

#include "cli/stream/StreamConverter.h"
#include "conversion/CharacterReferences.h"
#include "conversion/EntitySubstitution.h"
#include "conversion/Utf32Conversion.h"
#include "tests/fuzz/InstructionSetPaths.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using Encoding = InputEncoding;
using Declared = DeclaredEncoding;

// The encoding of an input that is not refused, by the rules the converter promises.
Encoding EncodingOf(std::string_view input, Declared declared)
{
    const auto starts = [input](std::string_view mark) {
        return input.starts_with(mark);
    };
    switch (declared) {
    case Declared::Bytes:
        return Encoding::Bytes;
    case Declared::Utf16LittleEndian:
        return Encoding::Utf16LittleEndian;
    case Declared::Utf16BigEndian:
        return Encoding::Utf16BigEndian;
    case Declared::Utf32LittleEndian:
        return Encoding::Utf32LittleEndian;
    case Declared::Utf32BigEndian:
        return Encoding::Utf32BigEndian;
    case Declared::Utf16:
        return starts("\xFF\xFE") ? Encoding::Utf16LittleEndian : Encoding::Utf16BigEndian;
    case Declared::Utf32:
        return starts(std::string_view("\xFF\xFE\0\0", 4)) ? Encoding::Utf32LittleEndian
                                                           : Encoding::Utf32BigEndian;
    case Declared::Detect:
        break;
    }
    if (starts(std::string_view("\xFF\xFE\0\0", 4)))
        return Encoding::Utf32LittleEndian;
    if (starts(std::string_view("\0\0\xFE\xFF", 4)))
        return Encoding::Utf32BigEndian;
    if (starts("\xFF\xFE"))
        return Encoding::Utf16LittleEndian;
    if (starts("\xFE\xFF"))
        return Encoding::Utf16BigEndian;
    return Encoding::Bytes;
}

template <typename Unit>
std::basic_string<Unit> Converted(std::basic_string_view<Unit> text, ConversionDirection direction,
                                  bool numeric)
{
    std::basic_string<Unit> out(text.size() * (direction == ConversionDirection::Escape ? 6 : 1),
                                Unit(0));
    Unit *end = direction == ConversionDirection::Escape ? EscapeInto(text, out.data())
                : numeric ? UnEscapeWithCharacterReferencesInto(text, out.data())
                          : UnEscapeInto(text, out.data());
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

// The code units of the input, converted whole, in its byte order; a partial last unit after.
template <typename Unit>
std::string WholeUnits(std::string_view input, bool little, ConversionDirection direction,
                       bool numeric)
{
    constexpr std::size_t width = sizeof(Unit);
    std::basic_string<Unit> units;
    for (std::size_t i = 0; i + width <= input.size(); i += width) {
        std::uint32_t value = 0;
        for (std::size_t b = 0; b < width; ++b) {
            const auto byte = static_cast<unsigned char>(input[i + (little ? b : width - 1 - b)]);
            value |= std::uint32_t{byte} << (8 * b);
        }
        units.push_back(static_cast<Unit>(value));
    }
    std::string out;
    for (const Unit unit : Converted<Unit>(units, direction, numeric)) {
        const auto value = static_cast<std::uint32_t>(unit);
        for (std::size_t b = 0; b < width; ++b)
            out += static_cast<char>(value >> (8 * (little ? b : width - 1 - b)));
    }
    out += input.substr(input.size() - input.size() % width);
    return out;
}

std::string WholeConversion(std::string_view input, Encoding encoding,
                            ConversionDirection direction, bool numeric)
{
    switch (encoding) {
    case Encoding::Utf16LittleEndian:
    case Encoding::Utf16BigEndian:
        return WholeUnits<char16_t>(input, encoding == Encoding::Utf16LittleEndian, direction,
                                    numeric);
    case Encoding::Utf32LittleEndian:
    case Encoding::Utf32BigEndian:
        return WholeUnits<char32_t>(input, encoding == Encoding::Utf32LittleEndian, direction,
                                    numeric);
    case Encoding::Undecided:
    case Encoding::Bytes:
        break;
    }
    return Converted<char>(input, direction, numeric);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    const std::uint8_t flags = data[0];
    const std::uint8_t settingsByte = data[1];
    const std::size_t chunkCount = std::min<std::size_t>(data[2] % 33, size - 3);
    const std::uint8_t *lengths = data + 3;
    const std::string_view text(reinterpret_cast<const char *>(data + 3 + chunkCount),
                                size - 3 - chunkCount);

    const auto direction = flags & 1 ? ConversionDirection::UnEscape : ConversionDirection::Escape;
    static constexpr std::string_view Marks[] = {"",
                                                 "\xFF\xFE",
                                                 "\xFE\xFF",
                                                 std::string_view("\xFF\xFE\0\0", 4),
                                                 std::string_view("\0\0\xFE\xFF", 4),
                                                 "",
                                                 "",
                                                 ""};
    const std::string input = std::string(Marks[(flags >> 1) & 7]) + std::string(text);
    StreamConverter::Settings settings;
    settings.declared = static_cast<Declared>(settingsByte & 7);
    settings.numeric = (flags & 16) != 0;
    const std::size_t blockSize = (settingsByte >> 3) == 0 ? 4096 : settingsByte >> 3;
    const bool numeric = settings.numeric && direction == ConversionDirection::UnEscape;

    ForEachInstructionSetPath([&] {
        std::string output;
        StreamConverter converter(
            direction,
            [&](std::string_view bytes) {
                output.append(bytes);
                return true;
            },
            blockSize, settings);

        // The whole input in one chunk says whether it is refused.
        const bool wholeFinished = converter.Feed(input) && converter.Finish();
        const bool refused = converter.Refused();
        Check(wholeFinished != refused, "Finish or Refused");
        Check(!refused || settings.declared == Declared::Detect, "a refusal despite --encoding");
        const std::string expected =
            refused
                ? std::string()
                : WholeConversion(input, EncodingOf(input, settings.declared), direction, numeric);
        Check(output == expected, "the whole input's conversion");

        // Then in chunks: the same, refused or not.
        output.clear();
        std::string_view rest = input;
        bool going = true;
        for (std::size_t i = 0; i < chunkCount && going; ++i) {
            const std::string_view chunk = rest.substr(0, lengths[i]);
            going = converter.Feed(chunk);
            rest.remove_prefix(chunk.size());
        }
        if (going)
            going = converter.Feed(rest);
        Check(going || refused, "Feed");
        Check(converter.Finish() != refused, "Finish");
        Check(converter.Refused() == refused, "the refusal of the chunked input");
        Check(output == expected, "the chunked conversion");
    });
    return 0;
}
