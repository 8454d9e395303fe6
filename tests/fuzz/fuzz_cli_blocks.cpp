// The command-line companion's block-wise conversion: whatever the split of an input into
// chunks and whatever the block size, the output is the whole-text conversion of the whole
// input, for byte input and for UTF-16 input in either byte order.
//
// Input layout: byte 0 holds the direction (bit 0), a byte order mark to put first (bits 1-2:
// none, FF FE, FE FF, or none) and the block size (bits 3-7: 1 to 31 units, or 4096 for 0);
// byte 1 is the number of chunk lengths that follow (at most 32), each one byte (0 feeds an
// empty chunk); the rest is the input, whose remainder after the chunks is the last chunk.

#include "cli/StreamConverter.h"
#include "conversion/EntitySubstitution.h"
#include "tests/fuzz/InstructionSetPaths.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The whole input converted at once, by the rules the block-wise conversion promises.
std::string WholeConversion(std::string_view input, ConversionDirection direction)
{
    const bool escape = direction == ConversionDirection::Escape;
    const bool little = input.size() >= 2 && input.substr(0, 2) == "\xFF\xFE";
    const bool big = input.size() >= 2 && input.substr(0, 2) == "\xFE\xFF";
    if (!little && !big)
        return escape ? EscapeString(input) : UnEscapeString(input);

    std::u16string units;
    for (std::size_t i = 2; i + 1 < input.size(); i += 2) {
        const auto first = static_cast<unsigned char>(input[i]);
        const auto second = static_cast<unsigned char>(input[i + 1]);
        units.push_back(char16_t(little ? first | second << 8 : first << 8 | second));
    }
    const std::u16string converted = escape ? EscapeString(units) : UnEscapeString(units);
    std::string out(input.substr(0, 2));
    for (const char16_t unit : converted) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        out += little ? low : high;
        out += little ? high : low;
    }
    if (input.size() % 2 == 1)
        out += input.back();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::uint8_t flags = data[0];
    const std::size_t chunkCount = std::min<std::size_t>(data[1] % 33, size - 2);
    const std::uint8_t *lengths = data + 2;
    const std::string_view text(reinterpret_cast<const char *>(data + 2 + chunkCount),
                                size - 2 - chunkCount);

    const auto direction = flags & 1 ? ConversionDirection::UnEscape : ConversionDirection::Escape;
    static constexpr std::string_view Marks[] = {"", "\xFF\xFE", "\xFE\xFF", ""};
    const std::string input = std::string(Marks[(flags >> 1) & 3]) + std::string(text);
    const std::size_t blockSize = (flags >> 3) == 0 ? 4096 : flags >> 3;

    ForEachInstructionSetPath([&] {
        const std::string expected = WholeConversion(input, direction);
        std::string output;
        StreamConverter converter(
            direction,
            [&](std::string_view bytes) {
                output.append(bytes);
                return true;
            },
            blockSize);

        std::string_view rest = input;
        for (std::size_t i = 0; i < chunkCount; ++i) {
            const std::string_view chunk = rest.substr(0, lengths[i]);
            Check(converter.Feed(chunk), "Feed");
            rest.remove_prefix(chunk.size());
        }
        Check(converter.Feed(rest), "Feed");
        Check(converter.Finish(), "Finish");
        Check(output == expected, "the chunked conversion");

        // The converter takes the next input afresh, keeping its buffers.
        output.clear();
        Check(converter.Feed(input) && converter.Finish(), "the next input");
        Check(output == expected, "the next input's conversion");
    });
    return 0;
}
