#pragma once

#include <string>
#include <string_view>

/**
 * Roman numerals as forest texts write them (parts of a district, tables of ages). The writer uses the pairs
 * M, CM, D, XD, CD, C, XC, L, XL, X, IX, V, IV, I in this order, so 490 is "XD" and 499 "XDIX", and it repeats
 * M without limit (4000 is "MMMM"). The reader adds letters from the right, subtracting a letter worth less than
 * the one to its right, so it reads what the writer writes and the usual forms alike.
 */
namespace kernel {

/// The numeral of the value; the empty text for 0 and negative values.
std::string IntegerToRome(int value);

/// The value of a numeral, letters in either case, blanks around it ignored. 0 for the empty text, for a text
/// with any other character and for a value beyond the 32-bit range.
int RomeToInteger(std::string_view text);

} // namespace kernel
