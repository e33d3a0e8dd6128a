#pragma once

#include <string>

class TElement;

namespace mapmodels {

/**
 * Hands a script file to the main tool as the text message 112 with `sender` as its sender, delivered at once:
 * the script has run when the call returns, so the next step finds what the script did and the script finds the
 * values of this step, however long it takes.
 */
void RunScriptNow(TElement& sender, const std::string& script);

} // namespace mapmodels
