#pragma once

#include <functional>
#include <string>

namespace mapdoc {

/**
 * What the print and scale dialogs use of the shell, which lies above the map document: where the options file is
 * read and written, and the help jump. The shell installs them at start (InstallPrintServices); without them the
 * options file is the program's own ini file (kernel::GetModulIniFile) both ways and help opens nothing.
 */
struct PrintServices
{
    std::function<std::string()> optionsFileToRead;
    std::function<std::string()> optionsFileToWrite;
    /// Opens a help topic; false when there is none.
    std::function<bool(const std::string& topic)> helpJump;
};

/// Installs the services and gives the previous ones back (so a test can put them back).
PrintServices InstallPrintServices(PrintServices services);

/// "RasterizeLinesByMevra" of the options file's section "PRINT"; false when missing.
bool ReadRasterizeLines();
/// Writes "RasterizeLinesByMevra"; a file that cannot be written is left as it is.
void WriteRasterizeLines(bool value);
/// Opens the help topic through the installed help jump; false without one.
bool OpenHelpTopic(const std::string& topic);

} // namespace mapdoc
