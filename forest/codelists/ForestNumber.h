#pragma once

#include <cstdint>
#include <string>

/**
 * The number functions of the forest code: comparison to decimal places, powers and rounding. They hold no state;
 * only CisloVlastnosti raises.
 *
 * Rounding to whole numbers in the forest computations takes a half to the even neighbour (0.125 to two places is
 * 0.12, 0.375 is 0.38), so sums of many rounded values do not drift upwards; only ZaokrouhliNaRad rounds halves
 * away from zero.
 */
namespace forest {

/// The value rounded to the nearest whole number, a half to the even neighbour (ours; the forest convention).
double ZaokrouhliNaSude(double value);

/// True when a and b, both multiplied by 10^min(n, 6) and rounded to whole numbers, are equal.
bool ShodaNaDesetinnaMista(int n, double a, double b);
/// A property text read as a real number with the kernel's decimal separator; a text that is no number raises
/// platform::Exception with the platform's conversion message.
double CisloVlastnosti(const std::string& text);

/// The larger, the smaller of two integers.
std::int32_t VetsiZ(std::int32_t a, std::int32_t b);
std::int32_t MensiZ(std::int32_t a, std::int32_t b);

/**
 * x to the real power e: for e = 2, 3, 4 and 5 by repeated multiplication; otherwise for x > 1 as exp(e · ln x);
 * for 0 < x ≤ 1 with t = e · ln(1/x): 0 when t > 80, 1e30 when t < −75, else 1/exp(t).
 *
 * A base of 0 or below, which the logarithm cannot take, answers what the formula tends to and never NaN: for
 * x = 0 the limit from above (0 for e > 0, 1 for e = 0, 1e30 for e < 0); for x < 0 and a whole e the power of
 * |x| by the same rules, negative for an odd e; for x < 0 and an e that is not whole (no real power) 0.
 */
double Mocnina(double x, double e);

/// x rounded to 6 and to 2 decimal places: ZaokrouhliNaSude(x · 10^k) / 10^k.
double Zaokrouhli6(double x);
double Zaokrouhli2(double x);

/**
 * Rounds to a multiple of p = 10^n (n may be negative: −1 rounds to tenths, 2 to hundreds), halves away from
 * zero: p · trunc(x / p + 0.50000001) for x ≥ 0, p · trunc(x / p − 0.500000001) below. The two offsets differ on
 * purpose; forest data were rounded with exactly these.
 */
double ZaokrouhliNaRad(int n, double x);

} // namespace forest
