#include "conversion/EntitySubstitution.h"

#include "BaselineInstructions.h"
#include "ConversionKernels.h"
#include "FreshMemory.h"

#include <algorithm>

// The public routines: each hands the text to the path chosen by the dispatch
// (InstructionSet.cpp). The whole-text forms allocate their result once.

namespace {

template <typename Char> const Char *End(std::basic_string_view<Char> text) noexcept
{
    return text.data() + text.size();
}

// A result of room units, written by write (which returns the end of what it wrote, at most
// room units on). A large one is advised before its first touch (FreshMemory.h): filling it,
// not converting it, is what costs most. Where the library can, the units are not set before
// the routine writes them: a zeroing pass would be the first touch of every page of the room,
// also of the room that unescaping leaves unused.
template <typename String, typename Write> String FreshResult(std::size_t room, Write write)
{
    using Char = typename String::value_type;
    String result;
    result.reserve(room);
    AdviseFreshBlock(result.data(), room * sizeof(Char));
#if defined(__cpp_lib_string_resize_and_overwrite)
    result.resize_and_overwrite(room, [&write](Char *data, std::size_t) {
        return static_cast<std::size_t>(write(data) - data);
    });
#else
    result.resize(room);
    result.resize(static_cast<std::size_t>(write(result.data()) - result.data()));
#endif
    return result;
}

} // namespace

std::string EscapeString(std::string_view text)
{
    const ConversionKernels &k = ActiveKernels();
    // The exact length first: the vector paths compute it at close to memory speed, and a
    // result sized exactly is never copied again.
    return FreshResult<std::string>(k.escapedLength8(text.data(), End(text)), [&](char *out) {
        return k.escape8(text.data(), End(text), out);
    });
}

std::u16string EscapeString(std::u16string_view text)
{
    const ConversionKernels &k = ActiveKernels();
    return FreshResult<std::u16string>(
        k.escapedLength16(text.data(), End(text)),
        [&](char16_t *out) { return k.escape16(text.data(), End(text), out); });
}

// The room unescaping needs: where the path counts fast, the exact length and the scratch its
// block stores may use; otherwise the text's size, which the result never exceeds.
template <typename Char>
std::size_t UnEscapeRoom(std::size_t (*count)(const Char *, const Char *) noexcept,
                         std::basic_string_view<Char> text) noexcept
{
    if (count == nullptr) {
        return text.size();
    }
    return std::min(text.size(), count(text.data(), End(text)) + UnEscapeScratch);
}

// Sized once, and shortened after, which never reallocates.
std::string UnEscapeString(std::string_view text)
{
    const ConversionKernels &k = ActiveKernels();
    return FreshResult<std::string>(UnEscapeRoom(k.unescapedLength8, text), [&](char *out) {
        return k.unescape8(text.data(), End(text), out);
    });
}

std::u16string UnEscapeString(std::u16string_view text)
{
    const ConversionKernels &k = ActiveKernels();
    return FreshResult<std::u16string>(UnEscapeRoom(k.unescapedLength16, text), [&](char16_t *out) {
        return k.unescape16(text.data(), End(text), out);
    });
}

std::size_t EscapedLength(std::string_view text) noexcept
{
    return ActiveKernels().escapedLength8(text.data(), End(text));
}
std::size_t EscapedLength(std::u16string_view text) noexcept
{
    return ActiveKernels().escapedLength16(text.data(), End(text));
}

char *EscapeInto(std::string_view text, char *out) noexcept
{
    return ActiveKernels().escape8(text.data(), End(text), out);
}
char16_t *EscapeInto(std::u16string_view text, char16_t *out) noexcept
{
    return ActiveKernels().escape16(text.data(), End(text), out);
}

char *UnEscapeInto(std::string_view text, char *out) noexcept
{
    return ActiveKernels().unescape8(text.data(), End(text), out);
}
char16_t *UnEscapeInto(std::u16string_view text, char16_t *out) noexcept
{
    return ActiveKernels().unescape16(text.data(), End(text), out);
}
