#pragma once

#include <cstdint>

namespace kernel {

/**
 * Rounds `value` to a multiple of 10 to the power `digit` (−2 rounds to hundredths, 2 to hundreds), halves away
 * from zero: trunc(value / 10^digit ± 0.500000001) × 10^digit. The offset is a little above one half on purpose, so
 * that values a hair below a half written in decimal (2.345 is 2.34499999… as a double) still round up as a user
 * reading the decimal text expects.
 *
 * Values too large for the multiple to be counted in 64 bits are already whole multiples at double precision and
 * come back unchanged, as do infinities and NaN.
 */
double Simple_RoundTo(double value, std::int8_t digit);

} // namespace kernel
