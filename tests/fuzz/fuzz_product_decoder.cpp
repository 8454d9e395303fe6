// The product store's decoder on arbitrary digit texts and keys: it never fails, gives one
// character for every pair of digits, and gives back what the build's scrambling put in.
//
// The input's first byte is the key's length (0 to 63), the next bytes the key, the rest the
// digit text. The same bytes, read as plain text, are also scrambled here with the key the way
// the build does it, in lower-case and in upper-case digits, and must decode to themselves.

#include "product/ResourceFactoryUnit.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

std::string Scramble(std::string_view plain, std::string_view key, const char *digits)
{
    std::string stored;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const unsigned keyChar = key.empty() ? 0u : static_cast<unsigned char>(key[i % key.size()]);
        const unsigned value = (static_cast<unsigned char>(plain[i]) ^ keyChar) & 0xFFu;
        stored += digits[value >> 4];
        stored += digits[value & 0xFu];
    }
    return stored;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view rest(reinterpret_cast<const char *>(data + 1), size - 1);
    const std::size_t keyLength = std::min<std::size_t>(data[0] % 64, rest.size());
    const std::string key(rest.substr(0, keyLength));
    const std::string digits(rest.substr(keyLength));

    Check(TResourceFactory::DecodeEntry(digits, key).size() == digits.size() / 2,
          "one character for every pair of digits");
    for (const char *hex : {"0123456789abcdef", "0123456789ABCDEF"})
        Check(TResourceFactory::DecodeEntry(Scramble(digits, key, hex), key) == digits,
              "scrambled text decodes to itself");
    return 0;
}
