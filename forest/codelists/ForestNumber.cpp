/*
 * Supplies the rounding, comparison and power functions of the forest computations.
 * ZaokrouhliNaSude carries the comparison and the rounding to 2 and 6 places, which scale the
 * value, round it and then compare or scale back; ZaokrouhliNaRad truncates after adding an offset
 * instead. Mocnina settles the special exponents and bases first, so the logarithm only ever gets
 * a positive base.
 */
#include "forest/codelists/ForestNumber.h"

#include "kernel/NumberText.h"
#include "platform/Exception.h"

#include <algorithm>
#include <cmath>

namespace forest {

namespace {

// The formula's branch for 0 < x ≤ 1, whose exponent is capped so that the result stays finite.
double PowerAtMostOne(double x, double e)
{
    // t is minus the logarithm of the result: x = 0.5 and e = -1 give t ≈ -0.693 and the result 2.
    const double t = e * std::log(1.0 / x);
    if (t > 80.0)
        return 0.0;
    if (t < -75.0)
        return 1e30;
    return 1.0 / std::exp(t);
}

double PowerOfPositive(double x, double e)
{
    return x > 1.0 ? std::exp(e * std::log(x)) : PowerAtMostOne(x, e);
}

} // namespace

double CisloVlastnosti(const std::string& text)
{
    double value = 0.0;
    if (!kernel::TryStrToFloat(text, value))
        throw platform::Exception("'" + text + "' is not a valid floating point value");
    return value;
}

double ZaokrouhliNaSude(double value)
{
    // floor also serves negative values: -2.5 gives lower -3 and fraction 0.5, and since -3 is odd
    // the result is -2.
    const double lower = std::floor(value);
    const double fraction = value - lower;
    if (fraction < 0.5)
        return lower;
    if (fraction > 0.5)
        return lower + 1.0;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

bool ShodaNaDesetinnaMista(int n, double a, double b)
{
    // A negative n compares more coarsely: with n = -1, 12 and 14 both round to 1 and count as
    // equal.
    const double scale = std::pow(10.0, std::min(n, 6));
    return ZaokrouhliNaSude(a * scale) == ZaokrouhliNaSude(b * scale);
}

std::int32_t VetsiZ(std::int32_t a, std::int32_t b)
{
    return std::max(a, b);
}

std::int32_t MensiZ(std::int32_t a, std::int32_t b)
{
    return std::min(a, b);
}

double Mocnina(double x, double e)
{
    if (e == 2.0)
        return x * x;
    if (e == 3.0)
        return x * x * x;
    if (e == 4.0)
        return x * x * x * x;
    if (e == 5.0)
        return x * x * x * x * x;
    if (x > 0.0)
        return PowerOfPositive(x, e);
    if (x == 0.0)
        return e > 0.0 ? 0.0 : (e == 0.0 ? 1.0 : 1e30);
    if (e != std::trunc(e))
        return 0.0;
    // The sign is put back by parity: x = -2 and e = -1 give magnitude 0.5 and the result -0.5.
    const double magnitude = PowerOfPositive(-x, e);
    return std::fmod(e, 2.0) == 0.0 ? magnitude : -magnitude;
}

double Zaokrouhli6(double x)
{
    return ZaokrouhliNaSude(x * 1e6) / 1e6;
}

double Zaokrouhli2(double x)
{
    return ZaokrouhliNaSude(x * 100.0) / 100.0;
}

double ZaokrouhliNaRad(int n, double x)
{
    // For n = 2, 1250 becomes 12.5 + 0.50000001, truncated to 13, so 1300; 1249 gives 1200 and
    // -1250 gives -1300.
    const double p = std::pow(10.0, n);
    if (x >= 0.0)
        return p * std::trunc(x / p + 0.50000001);
    return p * std::trunc(x / p - 0.500000001);
}

} // namespace forest
