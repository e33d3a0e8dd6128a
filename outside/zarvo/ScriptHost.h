#pragma once

#include <string>
#include <string_view>

class TElement;

/**
 * What the script language needs from the program around it: the world element scripts see as `World`, the way
 * script errors reach the user, and the texts that script paths carry in place of folders.
 *
 * The program's world installs itself here when it starts (SetWorldElement) and re-points the error path to its
 * own error handler (SetScriptErrorHandler); until then errors show as platform error boxes. Main thread.
 */
namespace zarvo {

/// The element scripts reach as `World`; kept as a checked handle, so a freed world reads as none.
void SetWorldElement(TElement* world);
TElement* GetWorldElement();

/// Receives the full text of each script error (file, line and message).
using ScriptErrorHandler = void (*)(const std::string& message);

/// Installs the receiver of script errors and answers the previous one; null restores the platform error box.
ScriptErrorHandler SetScriptErrorHandler(ScriptErrorHandler handler);

/// Hands a script error to the installed receiver.
void ReportScriptError(const std::string& message);

/// The text that replaces "$USR" in script paths: the user's folder name, "USR" until the program sets it.
void SetUserFolderText(const std::string& text);
std::string GetUserFolderText();

/// The script folder that replaces "$SCRIPT": the main tool's `Options.ScriptDirectory`, read by property
/// name; empty when there is no main tool or it has no such option.
std::string ScriptDirectory();

/**
 * A script path as stored (Windows separators allowed) made into the path of a file: every "$SCRIPT" and "$USR",
 * in any letter case, replaced by the script folder and the user text, then made absolute against the root
 * directory (kernel::GetAbsolutePath). The empty name stays empty.
 */
std::string ExpandScriptPath(std::string_view name);

} // namespace zarvo
