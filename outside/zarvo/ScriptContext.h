#pragma once

#include "kernel/ErrorSentence.h"
#include "outside/zarvo/ScriptRun.h"

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kernel {
class CreationWatch;
} // namespace kernel

/**
 * Shared by the files that make up one script run (ScriptRun, ScriptElements, ScriptSandbox): the run's own state
 * and the rules for C functions called from scripts.
 *
 * The Lua library is the C++ build, so a Lua error is a C++ exception of Lua's own type: it unwinds C++ frames
 * with their destructors, and C functions must not swallow it. Every C function given to Lua is wrapped in
 * Guarded, which turns C++ exceptions (std::exception and below) into Lua errors and lets Lua's pass.
 */
namespace zarvo::detail {

/** The state of one run; it is also the allocator's user data, so every C function finds it from its lua_State. */
struct RunContext
{
    /// Lua's own memory and the data the script copied into elements (texts, arguments), against memoryLimit.
    std::size_t memoryUsed = 0;
    std::size_t memoryLimit = 0;
    std::int32_t inputHandle = 0;
    /// The run this one was started from (a script running a command line); null for the outermost.
    const RunContext* outer = nullptr;
    /// The command line running the script; the script may not free, move or adopt it.
    std::int32_t callerHandle = 0;
    /// Every element created while the run lasts: only these may be freed by it.
    const kernel::CreationWatch* createdDuring = nullptr;
    /// Instructions the run may execute (0: no bound) and those executed so far: the hook counts the script's own
    /// instructions, and the work it makes the program do (memory it takes, elements it creates, long library
    /// loops) is charged as instructions too (ScriptLimits.h).
    std::uint64_t instructionBudget = 0;
    std::uint64_t instructionsRun = 0;
    /// Set while a finalizer (`__gc`) runs, with the instructions it has taken: it runs on a budget of its own.
    bool inFinalizer = false;
    std::uint64_t finalizerInstructions = 0;
    /// Set while the state closes: the finalizers still due share one budget, and those beyond it do not run.
    bool closing = false;
    std::uint64_t closingInstructions = 0;
    /// The memory charged for the elements in `created` (part of memoryUsed): counted again from those still alive
    /// when the allowance runs short.
    std::size_t elementBytes = 0;
    /// Set when the run is being stopped (cancel, budget, memory): every protected call then passes the error
    /// on, so `pcall` cannot keep a stopped script going.
    ScriptStatus abortStatus = ss_OK;
    std::string abortText;
    /// The handle of the element the script returned: the caller receives it, so the end of the run keeps it.
    std::int32_t resultHandle = 0;
    /// The absolute folder require may load from (no trailing "/"); empty: require is refused.
    std::string requireRoot;
    /// Modules whose chunk is running, by path: requiring one of them again is a cycle.
    std::unordered_set<std::string> loading;
    /// Handles of the elements this run created with `create`.
    std::unordered_set<std::int32_t> created;
    /// Handle of an element the script handed to other elements (property, method argument) -> their handles.
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> handedOut;
    /// Where the last runtime error was raised: the chunk name and short source of the innermost script frame.
    std::string errorSource;
    std::string errorShortSource;
    int errorLine = 0;
};

RunContext& Context(lua_State* state);

/// Raises a Lua error with the text (the message handler adds where it happened).
[[noreturn]] void Raise(lua_State* state, const std::string& message);

/// Wraps a C function: a C++ exception it raises becomes a Lua error with the exception as the user is told it
/// (kernel::SayError: a lower layer's English detail goes to the protocol, not into the script's error).
template <int (*Function)(lua_State*)> int Guarded(lua_State* state)
{
    try
    {
        return Function(state);
    }
    catch (const std::bad_alloc&)
    {
        lua_pushliteral(state, "nedostatek paměti");
    }
    catch (const std::exception& error)
    {
        const std::string said = kernel::SayError(error);
        lua_pushlstring(state, said.data(), said.size());
    }
    return lua_error(state);
}

} // namespace zarvo::detail
