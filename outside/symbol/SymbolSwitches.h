#pragma once

#include <string>

/**
 * The globals of the symbol package that the program's options set at start and the renderers read. The code
 * page for texts without one is symbol::DefaultCodePage (TextTypes.h).
 */
namespace symbol {

/// The folder of the symbol libraries, without a trailing separator. Empty at start.
extern std::string PathOfLibraries;
/// Area symbols are clipped to their rectangles exactly instead of by the faster loose test. False at start.
extern bool StrictRects;

} // namespace symbol
