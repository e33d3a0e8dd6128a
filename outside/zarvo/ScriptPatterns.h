#pragma once

#include <lua.hpp>

/**
 * The pattern functions of the string library (find, match, gmatch, gsub) with a step budget. They work as Lua's
 * own, but a search that backtracks beyond kPatternStepBudget steps stops the run with "skript přerušen …", and a
 * long search looks at the cancel request now and then: the instruction hook does not reach into C functions, so
 * without a budget a crafted pattern would hold the program for hours.
 */
namespace zarvo::detail {

/// Replaces the four functions in the open string library (also reached as methods of strings).
void OpenBoundedPatterns(lua_State* state);

} // namespace zarvo::detail
