#pragma once

#include "outside/zarvo/ScriptRun.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

/**
 * The bounds of one script run in time and memory: an instruction hook that stops the run on a cancel request or
 * when its budget is spent, the count of data the script copies into elements, and the rule that a stopped run
 * stays stopped (`pcall` and `xpcall` pass the stop on instead of catching it).
 */
namespace zarvo::detail {

/// Installs the instruction hook and replaces pcall and xpcall (after the base library is open).
void InstallRunLimits(lua_State* state);

/// Stops the run: notes why, so every protected call passes it on, and raises it.
[[noreturn]] void Abort(lua_State* state, ScriptStatus status, const std::string& text);

/// Stops the run when a cancel request is set; for long work inside C functions (pattern searches).
void CheckCancel(lua_State* state);

/// Counts data the script copies into an element against the run's memory; stops the run beyond it.
void ChargeCopiedData(lua_State* state, std::size_t bytes);

/// The text of a memory error under that limit.
std::string MemoryText(std::size_t limit);

} // namespace zarvo::detail
