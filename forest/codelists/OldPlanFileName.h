#pragma once

#include <optional>
#include <string_view>
#include <utility>

namespace forest {

/**
 * Splits the name of an old plan file, <unit>.<version>V, at its first dot: the second part loses its last
 * character and both parts are read as decimal numbers. Nothing when either part is not a number (an empty part,
 * a letter, or a value beyond 32 bits).
 */
std::optional<std::pair<int, int>> RozlozJmenoSouboruV(std::string_view name);

} // namespace forest
