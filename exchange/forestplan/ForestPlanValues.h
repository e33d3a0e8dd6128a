#pragma once

#include "kernel/TEntity.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TElement;
namespace kernel {
struct PropInfo;
}

/** Reading the values the forest-plan writer puts out: published properties by name and their text forms. */
namespace forestplan {

/// The items of a comma-separated list, blanks around each trimmed; empty items dropped.
std::vector<std::string> SplitNames(const std::string& names);

/// The property's text form; a float with a decimal point.
std::string PropertyText(TElement& object, const kernel::PropInfo* info);

/// A published property of the object's class; null when the class has none of that name.
const kernel::PropInfo* PublishedProperty(TElement& object, std::string_view name);

/// The angle a property holds (the published one, else the one of that name the object answers), as written.
std::string AngleText(TElement& object, const kernel::PropInfo* info, const std::string& name);

/// The published property's text, else the text the object answers for the name; empty when it has none.
std::string PropertyValue(TElement& object, const kernel::PropInfo* info, const std::string& name);

/// The property of that name read as a whole number (0 when it is none).
std::int32_t IntegerProperty(TElement& object, const char* name);

/// The children of a set (or any entity) in order.
template <class Visit> void ForEachChild(TEntity* set, Visit visit)
{
    for (int i = 0; set && i < set->ElementsCount(); ++i)
        if (TElement* child = set->Get(i))
            visit(*child);
}

} // namespace forestplan
