#pragma once

#include <array>
#include <cstdint>

/**
 * The platform's 6-byte real: 40 significant bits (an implicit leading 1 and a 39-bit mantissa), an exponent
 * biased by 129 and no infinities or NaN. The geometry library's angle and rectangle routines take and return it,
 * so their results carry its precision (about 12 significant digits).
 *
 * Held as the double of the same value: converting from a double rounds to the nearest Real48 (ties to even);
 * arithmetic runs on doubles. Values below the smallest magnitude (about 2.9e-39) and NaN become 0; values beyond
 * the largest (about 1.7e38) saturate to it, as the format has no infinity.
 */
class Real48
{
public:
    constexpr Real48() = default;
    Real48(double value); // NOLINT(google-explicit-constructor): rounds as an assignment to a Real48 does

    constexpr operator double() const { return m_value; }

    /// The stored form: byte 0 the biased exponent (0 for the value 0), bytes 1 to 5 the mantissa, least
    /// significant byte first, with the sign in the top bit of byte 5.
    static Real48 FromBytes(const std::array<std::uint8_t, 6>& bytes);
    std::array<std::uint8_t, 6> ToBytes() const;

private:
    double m_value = 0.0;
};

namespace graphics {
/// The double nearest to value that a Real48 can hold (the rounding of Real48's constructor).
double RoundToReal48(double value);

/// π, 1e20 and 2π as a Real48 holds them.
inline constexpr double kReal48Pi = 3.1415926535883045;
inline constexpr double kReal48E20 = 9.999999999994862e19;
inline constexpr double kReal48TwoPi = 6.283185307176609;
} // namespace graphics
