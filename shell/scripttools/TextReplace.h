#pragma once

#include <string>
#include <string_view>

namespace scripttools {

/// The text with every occurrence of `oldPattern` replaced by `newPattern`, left to right and without overlaps,
/// letters compared by the kernel's case table (Czech letters included). Bytes outside the pattern's matches are
/// kept as they were; an empty pattern leaves the text unchanged.
std::string ReplaceAllIgnoringCase(std::string_view text, std::string_view oldPattern, std::string_view newPattern);

} // namespace scripttools
