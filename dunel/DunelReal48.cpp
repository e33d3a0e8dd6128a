#include "dunel/DunelReal48.h"

#include "dunel/DunelErrors.h"
#include "graphics/Real48.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Halfway between the largest Real48, 2^127 − 2^87, and 2^127: its mantissa is odd, so a tie rounds up to 2^127,
// which the exponent byte cannot hold. Every magnitude from here on overflows.
const double kFirstOverflow = std::ldexp(1.0, 127) - std::ldexp(1.0, 86);

} // namespace

double dunel::DecodeReal48(std::span<const std::uint8_t, 6> bytes)
{
    std::array<std::uint8_t, 6> copy{};
    for (std::size_t i = 0; i < copy.size(); ++i)
        copy[i] = bytes[i];
    return Real48::FromBytes(copy);
}

std::array<std::uint8_t, 6> dunel::EncodeReal48(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= kFirstOverflow)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%g", value);
        throw EDunelFile("Hodnotu " + std::string(text) +
                         " nelze zapsat do souboru bloku: Real48 ji neuloží (absolutní hodnota od 2^127).");
    }
    return Real48(value).ToBytes();
}
