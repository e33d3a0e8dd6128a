#pragma once

#include <string>
#include <string_view>

namespace cadastral {

/**
 * The plain text of an MTEXT value (its chunks of code 3 followed by the one of code 1, already in UTF-8): the
 * paragraph break "\P" becomes a line end, "\~" a blank, "\\", "\{" and "\}" their character, "\U+XXXX" the
 * character of that number, a stacked fraction "\Sa^b;" reads "a/b"; formatting codes with a value ("\A1;", "\C3;",
 * "\Farial|b0;", "\H2.5x;", "\Q15;", "\T1.1;", "\W0.8;", "\p…;") and toggles ("\L", "\O", "\K" and their lower-case
 * forms) go, and so do the braces that group them. The control codes of `DxfTextPlain` are read too.
 */
std::string MTextPlain(std::string_view text);

/**
 * The plain text of a TEXT value (UTF-8): "%%d" reads "°", "%%c" "Ø", "%%p" "±", "%%%" "%", the underline and
 * overline toggles "%%u" and "%%o" go, and "\U+XXXX" becomes the character of that number.
 */
std::string DxfTextPlain(std::string_view text);

} // namespace cadastral
