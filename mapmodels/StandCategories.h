#pragma once

#include <string>

namespace mapmodels {

/**
 * The category lists of a stand: items separated by ",". Items are whole: "1" is not found in "10", and an item
 * matches with the blanks around it ignored, so a list "10,1" holds both 10 and 1.
 */

/// The text before the first "," (the whole text without one).
std::string MainCategory(const std::string& list);
/// Puts the item in front: found first, nothing changes; found later, it moves to the front; missing, it is put
/// in front. A blank item changes nothing.
void PutCategoryInFront(std::string& list, const std::string& item);
/// Appends the item unless the list holds it already. A blank item changes nothing.
void AppendCategory(std::string& list, const std::string& item);

} // namespace mapmodels
