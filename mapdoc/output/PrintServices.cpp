/*
 * Keeps one set of shell services for the whole process, and reads or writes the print option and
 * opens help through it. The set is looked up at each call, so a newly installed one takes effect
 * at once.
 */
#include "mapdoc/output/PrintServices.h"

#include "kernel/TRealIniFile.h"

#include <exception>
#include <utility>

namespace mapdoc {

namespace {

constexpr const char* kPrintSection = "PRINT";
constexpr const char* kRasterizeLinesKey = "RasterizeLinesByMevra";

PrintServices& Installed()
{
    static PrintServices services;
    return services;
}

std::string FileFrom(const std::function<std::string()>& source)
{
    // Calling an empty std::function would throw, so the test comes first.
    return source ? source() : kernel::GetModulIniFile();
}

} // namespace

PrintServices InstallPrintServices(PrintServices services)
{
    // The whole set is replaced, not merged: a member left empty goes back to its default.
    return std::exchange(Installed(), std::move(services));
}

bool ReadRasterizeLines()
{
    const TRealIniFile ini(FileFrom(Installed().optionsFileToRead));
    return ini.ReadBool(kPrintSection, kRasterizeLinesKey, false);
}

void WriteRasterizeLines(bool value)
{
    TRealIniFile ini(FileFrom(Installed().optionsFileToWrite));
    try
    {
        ini.WriteBool(kPrintSection, kRasterizeLinesKey, value);
    }
    catch (const std::exception&)
    {
        // The setting holds for this dialog all the same; a read-only options file only loses it for the next.
    }
}

bool OpenHelpTopic(const std::string& topic)
{
    const auto& jump = Installed().helpJump;
    return jump && jump(topic);
}

} // namespace mapdoc
