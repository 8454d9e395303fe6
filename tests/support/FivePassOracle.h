#pragma once

// The conversion written the slow, literal way, to check the real routines against.
//
// Each direction runs five replace-all passes over the text, one per row of its table, in
// order. A pass finds the leftmost occurrence of the row's search text, appends what comes
// before it and then the replacement, and carries on searching after the occurrence, so
// nothing it inserted is searched again within that pass; its result is the input of the next
// pass. Deliberately naive: it has to be obviously right, not fast.
//
// String is std::string (UTF-8) or std::u16string (UTF-16); every table entry is ASCII.

#include <array>
#include <string_view>
#include <utility>

namespace FivePassOracle {

template <typename String> String FromAscii(std::string_view ascii)
{
    return String(ascii.begin(), ascii.end());
}

template <typename String>
String ReplaceAll(const String &text, const String &search, const String &replacement)
{
    String result;
    typename String::size_type from = 0;
    for (;;) {
        const auto hit = text.find(search, from);
        if (hit == String::npos) {
            result.append(text, from);
            return result;
        }
        result.append(text, from, hit - from);
        result += replacement;
        from = hit + search.size();
    }
}

using Table = std::array<std::pair<std::string_view, std::string_view>, 5>;

// Character replaced by entity, top to bottom.
inline constexpr Table EscapePairs{{
    {"&", "&amp;"},
    {"'", "&apos;"},
    {"\"", "&quot;"},
    {"<", "&lt;"},
    {">", "&gt;"},
}};

// Entity replaced by character, top to bottom.
inline constexpr Table UnescapePairs{{
    {"&apos;", "'"},
    {"&quot;", "\""},
    {"&lt;", "<"},
    {"&gt;", ">"},
    {"&amp;", "&"},
}};

template <typename String> String ApplyPasses(String text, const Table &table)
{
    for (const auto &[search, replacement] : table) {
        text = ReplaceAll(text, FromAscii<String>(search), FromAscii<String>(replacement));
    }
    return text;
}

template <typename String> String Escape(const String &text)
{
    return ApplyPasses(text, EscapePairs);
}

template <typename String> String UnEscape(const String &text)
{
    return ApplyPasses(text, UnescapePairs);
}

} // namespace FivePassOracle
