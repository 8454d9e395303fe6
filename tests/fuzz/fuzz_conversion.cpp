// Escape and unescape on arbitrary texts, on UTF-8 bytes and on UTF-16 code units: every
// instruction-set path against the scalar path, the tested reference, on every text, and the
// scalar path against the literal five-pass form of the rules on short texts (the five passes
// cost more than all the paths together, and long texts add nothing the short ones miss).
//
// The input's first byte chooses where in memory the text starts (so that every alignment of
// the start is tried); the rest is the text. It is converted three ways: as bytes, as UTF-16
// with every byte widened to one code unit (so that references spelled in bytes are references
// in UTF-16 too; bytes from 0xF0 up stand for code units that are none of the five characters
// but may look like one to a careless fast path: surrogates, and units with 0x22, 0x26, 0x27,
// 0x3C or 0x3E in one of their bytes), and as UTF-16
// read from little-endian byte pairs (so that code units whose low or high byte looks like one
// of the five characters are tried). Every text lies in a heap block of exactly its size, and
// every output buffer is exactly as long as the routine may write, so AddressSanitizer stops a
// read or write past either end.

#include "conversion/EntitySubstitution.h"
#include "tests/fuzz/InstructionSetPaths.h"
#include "tests/support/FivePassOracle.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Whole-text equality by memcmp: a compare loop of our own would be instrumented unit by unit
// and would cost more than the routines under test.
template <typename Unit> bool Same(std::basic_string_view<Unit> a, std::basic_string_view<Unit> b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Unit)) == 0;
}

// A copy of the text at the chosen offset into a heap block that ends where the text ends.
template <typename Unit> class PlacedText
{
public:
    PlacedText(const std::basic_string<Unit> &text, std::size_t offset)
        : text_(text)
        , block_(std::make_unique_for_overwrite<Unit[]>(offset + text.size()))
        , view_(block_.get() + offset, text.size())
    {
        Restore();
    }

    // Puts the text back after a routine wrote over it in place.
    void Restore() { std::copy(text_.begin(), text_.end(), data()); }

    std::basic_string_view<Unit> view() const { return view_; }
    Unit *data() { return block_.get() + (view_.data() - block_.get()); }

private:
    const std::basic_string<Unit> &text_;
    std::unique_ptr<Unit[]> block_;
    std::basic_string_view<Unit> view_;
};

// One text's placed copy and its output buffers, each exactly as long as a routine may write,
// made once and used by every path in turn.
template <typename Unit> struct Buffers
{
    Buffers(const std::basic_string<Unit> &text, std::size_t offset, std::size_t escapedLength)
        : placed(text, offset)
        , escaped(std::make_unique_for_overwrite<Unit[]>(escapedLength))
        , unescaped(std::make_unique_for_overwrite<Unit[]>(text.size()))
    {}

    PlacedText<Unit> placed;
    std::unique_ptr<Unit[]> escaped;
    std::unique_ptr<Unit[]> unescaped;
};

template <typename Unit>
void CheckPath(Buffers<Unit> &buffers, const std::basic_string<Unit> &escaped,
               const std::basic_string<Unit> &unescaped);

// Texts up to this many code units are checked against the five passes too.
constexpr std::size_t OracleLength = 512;

// Checks every routine on the text, on every instruction-set path, against the scalar path's
// results (worked out once: they do not depend on the path).
template <typename Unit> void CheckText(const std::basic_string<Unit> &text, std::size_t offset)
{
    ForceInstructionSet(InstructionSet::Scalar);
    const std::basic_string<Unit> escaped = EscapeString(std::basic_string_view<Unit>(text));
    const std::basic_string<Unit> unescaped = UnEscapeString(std::basic_string_view<Unit>(text));
    if (text.size() <= OracleLength) {
        Check(escaped == FivePassOracle::Escape(text), "escaping, against the five passes,");
        Check(unescaped == FivePassOracle::UnEscape(text), "unescaping, against the five passes,");
    }
    // The scalar path's buffer forms against its own whole-text forms: on short texts only,
    // like the five passes.
    Buffers<Unit> buffers(text, offset, escaped.size());
    ForEachInstructionSetPath([&] {
        if (ActiveInstructionSet() != InstructionSet::Scalar || text.size() <= OracleLength) {
            CheckPath(buffers, escaped, unescaped);
        }
    });
}

template <typename Unit>
void CheckPath(Buffers<Unit> &buffers, const std::basic_string<Unit> &escaped,
               const std::basic_string<Unit> &unescaped)
{
    const std::basic_string_view<Unit> in = buffers.placed.view();

    Check(Same<Unit>(EscapeString(in), escaped), "EscapeString");
    Check(Same<Unit>(UnEscapeString(in), unescaped), "UnEscapeString");
    Check(Same<Unit>(UnEscapeString(escaped), in), "unescaping the escaped text");

    // The buffer forms write exactly what the whole-text forms return, and not a unit more.
    const std::size_t length = EscapedLength(in);
    Check(length == escaped.size(), "EscapedLength");
    // Each path's outputs start cleared, so that no path passes on what the one before wrote.
    Unit *escapeOut = buffers.escaped.get();
    std::memset(escapeOut, 0, length * sizeof(Unit));
    Check(EscapeInto(in, escapeOut) == escapeOut + length, "EscapeInto's end");
    Check(Same<Unit>({escapeOut, length}, escaped), "EscapeInto");

    Unit *unescapeOut = buffers.unescaped.get();
    std::memset(unescapeOut, 0, in.size() * sizeof(Unit));
    const Unit *unescapeEnd = UnEscapeInto(in, unescapeOut);
    Check(Same<Unit>({unescapeOut, std::size_t(unescapeEnd - unescapeOut)}, unescaped),
          "UnEscapeInto");

    // In place, over the text itself; put back for the next path.
    Unit *inPlace = buffers.placed.data();
    const Unit *inPlaceEnd = UnEscapeInto(in, inPlace);
    Check(Same<Unit>({inPlace, std::size_t(inPlaceEnd - inPlace)}, unescaped),
          "UnEscapeInto in place");
    buffers.placed.Restore();
}

// What the bytes 0xF0 to 0xFF stand for in the widened UTF-16 form.
constexpr char16_t HighUnits[16] = {0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0x2600, 0x2626, 0x0126, 0x3C3E,
                                    0x2700, 0x2200, 0xFF26, 0x803C, 0x3E80, 0xFEFF, 0xFFFF, 0x00A0};

void CheckAllForms(const std::uint8_t *bytes, std::size_t size, std::size_t offset)
{
    const std::string utf8(reinterpret_cast<const char *>(bytes), size);
    CheckText(utf8, offset);

    std::u16string widened;
    widened.reserve(size);
    for (std::size_t i = 0; i < size; ++i)
        widened.push_back(bytes[i] >= 0xF0 ? HighUnits[bytes[i] - 0xF0] : char16_t(bytes[i]));
    CheckText(widened, offset);

    std::u16string pairs;
    pairs.reserve(size / 2);
    for (std::size_t i = 0; i + 1 < size; i += 2)
        pairs.push_back(char16_t(bytes[i] | bytes[i + 1] << 8));
    CheckText(pairs, offset);
}

} // namespace

// Each run allocates and frees a few dozen small blocks. AddressSanitizer's default quarantine
// (256 MB of freed blocks held back) and thirty-frame allocation stacks cost a seventh of each
// run; a few megabytes and a few frames still catch a use after free and name the buffer.
extern "C" const char *__asan_default_options()
{
    return "quarantine_size_mb=8:malloc_context_size=4";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t offset = data[0] % 64;
    CheckAllForms(data + 1, size - 1, offset);
    return 0;
}
