#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/**
 * Numbers and Booleans to and from text.
 *
 * None of these raises for bad text: what cannot be read counts as 0 (or false). Reals are written with
 * `DecimalSeparator` and read with either separator, so files written on a machine set to "," read on one set
 * to "." and back. The process locale is never consulted.
 */
namespace kernel {

/// The decimal separator of reals written as text: "," as on a Czech system, unless the program sets ".".
/// Set once at start (the options), read everywhere.
extern char DecimalSeparator;

/// The first run of decimal digits in the text as a non-negative integer ("abc123de45" gives 123); 0 when there
/// is none or when the run does not fit a signed 32-bit integer.
int StringToInteger(std::string_view text);

/// The text as a signed 32-bit integer: blanks around it, a sign, then decimal digits or hexadecimal digits after
/// "$" or "0x". 0 for the empty text, for anything else and for a value out of range.
int StrToLongInt(std::string_view text);

/// The text as a whole number by the rules of `StrToLongInt`, but within [minimum, maximum] and telling text that
/// is no number from "0": false (and `value` 0) for no number or a value out of range.
bool TryReadWholeNumber(std::string_view text, std::int64_t minimum, std::int64_t maximum, std::int64_t& value);

/// Reads a real written with `DecimalSeparator` (and nothing else): blanks around it, a sign, digits with at
/// most one separator, an exponent "E" or "e" with an optional sign. False, and `value` 0, when that fails.
bool TryStrToFloat(std::string_view text, double& value);

/// Whether `StrToExtended` finds a number in the text.
bool StringIsFloat(std::string_view text);

/// A real from the first 63 characters of the text: read with `DecimalSeparator`, else with the first "." or ","
/// swapped for the other, else 0. So "1.5" and "1,5" both give 1.5, "1.000,5" gives 0.
double StrToExtended(std::string_view text);

/// The shortest text of the value with up to 15 significant digits and `DecimalSeparator`: 1.5 gives "1,5", 100
/// gives "100", 1e20 "1E20", 0.000001 "1E-6" (scientific from 16 integer digits up and below 0.00001);
/// "NAN", "INF", "-INF" for the special values.
std::string FloatToStr(double value);

/// "TRUE" or "FALSE".
std::string BoolToStr(bool flag);

/// True exactly when the text begins with "T" or "t".
bool StrToBool(std::string_view text);

/// The value right-aligned in at least `width` characters, padded with "0" (zeros) or blanks: 7, 3 gives "007"
/// or "  7"; -7, 3, zeros gives "-007". A negative width aligns to the left.
std::string IntToStrZ(int value, int width, bool zeros);

/// The value with its digits in groups of three separated by one blank: 1234567 gives "1 234 567". A negative
/// value gets its minus sign in front of the groups.
std::string IntToPrezStr(std::int64_t value);

/// The value with `decimals` decimals (6 when negative, at most 1000), right-aligned in at least `width`
/// characters (left-aligned for a negative width), with `DecimalSeparator`.
std::string DoubleToStr(double value, int width, int decimals);

} // namespace kernel
