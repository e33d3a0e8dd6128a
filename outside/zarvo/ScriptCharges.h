#pragma once

#include <lua.hpp>

/**
 * The library functions that loop over their arguments beyond the memory they take (repeating texts, joining,
 * unpacking, moving, sorting and shifting table elements, reading bytes and code points, collecting garbage), wrapped
 * so that each call is charged to the run's budget by the steps it will take before it takes them. The instruction hook
 * does not reach into C functions: without the charge a loop of a few instructions around such a call would do hours of
 * work within its budget. What builds strings and tables is charged by the memory it takes (ScriptLimits.h).
 */
namespace zarvo::detail {

/// Wraps the functions in the open base, string, table and utf8 libraries.
void OpenChargedLibraries(lua_State* state);

} // namespace zarvo::detail
