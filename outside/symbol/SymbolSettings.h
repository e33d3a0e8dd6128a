#pragma once

#include <string>

namespace symbol {

/// The folder of the symbol libraries (Fonty.txt, linzn.txt, Srafy.txt), without a trailing separator. The
/// options set it; while none is set (or an empty one) it is the folder "symbol" beside the program file, where the
/// installation puts the libraries read-only.
const std::string& PathOfLibraries();
void SetPathOfLibraries(const std::string& path);

/// When on, points and texts are tested for visibility by the rectangle their symbol or text covers, and texts
/// take their font values back from the renderer. Off unless set.
bool StrictRects();
void SetStrictRects(bool strict);

} // namespace symbol
