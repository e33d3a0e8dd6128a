#pragma once

#include <string>
#include <vector>

class TOldMainTool;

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
 * The whole program: the arguments made absolute, the program's folder as the current one, the splash, the Qt
 * application ("Ryx", hints shown for a minute), the main tool's start and the message loop. Answers the exit
 * status.
 */
int RunProgram(int argc, char** argv);

} // namespace shell
