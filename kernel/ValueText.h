#pragma once

#include "platform/Text.h"

#include <cstdint>
#include <string>
#include <string_view>

/**
 * Conversions between values and text that the typed value elements and the line scanner share, beside those of
 * kernel/NumberText.h: checked integer parsing, the point-only real conversion of the scanner, the default
 * scientific text of a real and ASCII-only upper-casing. Nothing here raises.
 */
namespace kernel {

/// The text as a signed 32-bit integer by the same rules as `StrToLongInt` (blanks around it, a sign, decimal
/// digits or hexadecimal digits after "$" or "0x"). False, and `value` 0, when the text is no such integer or
/// the value is out of range.
bool TryStrToLongInt(std::string_view text, std::int32_t& value);

/// A real written with "." as the only decimal point and nothing around it: a sign, digits with at most one
/// point, an optional exponent. False, and `value` 0, otherwise ("1." and ".5" are numbers, "." is not).
bool TryStrToFloatPoint(std::string_view text, double& value);

/// The default scientific text of a real, 23 characters wide: a blank or "-", one digit, ".", 14 digits, "E",
/// the exponent's sign and four digits (1.5 gives " 1.50000000000000E+0000"). Always with a point, whatever the
/// decimal separator. Infinities and NaN are written "+Inf", "-Inf" and "Nan", right-aligned in the same width.
std::string FloatToExtendedText(double value);

/// The double nearest to `value` that the platform's 6-byte real holds (40 significant bits, ties to even);
/// magnitudes below its range give 0, above it its largest value.
double RoundToReal48(double value);

/// The text with the ASCII letters upper-cased; every other byte stays.
std::string AsciiUpperCase(std::string_view text);

/// Whether two texts are equal when their ASCII letters are upper-cased (how names of properties, keys and
/// script methods compare); every other byte must match exactly.
using platform::SameAsciiText;

/// The first `count` characters of a UTF-8 text (all of it when it is shorter); never cuts inside a character.
std::string Utf8Prefix(std::string_view text, std::size_t count);

} // namespace kernel
