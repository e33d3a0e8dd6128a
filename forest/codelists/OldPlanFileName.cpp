/*
 * Cuts a name at its first dot and reads both sides strictly as whole numbers. A name that does
 * not fit gives an empty result, not an exception.
 */
#include "forest/codelists/OldPlanFileName.h"

#include <charconv>

namespace forest {
namespace {

std::optional<int> Decimal(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing characters: "12a" parses as 12 but stops before the "a".
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::pair<int, int>> RozlozJmenoSouboruV(std::string_view name)
{
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    std::string_view extension = name.substr(dot + 1);
    // remove_suffix on an empty view is undefined, hence the guard for a name ending in its dot.
    if (!extension.empty())
        extension.remove_suffix(1);
    const std::optional<int> unit = Decimal(name.substr(0, dot));
    const std::optional<int> version = Decimal(extension);
    if (!unit || !version)
        return std::nullopt;
    return std::pair{*unit, *version};
}

} // namespace forest
