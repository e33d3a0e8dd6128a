#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TElement;

namespace zarvo {

/// The memory one script run may take for its own values, the data it copies into elements (texts, method
/// arguments, printed lines) and the elements it creates, by their size. A script that needs more stops with a
/// memory error instead of taking the program's memory.
inline constexpr std::size_t kScriptMemoryLimit = std::size_t(1) << 30;

/// How deeply scripts may run scripts (a script that runs itself would otherwise exhaust the stack); fewer
/// levels when the runs below have taken much of the stack.
inline constexpr int kMaxScriptNesting = 32;

/// Ways a run ends; TCommandLine publishes the number as its `Error`.
enum ScriptStatus : std::int32_t
{
    ss_OK = 0,        ///< the run ended normally
    ss_NoFile = 1,    ///< the script file could not be found or read
    ss_Syntax = 2,    ///< the text does not compile
    ss_Runtime = 3,   ///< the script raised an error while it ran
    ss_Memory = 4,    ///< the script exceeded its memory allowance
    ss_Nesting = 5,   ///< scripts ran scripts too deeply (kMaxScriptNesting)
    ss_Cancelled = 6, ///< the run was stopped: a cancel request, its instruction budget or a runaway pattern search
};

/// The instructions a run started without anyone watching (start-up, model and batch scripts) may execute: about a
/// minute of work; such a script that loops forever ends with an error instead of hanging the program. The work
/// the script makes the library do counts too: memory it takes, elements it creates and long library loops are
/// charged as instructions (ScriptLimits.h).
inline constexpr std::uint64_t kUnattendedInstructionBudget = 5'000'000'000;

/// The steps one pattern search (string.find, match, gmatch, gsub) may take; a pattern that backtracks beyond it
/// stops the run.
inline constexpr std::uint64_t kPatternStepBudget = 50'000'000;

/// The largest script file read: scripts are text written by people, anything bigger is no script.
inline constexpr std::size_t kMaxScriptFileSize = std::size_t(16) << 20;

/// Reads a script file whole (a UTF-8 byte-order mark is dropped). False, with the user's message in `error`
/// ("Nelze nalézt soubor <path>" for a missing file), when it cannot.
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error);

/** What to run: the text, where it came from and what the script sees as `Input`. */
struct ScriptRequest
{
    std::string text;
    /// The file the text was read from; empty for a line given directly.
    std::string fileName;
    /// A line given directly is first tried as an expression whose value becomes the result.
    bool expression = false;
    /// What the script sees as `Input` (null: nil). Held as a checked handle during the run.
    TElement* input = nullptr;
    /// The command line running the script (null: none); the script may not free or move it.
    TElement* caller = nullptr;
    /// Instructions the run may execute before it is stopped; 0 for no bound (runs a user watches and can cancel).
    std::uint64_t instructionBudget = kUnattendedInstructionBudget;
    /// The memory the run may take (see kScriptMemoryLimit).
    std::size_t memoryLimit = kScriptMemoryLimit;
};

/** How a run ended. */
struct ScriptOutcome
{
    ScriptStatus status = ss_OK;
    /// The first value the script returned, as text: an element as its handle ("0" when it was freed meanwhile),
    /// Booleans "True"/"False", reals as the kernel writes them, nil and values without a text form as "".
    std::string result;
    /// For a failed run the full message for the user: "Chyba ve skriptu <file>, řádek <n>: <text>".
    std::string message;
    /// The script line the error was raised on; 0 when unknown.
    int line = 0;
};

/**
 * Runs a script of the script language synchronously, in a Lua state of its own that is closed before the call
 * returns. The state has only the base library (without dofile, loadfile and binary chunks), string (without
 * dump), table, math and utf8, and the system's own functions: `create`, `free`, `element`, `print`, a `require`
 * limited to script files inside the script folder, and the globals `World` (the Kernel's world, nil without
 * one), `MainTool`, `ScriptSender` and `Input`. Elements are reached through checked handles and their published
 * properties by name (see ScriptElements.h). Nothing the script does can unwind past this call: errors of the
 * script, of the elements it uses and of memory all end in the outcome.
 *
 * What a run may do to elements: it frees only elements created while it runs, and one of them only when nothing
 * outside the freed part still lists it; freeing an entity first lets go (without freeing) of every child that
 * rule keeps. `World`, the main tool, the running command lines and the class registry with its entries can be
 * neither freed, moved nor made a child of another element by a script, though their published properties stay
 * writable; registry entries are not reached by handle number. Elements the script created with `create` that
 * nothing holds when the run ends (no owner, no element it handed them to, not its result) are freed then.
 *
 * A run stops with ss_Cancelled ("skript přerušen …") when the program's cancel request is set
 * (platform/CancelRequest.h), when it has executed its instruction budget, when one pattern search takes more
 * than kPatternStepBudget steps, or when a finalizer (`__gc`) runs beyond its own small budget; what the script
 * changed until then stays changed. Finalizers still due when the run ends run under one budget for all and are
 * dropped beyond it, so the call always returns.
 *
 * Runs nest (a script may run another through a command line) up to kMaxScriptNesting; each nesting level is a
 * fresh state. Runs on one thread at a time per element model, like everything that touches elements.
 */
ScriptOutcome RunScript(const ScriptRequest& request);

/**
 * Makes an element that a tool created for the script running on this thread the script's own, as if the script
 * had made it with `create`: the end of the run frees it when nothing holds it then. Without a run on this thread
 * nothing happens and the caller keeps the element.
 */
void AdoptIntoRunningScript(TElement* element);

} // namespace zarvo
