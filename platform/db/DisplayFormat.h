#pragma once

#include "platform/db/FieldDef.h"
#include "platform/db/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform::db {

/**
 * The engine's display texts, in the Czech conventions the system was used with: the short date "d.M.yyyy"
 * (4.5.1996), the time "H:mm:ss", a date with time as both (the time left out at midnight), real numbers with a
 * decimal comma and at most 15 significant digits (12,5; 1E20), Booleans "True" and "False", an empty text for a
 * null value. Memo fields show their text; binary fields show "(Blob)", "(Graphic)", "(OLE)" or "(Bytes)".
 */
std::string DisplayText(const Value& value, FieldType type);

/// A real number as display text: at most 15 significant digits, decimal comma, "E" exponent when needed.
std::string FormatFloat(double value);
/// A day number as the short date "d.M.yyyy".
std::string FormatDate(std::int32_t dayNumber);
/// Milliseconds since midnight as "H:mm:ss".
std::string FormatTime(std::int32_t milliseconds);

/**
 * Reads a text as a value of `type`, as a field assignment from text does: numbers with a decimal comma or point,
 * dates as "d.M.yyyy" (also "yyyy-mm-dd"), times as "H:mm[:ss]", Booleans as True/False, T/F, Y/N, 1/0 (any case).
 * An empty or blank text gives null. Nothing when the text is not such a value.
 */
std::optional<Value> ParseText(std::string_view text, FieldType type);

} // namespace platform::db
