#pragma once

#include <string>
#include <string_view>
#include <vector>

class TElement;

namespace kernel {

/**
 * Path queries: a text such as "Model.FindElementByName(Stand).Area" read from left to right from a start element.
 * Segments end at "(", ")" or "." and are trimmed. A segment ended by "." names an element-valued property whose
 * element becomes current; `Name(argument)` is a child lookup on the current entity, FindElementByName or
 * FindElementByClass (the class registered under the argument); what stands between its ")" and the next delimiter
 * is skipped, and that delimiter must be "." unless the query ends there. The last segment names the property the
 * query answers.
 *
 * Failures raise platform::Exception with the system's texts (positions are 1-based character positions):
 * "Chyba ... nenalezl jsem objekt <argument of the last lookup>" when the walk reaches no element, "Objekt na
 * pozici <n> není Entita ... nelze prohledávat" for a lookup on an element that is no entity, "Chyba syntaxe. ..
 * na pozici <n> očekávám ")"" and "... očekávám ".""" for a malformed lookup. A class unknown to FindElementByClass
 * raises EClassNotFound.
 */

/// The text of the property the query ends with (through the element's GetPropertyStringByName).
std::string QueryText(TElement& start, std::string_view query);

/// The element of the property the query ends with, or the child the final lookup found; null at the very end
/// is answered as null.
TElement* QueryElement(TElement& start, std::string_view query);

/// One line, the text of the last property; or, when the segment ELEMENT ends with "." (the current element must
/// be an entity and one more segment must end the query), that property of each child in index order.
std::vector<std::string> QueryList(TElement& start, std::string_view query);

} // namespace kernel
