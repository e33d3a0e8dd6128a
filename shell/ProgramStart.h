#pragma once

#include <memory>
#include <string>
#include <vector>

class TOldMainTool;

namespace platform {
class Notifier;
}

/**
 * The program block of Quorda. The packages have registered their classes before it runs.
 */
namespace shell {

/// The arguments made absolute against the folder the user started the program in.
std::vector<std::string> AbsoluteArguments(int argc, char** argv, const std::string& startFolder);

/**
 * Starts the info panel as a splash: "mevrapanel" of the program's folder with the program's path, not awaited;
 * a failure to start it is ignored.
 */
void StartSplash();

/**
 * Creates the main tool (a TMainTool in the program's world) with the arguments and runs its start; says
 * "neni form" when no main window came of it. Answers the main tool; the world owns it.
 */
TOldMainTool* StartMainTool(const std::vector<std::string>& arguments);

/**
 * The program's start once the Qt platform's services are in place: the program's own notifier (its questions in
 * its confirmation dialogs), the program's folder as the current one, the splash, what killed saves left behind,
 * the title and the hint pause, and the main tool's start. Answers the main tool, or null when the program's folder
 * cannot be entered (said on standard error); `replaced` receives the notifier the program's took the place of.
 */
TOldMainTool* StartProgram(const std::vector<std::string>& arguments, std::unique_ptr<platform::Notifier>& replaced);

/**
 * The whole program: the arguments made absolute, the program's folder as the current one, the splash, the Qt
 * application with the Qt platform's services, the program's start (StartProgram) and the message loop. Answers the exit
 * status.
 */
int RunProgram(int argc, char** argv);

} // namespace shell
