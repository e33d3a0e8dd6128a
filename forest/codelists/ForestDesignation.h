#pragma once

#include <string>
#include <string_view>

/**
 * The designation functions of the forest code: they normalise the short codes of forest elements (compartment,
 * sub-compartment, stand, storey, stand group, tree species, forest type) to the three-character forms under which
 * they are stored and compared, and tell whether a text is such a code. Case changes follow the kernel's Czech
 * table; lengths count characters. They hold no state and never raise.
 */
namespace forest {

/**
 * Lower-cases the text; with c the text without blanks, one character becomes " " + c + " " and two characters
 * c + " " when the second is a digit, else " " + c; any other length keeps the lower-cased text with its blanks.
 * '1' → ' 1 ', '12' → '12 ', '1A' → ' 1a'.
 */
void UpravOznaceni3(std::string& text);
/// UpravOznaceni3 of a copy.
std::string UpravOznaceni(std::string_view text);
/// UpravOznaceni3, then a leading '0' becomes a blank; an empty result becomes " ".
std::string UpravOznaceniBezNuly(std::string_view text);
/// The text split at every '\' or '/', each part normalised by UpravOznaceni3, joined with "/".
std::string UpravOznaceniCesty(std::string_view text);
/**
 * With c the text without blanks: one character becomes " " + c, two characters whose second is no digit
 * " " + c; otherwise the text stays (blanks included). Then lower-cased unless it is "XXX".
 */
void UpravKodOblasti(std::string& text);
/// UpravKodOblasti, then padded on the right with blanks to three characters.
void UpravOznaceniEtazeXML(std::string& text);
/// Upper-cased, blanks removed, padded on the right with blanks to three characters ("   " when empty).
void UpravZkratkuDreviny(std::string& text);
/// The text without blanks is three characters: digit, capital 'A'-'Z', digit.
bool JeKodLesnihoTypu(std::string_view text);
/// The text is exactly three characters: blank or digit; digit; blank or lower-case 'a'-'z'.
bool JeOznaceniEtaze(std::string_view text);
/// Every '/'-separated part passes JeOznaceniEtaze; false for an empty text.
bool JeOznaceniSkupiny(std::string_view text);

} // namespace forest
