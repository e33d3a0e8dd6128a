/*
 * Turns the properties of model elements into the text forms a forest plan needs.
 * PublishedProperty looks a name up in the object's class, and the descriptor it answers is handed
 * on to the functions that read the value. AngleText and PropertyValue accept a null descriptor
 * and then ask the object itself by name, whereas PropertyText needs a real one.
 */
#include "exchange/forestplan/ForestPlanValues.h"

#include "exchange/forestplan/ForestPlanRules.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TElement.h"

#include <cstdlib>
#include <variant>

namespace forestplan {

std::vector<std::string> SplitNames(const std::string& names)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    // The bound is inclusive so that a list ending in a comma still stops cleanly: the empty piece
    // after it is dropped like any other. "A, B,,C" gives A, B and C.
    while (start <= names.size())
    {
        std::size_t end = names.find(',', start);
        if (end == std::string::npos)
            end = names.size();
        std::string item = names.substr(start, end - start);
        const auto first = item.find_first_not_of(' ');
        const auto last = item.find_last_not_of(' ');
        if (first != std::string::npos)
            items.push_back(item.substr(first, last - first + 1));
        start = end + 1;
    }
    return items;
}

std::string PropertyText(TElement& object, const kernel::PropInfo* info)
{
    std::string text = FillWithData(&object, info);
    return info->kind == kernel::tkFloat ? WithDecimalPoint(std::move(text)) : text;
}

const kernel::PropInfo* PublishedProperty(TElement& object, std::string_view name)
{
    if (name.empty())
        return nullptr;
    const kernel::PropertyList& list = kernel::PropertiesOf(object.ClassType());
    return list.At(list.IndexOf(name));
}

std::string AngleText(TElement& object, const kernel::PropInfo* info, const std::string& name)
{
    // Stays 0 when the value is neither real nor whole, or when the object does not know the name,
    // so the answer is then the text of a zero angle and not an empty one.
    double radians = 0;
    if (info)
    {
        const kernel::PropValue value = kernel::ReadValue(object, *info);
        if (const auto* real = std::get_if<double>(&value))
            radians = *real;
        else if (const auto* whole = std::get_if<std::int64_t>(&value))
            radians = static_cast<double>(*whole);
    }
    else if (object.HasPropertyByName(name))
        radians = std::strtod(WithDecimalPoint(object.GetPropertyStringByName(name)).c_str(), nullptr);
    return AngleValue(radians);
}

std::string PropertyValue(TElement& object, const kernel::PropInfo* info, const std::string& name)
{
    if (info)
        return PropertyText(object, info);
    return object.HasPropertyByName(name) ? object.GetPropertyStringByName(name) : std::string();
}

std::int32_t IntegerProperty(TElement& object, const char* name)
{
    // strtol takes the leading digits and ignores what follows: "12.7" gives 12.
    return static_cast<std::int32_t>(std::strtol(GetPropStringByName(&object, name).c_str(), nullptr, 10));
}

} // namespace forestplan
