#pragma once

#include <lua.hpp>

/**
 * Finalizers (`__gc`) that cannot hold the program. Lua runs finalizers with the instruction hook switched off,
 * whenever the collector decides and again as the state closes, so a loop inside one would escape the budget and
 * the cancel request. Here `setmetatable` gives a table whose metatable has `__gc` a private copy of that
 * metatable, whose `__gc` runs the script's finalizer (the metatable's `__gc` at that moment, as Lua would) on a
 * thread of its own where the hook works: each finalizer runs on a small budget of its own (kFinalizerBudget),
 * the cancel request reaches it, and the finalizers still due when the state closes share one budget
 * (kClosingBudget). A finalizer beyond its budget stops the run; a stopped run runs no more finalizers.
 *
 * The script sees no difference but this: `getmetatable` answers the metatable it gave, and metamethods other than
 * `__gc` that it adds to that metatable later do not reach tables that already have finalizers.
 */
namespace zarvo::detail {

/// Replaces setmetatable and getmetatable of the open base library.
void OpenGuardedFinalizers(lua_State* state);

} // namespace zarvo::detail
