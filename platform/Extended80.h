#pragma once

#include <array>
#include <cstdint>

namespace platform {

/**
 * An 80-bit extended real as the component stream stores it: 10 bytes, little-endian, a 64-bit significand
 * with an explicit integer bit (bytes 0-7), then the sign bit and a 15-bit exponent with bias 16383 (bytes 8-9).
 *
 * The program computes in doubles. `ToExtended80` widens a double exactly (every double is an extended); NaNs
 * become quiet and keep their payload. `ToDouble` rounds to the nearest double, ties to even, as the FPU does:
 * values beyond the doubles become infinities, values below them denormals or zeros of the same sign.
 * Encodings that the FPU refuses (an exponent without the integer bit, "unnormals", and infinities or NaNs
 * without it) read as a NaN; an exponent of 0 with the integer bit set ("pseudo-denormal") reads as the FPU
 * reads it, with the smallest exponent.
 */
struct Extended80
{
    std::array<std::uint8_t, 10> bytes{};

    std::uint64_t Significand() const;
    /// The sign bit (bit 15) and the biased exponent (bits 0-14).
    std::uint16_t SignExponent() const;

    static Extended80 FromParts(std::uint16_t signExponent, std::uint64_t significand);

    friend bool operator==(const Extended80&, const Extended80&) = default;
};

Extended80 ToExtended80(double value);

double ToDouble(const Extended80& value);

} // namespace platform
