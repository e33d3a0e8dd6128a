#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace dunel {

/**
 * Real48 in block files. Reading uses the graphics library's Real48 (a zero exponent byte reads as 0 whatever the
 * other bytes hold). Writing rounds to the nearest Real48, ties to even, and an underflow stores six zero bytes;
 * but where Real48 itself saturates, a file would get a wrong coordinate without a word, so a magnitude that
 * rounds to 2^127 or more, NaN and the infinities fail with EDunelFile.
 */
double DecodeReal48(std::span<const std::uint8_t, 6> bytes);
std::array<std::uint8_t, 6> EncodeReal48(double value);

} // namespace dunel
