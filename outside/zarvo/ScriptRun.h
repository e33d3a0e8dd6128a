#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TElement;

namespace zarvo {

/// The memory one script run may take for its own values (elements it creates are not counted). A script that
/// needs more stops with a memory error instead of taking the program's memory.
inline constexpr std::size_t kScriptMemoryLimit = std::size_t(1) << 30;

/// How deeply scripts may run scripts (a script that runs itself would otherwise exhaust the stack); fewer
/// levels when the runs below have taken much of the stack.
inline constexpr int kMaxScriptNesting = 32;

/// Ways a run ends; TCommandLine publishes the number as its `Error`.
enum ScriptStatus : std::int32_t
{
    ss_OK = 0,      ///< the run ended normally
    ss_NoFile = 1,  ///< the script file could not be found or read
    ss_Syntax = 2,  ///< the text does not compile
    ss_Runtime = 3, ///< the script raised an error while it ran
    ss_Memory = 4,  ///< the script exceeded its memory allowance
    ss_Nesting = 5, ///< scripts ran scripts too deeply (kMaxScriptNesting)
};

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
 * Runs nest (a script may run another through a command line) up to kMaxScriptNesting; each nesting level is a
 * fresh state. Runs on one thread at a time per element model, like everything that touches elements.
 */
ScriptOutcome RunScript(const ScriptRequest& request);

} // namespace zarvo
