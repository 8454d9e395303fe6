/*
 * Loads the stored digit texts into a map at construction and decodes an entry afresh on each
 * request. GetString looks the id up, joins the key from its pieces, turns the digit pairs into
 * bytes and reads those as UTF-8. An id without an entry passes through the same steps as an empty
 * text.
 */
#include "product/ResourceFactoryUnit.h"

#include "ScrambleKey.h"
#include "StoredTexts.h"

#include <utility>

namespace {

// The value of a hex digit of either case, or -1. Plain ASCII, whatever the locale.
int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

TStringMap::TStringMap(std::size_t bucketCount)
    : values_(bucketCount)
{}

void TStringMap::PutValueById(int id, std::string text)
{
    values_.insert_or_assign(std::to_string(id), std::move(text));
}

std::string TStringMap::GetValueById(int id) const
{
    const auto found = values_.find(std::to_string(id));
    return found == values_.end() ? std::string() : found->second;
}

TResourceFactory::TResourceFactory()
    : map_(20)
{
    for (const StoredText &entry : StoredTexts)
        map_.PutValueById(entry.Id, entry.Digits);
}

QString TResourceFactory::GetString(int id) const
{
    const std::string plain = DecodeEntry(id);
    return QString::fromUtf8(plain.data(), static_cast<qsizetype>(plain.size()));
}

std::string TResourceFactory::DecodeEntry(int id) const
{
    return DecodeEntry(map_.GetValueById(id), ScrambleKey());
}

std::string TResourceFactory::DecodeEntry(std::string_view digits, std::string_view key)
{
    // Halving drops a trailing odd digit and keeps 2 * i + 1 in range: five digits give a count of
    // 2 and a last index of 3.
    const std::size_t count = digits.size() / 2;
    std::string plain;
    plain.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int high = HexDigitValue(digits[2 * i]);
        const int low = HexDigitValue(digits[2 * i + 1]);
        // A pair with a bad character still yields a byte, so later bytes keep their place against
        // the key: "4g" with key "A" (65) gives 32 ^ 65 = 97, 'a'.
        const unsigned value = high >= 0 && low >= 0 ? unsigned(high * 16 + low) : 32u;
        // An empty key scrambles nothing (and must not divide by its length).
        const unsigned keyChar = key.empty() ? 0u : static_cast<unsigned char>(key[i % key.size()]);
        plain.push_back(static_cast<char>((value ^ keyChar) & 0xFFu));
    }
    return plain;
}

std::string TResourceFactory::ScrambleKey()
{
    return ScrambleKeyText + std::to_string(ScrambleKeyNumber) + ScrambleKeyLetter;
}
