#pragma once

#include <array>

// One entry of the product text store as the build wrote it: the text's id and its scrambled
// form, two lower-case hex digits for each byte of the plain text.
struct StoredText
{
    int Id;
    const char *Digits;
};

// The store's entries in the order it puts them: product name (2000), edition (2001), official
// site (3002), online manual (3003).
extern const std::array<StoredText, 4> StoredTexts;
