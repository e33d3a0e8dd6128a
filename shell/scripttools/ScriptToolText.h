#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

class TElement;

/** The text forms and numbering every script tool shares. */
namespace scripttools {

/// The property that option `number` stands for in a list of names by position; empty outside the list.
std::string NameAtNumber(int number, std::initializer_list<const char*> names);

/// A real as scripts read it from `Result`: the kernel's float text with its decimal separator.
std::string RealText(long double value);

/// A Boolean as scripts read it from `Result`: "true" or "false".
std::string BooleanText(bool value);

/// The value rounded to a multiple of 10^`digit` (kernel::Simple_RoundTo, the digit taken as a signed 8-bit
/// number), or unchanged for digit 0.
long double RoundedToDigit(long double value, std::int32_t digit);

/// The element's property `name` read as text and converted as a real (0 when unreadable or for no element).
long double PropertyAsReal(TElement* element, const std::string& name);

/// A stored file name as a Linux path taken from the root directory (kernel::GetAbsolutePath), or the existing
/// entry whose name differs only in letter case when there is one.
std::string ResolvedFileName(const std::string& storedName);

} // namespace scripttools
