#include "kernel/Rounding.h"

#include <cmath>

namespace kernel {

double Simple_RoundTo(double value, std::int8_t digit)
{
    const double power = std::pow(10.0, digit);
    const double scaled = value / power + (value >= 0 ? 0.500000001 : -0.500000001);
    // 2^63: beyond it the truncation would overflow, and every double there is whole anyway.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9223372036854775808.0)
        return value;
    return static_cast<double>(static_cast<std::int64_t>(scaled)) * power;
}

} // namespace kernel
