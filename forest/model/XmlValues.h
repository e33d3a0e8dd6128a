#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TObecnyLesniPrvek;

namespace forest {

/**
 * Fills published properties of `element` from name=value items (the attributes of one element of the forest-plan
 * exchange XML): the property named the item's name + "_XML" when there is one, else the one of the item's name,
 * else the item is skipped. A value its property refuses is left out with a box naming the XML element
 * `xmlElement` (its tag; may be empty), the forest element, the attribute and the value, and the next item is still
 * read. Answers how many values were refused, so that a reading that lost some can fail as a whole.
 */
int NactiVlastnostiZXML(TObecnyLesniPrvek& element, const std::vector<std::string>& items,
                        const std::string& xmlElement);

/**
 * A real of the exchange XML (areas, shares): blanks anywhere are dropped, "." or "," separates the decimals, and a
 * blank value is 0. A value that is no number raises platform::Exception, so that the property refuses it and the
 * reading fails instead of keeping a 0 the file never held.
 */
double RealneZXML(std::string_view text);

/**
 * A whole number of the exchange XML (site classes, damage codes): blanks around it and a sign are allowed, and a
 * blank value is 0. Anything else (a letter, a fraction, a number beyond 32 bits) raises platform::Exception, as
 * RealneZXML does, where the digits alone would have been kept.
 */
std::int32_t CeleZXML(std::string_view text);

} // namespace forest
