#pragma once

#include <string>
#include <string_view>

/**
 * What the script language needs from the program around it: the way script errors reach the user and the texts
 * that script paths carry in place of folders. Scripts see the Kernel's `World` as their `World`.
 *
 * Script errors go to the world's error path (TWorld::ReportError, "World Level Error :"), or without a world to
 * the application's exception handler (an error box by default); a receiver installed with SetScriptErrorHandler
 * takes them instead. Errors are always shown on the main thread: a script run on another thread (scripts started
 * in the background) has its report posted to the main thread, which shows it when it next handles its messages.
 */
namespace zarvo {

/// Receives the full text of each script error (file, line and message); always called on the main thread.
using ScriptErrorHandler = void (*)(const std::string& message);

/// Installs the receiver of script errors and answers the previous one; null restores the world's error path.
/// Main thread, before scripts run on other threads.
ScriptErrorHandler SetScriptErrorHandler(ScriptErrorHandler handler);

/// Hands a script error to the receiver: at once on the main thread, posted to the main thread from any other.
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
