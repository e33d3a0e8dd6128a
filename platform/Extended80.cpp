#include "platform/Extended80.h"

#include <bit>

namespace platform {

namespace {

constexpr int kExtendedBias = 16383;
constexpr int kDoubleBias = 1023;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kDoubleFractionMask = (std::uint64_t{1} << 52) - 1;
constexpr std::uint64_t kDoubleQuietBit = std::uint64_t{1} << 51;
constexpr std::uint64_t kDoubleSignBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kDoubleInfinity = std::uint64_t{0x7FF} << 52;

// What the FPU stores for an operand it refuses: the negative quiet NaN ("real indefinite").
constexpr std::uint64_t kDoubleIndefinite = kDoubleSignBit | kDoubleInfinity | kDoubleQuietBit;

// Rounds `significand` shifted right by `shift` (1 to 64) to the nearest integer, ties to even.
std::uint64_t ShiftRightRounded(std::uint64_t significand, int shift)
{
    const std::uint64_t kept = shift >= 64 ? 0 : significand >> shift;
    const std::uint64_t rest = shift >= 64 ? significand : significand & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (kept & 1) != 0))
        return kept + 1;
    return kept;
}

} // namespace

std::uint64_t Extended80::Significand() const
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

std::uint16_t Extended80::SignExponent() const
{
    return static_cast<std::uint16_t>(bytes[8] | (bytes[9] << 8));
}

Extended80 Extended80::FromParts(std::uint16_t signExponent, std::uint64_t significand)
{
    Extended80 result;
    for (int i = 0; i < 8; ++i)
        result.bytes[i] = static_cast<std::uint8_t>(significand >> (8 * i));
    result.bytes[8] = static_cast<std::uint8_t>(signExponent);
    result.bytes[9] = static_cast<std::uint8_t>(signExponent >> 8);
    return result;
}

Extended80 ToExtended80(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const std::uint16_t sign = (bits & kDoubleSignBit) != 0 ? 0x8000 : 0;
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & kDoubleFractionMask;

    if (exponent == 0x7FF)
    {
        if (fraction == 0)
            return Extended80::FromParts(sign | 0x7FFF, kIntegerBit);
        // The FPU quiets a signalling NaN as it loads it; the payload moves to the top of the significand.
        return Extended80::FromParts(sign | 0x7FFF, kIntegerBit | ((fraction | kDoubleQuietBit) << 11));
    }
    if (exponent == 0)
    {
        if (fraction == 0)
            return Extended80::FromParts(sign, 0);
        // A denormal double is a normal extended: move its leading 1 up to the integer bit.
        // fraction * 2^-1074 = (fraction << shift) * 2^(-1074 - shift), and the significand's unit is 2^-63.
        const int shift = std::countl_zero(fraction);
        const int biased = -1074 - shift + 63 + kExtendedBias;
        return Extended80::FromParts(static_cast<std::uint16_t>(sign | biased), fraction << shift);
    }
    const int biased = exponent - kDoubleBias + kExtendedBias;
    return Extended80::FromParts(static_cast<std::uint16_t>(sign | biased), kIntegerBit | (fraction << 11));
}

double ToDouble(const Extended80& value)
{
    const std::uint16_t signExponent = value.SignExponent();
    const std::uint64_t sign = (signExponent & 0x8000) != 0 ? kDoubleSignBit : 0;
    const int exponent = signExponent & 0x7FFF;
    std::uint64_t significand = value.Significand();

    if (exponent == 0x7FFF)
    {
        if ((significand & kIntegerBit) == 0)
            return std::bit_cast<double>(kDoubleIndefinite);
        if ((significand << 1) == 0)
            return std::bit_cast<double>(sign | kDoubleInfinity);
        // A NaN keeps its sign and the top of its payload, and comes out quiet.
        const std::uint64_t payload = ((significand >> 11) & kDoubleFractionMask) | kDoubleQuietBit;
        return std::bit_cast<double>(sign | kDoubleInfinity | payload);
    }
    if (exponent != 0 && (significand & kIntegerBit) == 0)
        return std::bit_cast<double>(kDoubleIndefinite);
    if (significand == 0)
        return std::bit_cast<double>(sign);

    // value = significand * 2^(e - bias - 63), where denormals (and pseudo-denormals) use e = 1.
    // Normalise so that the significand's top bit is set; `power` is then the value's binary exponent.
    const int shift = std::countl_zero(significand);
    significand <<= shift;
    const int power = (exponent == 0 ? 1 : exponent) - kExtendedBias - shift;

    if (power > kDoubleBias)
        return std::bit_cast<double>(sign | kDoubleInfinity);
    if (power >= 1 - kDoubleBias)
    {
        // A normal double keeps 53 of the 64 bits; rounding may carry into the next power of two.
        std::uint64_t kept = ShiftRightRounded(significand, 11);
        int biased = power + kDoubleBias;
        if (kept == (std::uint64_t{1} << 53))
        {
            kept >>= 1;
            ++biased;
        }
        if (biased >= 0x7FF)
            return std::bit_cast<double>(sign | kDoubleInfinity);
        return std::bit_cast<double>(sign | (static_cast<std::uint64_t>(biased) << 52) | (kept & kDoubleFractionMask));
    }
    // A denormal double counts units of 2^-1074. A carry into bit 52 makes the smallest normal double, which
    // the same bit pattern already encodes.
    const int drop = 11 + (1 - kDoubleBias - power);
    if (drop > 64)
        return std::bit_cast<double>(sign);
    return std::bit_cast<double>(sign | ShiftRightRounded(significand, drop));
}

} // namespace platform
