#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

// The ids of the product texts.
namespace ProductText {
enum Id : int {
    Name = 2000,
    Edition = 2001,
    OfficialSite = 3002,
    OnlineManual = 3003,
};
} // namespace ProductText

// A map of texts keyed by the decimal rendering of an integer id. A missing id answers with the
// empty text.
class TStringMap
{
public:
    explicit TStringMap(std::size_t bucketCount = 0);

    // Stores the text under the id, replacing a text stored there before.
    void PutValueById(int id, std::string text);
    // The text stored under the id, or the empty text.
    std::string GetValueById(int id) const;

private:
    std::unordered_map<std::string, std::string> values_;
};

// The product's own texts (2000 product name, 2001 edition, 3002 official site, 3003 online
// manual), held scrambled as hex digit texts and unscrambled anew on every request.
class TResourceFactory
{
public:
    TResourceFactory();

    // The plain text of the id, read as UTF-8 (the build scrambles the texts' UTF-8 bytes);
    // the empty text for an id without an entry.
    QString GetString(int id) const;

    // The plain bytes of the id's entry; empty for an id without an entry.
    std::string DecodeEntry(int id) const;

    // Unscrambles a stored digit text with a key: pair i of the digits, read as hex (either
    // case) or as 32 when either character is no hex digit, exclusive-or the key's character i
    // modulo the key's length, gives byte i; an empty key leaves the pairs' values as they are.
    // A trailing odd digit is ignored. Never fails.
    static std::string DecodeEntry(std::string_view digits, std::string_view key);

    // The 22-character key that the stored texts were scrambled with, joined from its pieces.
    static std::string ScrambleKey();

private:
    TStringMap map_;
};
