// The NEON path: 16 code units a block. NEON is part of every AArch64 processor, so this file
// needs no flags of its own and the dispatch always offers it there.

#if defined(PALVERN_NEON_PATH)

#include "BaselineInstructions.h"
#include "BlockConversion.h"
#include "ConversionKernels.h"

#include <arm_neon.h>

namespace {

uint8x16_t Bytes(char c) noexcept
{
    return vdupq_n_u8(static_cast<std::uint8_t>(c));
}

uint8x16_t Load(const char *p) noexcept
{
    return vld1q_u8(reinterpret_cast<const std::uint8_t *>(p));
}

// 0xFF in each byte that is one of the five characters. (x | 1) == '\'' also catches '&', and
// (x | 2) == '>' also catches '<'.
uint8x16_t Specials(uint8x16_t x) noexcept
{
    const uint8x16_t quoteOrAmp = vceqq_u8(vorrq_u8(x, vdupq_n_u8(1)), Bytes('\''));
    const uint8x16_t angle = vceqq_u8(vorrq_u8(x, vdupq_n_u8(2)), Bytes('>'));
    const uint8x16_t quot = vceqq_u8(x, Bytes('"'));
    return vorrq_u8(vorrq_u8(quoteOrAmp, angle), quot);
}

// How much longer escaping makes each byte: looked up by its low four bits, kept where the
// byte is one of the five.
uint8x16_t Growths(uint8x16_t x) noexcept
{
    // '"' 0x22, '&' 0x26, '\'' 0x27, '<' 0x3C, '>' 0x3E: low nibbles 2, 6, 7, 12, 14.
    static constexpr std::uint8_t ByNibble[16] = {0, 0, 5, 0, 0, 0, 4, 5, 0, 0, 0, 0, 3, 0, 3, 0};
    const uint8x16_t nibbles = vandq_u8(x, vdupq_n_u8(15));
    return vandq_u8(Specials(x), vqtbl1q_u8(vld1q_u8(ByNibble), nibbles));
}

// 16 UTF-16 code units as 16 bytes; a unit from 256 up becomes 255, which is not special.
uint8x16_t Narrow(const char16_t *p) noexcept
{
    const auto *units = reinterpret_cast<const std::uint16_t *>(p);
    return vcombine_u8(vqmovn_u16(vld1q_u16(units)), vqmovn_u16(vld1q_u16(units + 8)));
}

// A byte mask of 0x00 or 0xFF each as four bits a byte, by a narrowing shift of the 16-bit
// lanes; one of them (bit 4i + 3) is kept for byte i.
std::uint64_t Bits(uint8x16_t bytes) noexcept
{
    const uint8x8_t nibbles = vshrn_n_u16(vreinterpretq_u16_u8(bytes), 4);
    return vget_lane_u64(vreinterpret_u64_u8(nibbles), 0) & 0x8888888888888888u;
}

struct ByteOps
{
    using Char = char;
    static constexpr std::size_t Width = 16;
    static constexpr unsigned UnitBits = 4;
    static std::uint64_t EscapeMask(const char *p) noexcept { return Bits(Specials(Load(p))); }
    static std::uint64_t AmpMask(const char *p) noexcept
    {
        return Bits(vceqq_u8(Load(p), Bytes('&')));
    }
    static void Copy(char *out, const char *p) noexcept
    {
        vst1q_u8(reinterpret_cast<std::uint8_t *>(out), Load(p));
    }
};

struct WideOps
{
    using Char = char16_t;
    static constexpr std::size_t Width = 16;
    static constexpr unsigned UnitBits = 4;
    static std::uint64_t EscapeMask(const char16_t *p) noexcept
    {
        return Bits(Specials(Narrow(p)));
    }
    static std::uint64_t AmpMask(const char16_t *p) noexcept
    {
        return Bits(vceqq_u8(Narrow(p), Bytes('&')));
    }
    static void Copy(char16_t *out, const char16_t *p) noexcept
    {
        const auto *from = reinterpret_cast<const std::uint16_t *>(p);
        const uint16x8_t a = vld1q_u16(from);
        const uint16x8_t b = vld1q_u16(from + 8);
        vst1q_u16(reinterpret_cast<std::uint16_t *>(out), a);
        vst1q_u16(reinterpret_cast<std::uint16_t *>(out) + 8, b);
    }
    static bool BelowByteLimit(const char16_t *p) noexcept
    {
        const auto *units = reinterpret_cast<const std::uint16_t *>(p);
        const uint16x8_t all = vorrq_u16(vld1q_u16(units), vld1q_u16(units + 8));
        return vmaxvq_u16(all) < 256;
    }
};

std::size_t EscapedLength8(const char *p, const char *end) noexcept
{
    const char *const first = p;
    std::size_t growth = 0;
    for (; end - p >= 16; p += 16) {
        growth += vaddlvq_u8(Growths(Load(p)));
    }
    return static_cast<std::size_t>(p - first) + growth + ScalarKernels.escapedLength8(p, end);
}

std::size_t EscapedLength16(const char16_t *p, const char16_t *end) noexcept
{
    const char16_t *const first = p;
    std::size_t growth = 0;
    for (; end - p >= 16; p += 16) {
        growth += vaddlvq_u8(Growths(Narrow(p)));
    }
    return static_cast<std::size_t>(p - first) + growth + ScalarKernels.escapedLength16(p, end);
}

} // namespace

const ConversionKernels NeonKernels = {
    InstructionSet::Neon, EscapedLength8,    EscapedLength16, Escape<ByteOps>, Escape<WideOps>,
    UnEscape<ByteOps>,    UnEscape<WideOps>, nullptr,         nullptr,
};

#endif
