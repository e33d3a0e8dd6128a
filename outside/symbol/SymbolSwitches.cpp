/*
 * Defines the storage of the two globals that SymbolSwitches.h declares extern.
 */
#include "outside/symbol/SymbolSwitches.h"

namespace symbol {

std::string PathOfLibraries;
bool StrictRects = false;

} // namespace symbol
