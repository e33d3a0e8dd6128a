/*
 * Small helpers that turn option numbers, reals, Booleans and stored file names into the forms
 * scripts work with, keeping no state of their own.
 */
#include "shell/scripttools/ScriptToolText.h"

#include "kernel/NumberText.h"
#include "kernel/PathHelpers.h"
#include "kernel/Rounding.h"
#include "kernel/TElement.h"
#include "platform/Paths.h"

#include <optional>

namespace scripttools {

std::string NameAtNumber(int number, std::initializer_list<const char*> names)
{
    // With three names, 0 to 2 pass, while -1 and 3 give the empty text instead of an index
    // outside the list.
    if (number < 0 || number >= static_cast<int>(names.size()))
        return {};
    return names.begin()[number];
}

std::string RealText(long double value)
{
    return kernel::FloatToStr(static_cast<double>(value));
}

std::string BooleanText(bool value)
{
    return value ? "true" : "false";
}

long double RoundedToDigit(long double value, std::int32_t digit)
{
    // Digit 0 means no rounding at all, so 2.7 stays 2.7. The test sees the full 32-bit digit, so
    // 256 still goes on to be narrowed.
    if (digit == 0)
        return value;
    return kernel::Simple_RoundTo(static_cast<double>(value), static_cast<std::int8_t>(digit));
}

long double PropertyAsReal(TElement* element, const std::string& name)
{
    if (!element)
        return 0;
    return kernel::StrToExtended(element->GetPropertyStringByName(name));
}

std::string ResolvedFileName(const std::string& storedName)
{
    std::string path = kernel::GetAbsolutePath(storedName);
    if (std::optional<std::string> found = platform::FindCaseInsensitive(path))
        return *found;
    return path;
}

} // namespace scripttools
