#pragma once

#include <string>

namespace shell {

/**
 * A status or protocol line as the user reads it: a path joined from a folder that ends in a separator and a name
 * that begins with one shows a single "/" ("/data//Rur98" → "/data/Rur98"). A run after ":" is kept, as in
 * "http://".
 */
std::string WithSingleSlashes(const std::string& text);

} // namespace shell
