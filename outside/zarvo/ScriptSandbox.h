#pragma once

#include <lua.hpp>

/**
 * The libraries and functions a script run gets, and nothing else.
 *
 * Lua's own: the base library without `dofile` and `loadfile` and with a `load` that accepts text chunks only,
 * `string` without `dump`, `table`, `math` and `utf8`. No `io`, `os`, `package`, `debug` or `coroutine`: files
 * are reached only through the system's own tools, which scripts create by class name.
 *
 * The system's:
 * - `create(className)`: a new element of the registered class (the registry's "T" retry applies); an unknown
 *   class is a script error "Neregistrovaný element: <name>".
 * - `free(element)`: frees an element created while the run lasts that nothing holds: no owners, and every
 *   element it was handed to (property, method argument) freed already; its children go with it only under the
 *   same rule, the others are let go (ScriptSafety.h). Anything else is freed through its owner (`ElementToFree`),
 *   so a script cannot leave a holder with a dangling reference.
 * - `element(handle)`: the live element of a handle given as number or text; nil for none and for the class
 *   registry's entries.
 *
 * `string.find`, `match`, `gmatch` and `gsub` are the library's with a step budget (ScriptPatterns.h); `pcall`
 * and `xpcall` do not catch a stopped run (ScriptLimits.h).
 * - `print(...)`: one protocol line (message 8 to the main tool), the values separated by tabs.
 * - `require(name)`: runs a script file inside the script folder once and answers its value; the name is a
 *   path relative to that folder ("\" or "/"), with ".zarvo" or ".lua" added when it has neither; absolute names,
 *   ".." and files reached through links that lead outside the folder are refused.
 */
namespace zarvo::detail {

/// Opens the libraries and the system's functions in a fresh state (inside a protected call).
void OpenSandbox(lua_State* state);

} // namespace zarvo::detail
