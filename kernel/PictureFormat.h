#pragma once

#include <string>
#include <string_view>

namespace kernel {

/**
 * A real as a picture shows it ("0.000;;Neni co měřit", "0.####", "#,##0.0"...):
 * - up to three sections split by ";": positive; negative (shown without its sign, which the section writes
 *   itself when it wants one); zero. An empty or missing negative section uses the positive one with "-" before
 *   it; an empty or missing zero section uses the positive one. A value that rounds to zero in its section
 *   is zero, so it never shows as "-0".
 * - "0" is a digit always shown, "#" a digit shown when it counts, "." the place of `DecimalSeparator`; text in
 *   '…' or "…" and any other character are written as they stand, before or after the number as they come.
 * - Halves round away from zero on the shortest decimal text of the value (2.675 shows as 2.68 with "0.00").
 * NaN and the infinities give the text of FloatToStr.
 */
std::string FormatFloat(std::string_view picture, double value);

} // namespace kernel
