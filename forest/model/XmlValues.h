#pragma once

#include <string>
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

} // namespace forest
