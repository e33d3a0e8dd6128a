#pragma once

#include <string>

/**
 * The help: a folder of HTML pages installed with the program, not a compiled help file. The application's help
 * file (ApplicHelpFile, for example "Ryx.chm", relative names beside the program file) stands for the folder of
 * that name without its extension ("Ryx/"); a topic is the page "<topic>.html" in it, and a reference
 * "file.chm::/page.htm" names "file/page.htm".
 */

/// The page a help context names; empty without a help file (or for a reference without a page).
std::string HelpPagePath(const std::string& context);

/**
 * Opens the page of a help context with the desktop's handler (platform::OpenInDesktop, an argument vector) and
 * answers whether it did; a missing page opens nothing and answers false.
 */
bool HelpJump(const std::string& context, const std::string& handler = "xdg-open");
