// The programs carry their version data: readelf, an independent reader, finds in the version section of the
// built programs the very strings the program's own reader reports. Its string dump shows ASCII faithfully but
// drops bytes of other UTF-8 letters, so the Czech description is found in its hex dump instead.
#include "QuordaVersion.h"
#include "kernel/KernelPackage.h"
#include "shell/ShellPackage.h"
#include "shell/TFileVersion.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

namespace {

/// What readelf prints with these options for the version section of the file.
std::string Readelf(const std::string& options, const std::string& file)
{
    const std::string command = "readelf " + options + " '" + file + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string output;
    std::array<char, 4096> buffer{};
    while (pipe && std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get()))
        output += buffer.data();
    return output;
}

/// The section's bytes from readelf's hex dump: lines of an address, up to four groups of hex digits and text.
std::string HexDumpBytes(const std::string& dump)
{
    std::string bytes;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        std::string address;
        if (!(words >> address) || address.rfind("0x", 0) != 0)
            continue;
        for (int group = 0; group < 4; ++group)
        {
            std::string hex;
            if (!(words >> hex) || hex.size() % 2 != 0 || hex.find_first_not_of("0123456789abcdef") != std::string::npos)
                break;
            for (std::size_t at = 0; at < hex.size(); at += 2)
                bytes += static_cast<char>(std::stoi(hex.substr(at, 2), nullptr, 16));
        }
    }
    return bytes;
}

TEST(ProgramVersion, ReadelfShowsTheStringsTheVersionReaderReports)
{
    Kernel_Initialize();
    Shell_Initialize();
    for (const std::string& program : {std::string(QUORDA_PROGRAM_FILE), std::string(QUORDA_PANEL_FILE)})
    {
        SCOPED_TRACE(program);
        auto version = kernel::MakeElement<TFileVersion>();
        version->SetFileName(program);
        ASSERT_EQ(version->GetError(), "");
        EXPECT_EQ(version->GetMajorVersion(), quorda::kVersionMajor);
        EXPECT_EQ(version->GetMinorVersion(), quorda::kVersionMinor);
        EXPECT_EQ(version->GetRelease(), quorda::kVersionPatch);
        EXPECT_EQ(version->GetProductVersion(), quorda::kVersionText);
        EXPECT_EQ(version->GetLanguage(), "Czech");
        const std::string strings = Readelf("--string-dump=.quorda_version", program);
        for (const std::string& value : {version->GetFileVersion(), version->GetInternalName(),
                                         version->GetOriginalFilename(), version->GetProductName(),
                                         version->GetProductVersion()})
        {
            EXPECT_NE(strings.find("]  " + value + "\n"), std::string::npos) << value << " in\n" << strings;
        }
        const std::string bytes = HexDumpBytes(Readelf("--hex-dump=.quorda_version", program));
        EXPECT_NE(bytes.find(std::string("FileDescription\0", 16) + version->GetFileDescription() + '\0'),
                  std::string::npos);
        EXPECT_NE(version->GetFileDescription().find("Quorda – "), std::string::npos);
    }
}

} // namespace
