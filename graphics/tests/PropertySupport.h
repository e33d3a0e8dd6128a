#pragma once

#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"

#include <string>
#include <vector>

namespace properties {

/// The names of the element's published properties that streams and copies carry, in their order.
inline std::vector<std::string> StoredNames(TElement& element)
{
    std::vector<std::string> stored;
    for (const kernel::PropInfo* info : kernel::PropertiesOf(element.ClassType()).All())
        if (info->CanRead() && info->CanWrite() && kernel::IsStoredProp(element, *info))
            stored.push_back(info->name);
    return stored;
}

/// The stored names that follow `last` (the final stored property of the parent class).
inline std::vector<std::string> StoredNamesAfter(TElement& element, const std::string& last)
{
    std::vector<std::string> all = StoredNames(element);
    std::vector<std::string> after;
    bool seen = false;
    for (const std::string& name : all)
    {
        if (seen)
            after.push_back(name);
        seen = seen || name == last;
    }
    return after;
}

} // namespace properties
