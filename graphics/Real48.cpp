#include "graphics/Real48.h"

#include <cmath>

namespace {

// frexp exponents (value = m * 2^e with 0.5 <= m < 1) that the format can hold: its biased exponent byte
// e + 128 runs from 1 to 255.
constexpr int kMinExponent = -127;
constexpr int kMaxExponent = 127;
constexpr int kMantissaBits = 40; // with the implicit leading bit

double LargestReal48()
{
    return std::ldexp(std::ldexp(1.0, kMantissaBits) - 1.0, kMaxExponent - kMantissaBits);
}

} // namespace

namespace graphics {

double RoundToReal48(double value)
{
    if (value == 0.0 || std::isnan(value))
        return 0.0;
    if (std::isinf(value))
        return std::copysign(LargestReal48(), value);
    int exponent = 0;
    const double mantissa = std::frexp(value, &exponent);
    // nearbyint rounds ties to even in the default rounding mode.
    const double rounded = std::ldexp(std::nearbyint(std::ldexp(mantissa, kMantissaBits)), exponent - kMantissaBits);
    std::frexp(rounded, &exponent);
    if (exponent > kMaxExponent)
        return std::copysign(LargestReal48(), value);
    if (exponent < kMinExponent)
        return 0.0;
    return rounded;
}

} // namespace graphics

Real48::Real48(double value) : m_value(graphics::RoundToReal48(value))
{
}

Real48 Real48::FromBytes(const std::array<std::uint8_t, 6>& bytes)
{
    Real48 result;
    if (bytes[0] == 0)
        return result;
    std::uint64_t fraction = 0;
    for (int i = 5; i >= 1; --i)
        fraction = (fraction << 8) | bytes[i];
    const bool negative = (fraction >> 39) & 1;
    fraction &= (std::uint64_t{1} << 39) - 1;
    const double significand = static_cast<double>(fraction | (std::uint64_t{1} << 39)); // 1.f * 2^39
    const double magnitude = std::ldexp(significand, bytes[0] - 129 - 39);
    result.m_value = negative ? -magnitude : magnitude;
    return result;
}

std::array<std::uint8_t, 6> Real48::ToBytes() const
{
    std::array<std::uint8_t, 6> bytes{};
    if (m_value == 0.0)
        return bytes;
    int exponent = 0;
    const double mantissa = std::frexp(std::fabs(m_value), &exponent);
    // The value is exact in 40 bits, so this is an integer in [2^39, 2^40).
    const auto significand = static_cast<std::uint64_t>(std::ldexp(mantissa, kMantissaBits));
    std::uint64_t fraction = significand & ((std::uint64_t{1} << 39) - 1);
    if (m_value < 0)
        fraction |= std::uint64_t{1} << 39;
    bytes[0] = static_cast<std::uint8_t>(exponent + 128);
    for (int i = 1; i <= 5; ++i)
    {
        bytes[i] = static_cast<std::uint8_t>(fraction & 0xFF);
        fraction >>= 8;
    }
    return bytes;
}
