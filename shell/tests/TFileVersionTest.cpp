/*
 * Feeds hand-built version sections to the version reader and checks its answers for good, damaged
 * and absent data. Section lays out the bytes, Read puts them into an ELF file in the fixture's
 * folder and hands that file's name to a new reader, and the tests then query its properties and
 * error text. The sizes passed to Section are written as given, which is how records that are too
 * short, too long or absent come about. The last test reads plug-in libraries from a folder named
 * by the build instead.
 */
#include "shell/TFileVersion.h"

#include "kernel/KernelPackage.h"
#include "shell/ShellPackage.h"
#include "testsupport/ElfWithSection.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace file_version_tests {

namespace {

// Each version word holds two 16-bit numbers, high half first: 0x00020007 is read back as major 2
// and minor 7, 0x00030009 as release 3 and build 9. The mask 0x3F and the flags 2 follow, and the
// five words not listed are zero.
constexpr std::uint32_t kFixed[13] = {0xFEEF04BD, 0x10000, 0x00020007, 0x00030009, 0x00020007, 0x00030009, 0x3F, 0x2};

/// A version section's bytes with its parts' sizes as given.
std::vector<std::uint8_t> Section(std::uint32_t fixedSize, std::uint32_t translationSize,
                                  const std::vector<std::pair<std::string, std::string>>& strings)
{
    std::vector<std::uint8_t> bytes = {'Q', 'V', 'E', 'R', 'S', 'I', 'O', 'N'};
    const auto word = [&bytes](std::uint32_t value) {
        // Least significant byte first, whatever the host's byte order: 52 becomes the hex bytes
        // 34 00 00 00.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    word(fixedSize);
    // The declared size also decides how many words follow: 48 leaves out the last word, 56 adds a
    // fourteenth that is zero. The index check keeps the read inside kFixed.
    for (std::uint32_t i = 0; i < fixedSize / 4; ++i)
        word(i < 13 ? kFixed[i] : 0);
    word(translationSize);
    // The language sits in the low half and 1250 in the high half. With a size of 0 no word is
    // written and the strings follow the size directly.
    if (translationSize >= 4)
        word(0x0405 | 1250u << 16);
    for (const auto& [name, value] : strings)
    {
        bytes.insert(bytes.end(), name.begin(), name.end());
        bytes.push_back(0);
        bytes.insert(bytes.end(), value.begin(), value.end());
        bytes.push_back(0);
    }
    return bytes;
}

// The fixture bears the name of the class under test, so inside this namespace the reader itself
// has to be written ::TFileVersion.
class TFileVersion : public ::testing::Test
{
protected:
    TFileVersion()
    {
        Kernel_Initialize();
        Shell_Initialize();
    }

    kernel::ElementPtr<::TFileVersion> Read(const std::vector<std::uint8_t>& section)
    {
        const std::string path = folder.Path() + "program";
        testsupport::WriteElfWithSection(path, platform::kVersionSectionName, section);
        auto version = kernel::MakeElement<::TFileVersion>();
        version->SetFileName(path);
        return version;
    }

    testsupport::TempFolder folder;
};

TEST_F(TFileVersion, ReadsVersionFlagsLanguageAndStringValues)
{
    auto version = Read(Section(52, 4, {{"ProductName", "Quorda"}, {"CompanyName", ""}}));
    EXPECT_EQ(version->GetError(), "");
    EXPECT_EQ(version->GetPropertyStringByName("MajorVersion"), "2");
    EXPECT_EQ(version->GetMinorVersion(), 7);
    EXPECT_EQ(version->GetRelease(), 3);
    EXPECT_EQ(version->GetBuild(), 9);
    EXPECT_EQ(version->GetFileFlags(), 2);
    EXPECT_EQ(version->GetFileFlagsMask(), 0x3F);
    EXPECT_EQ(version->GetLanguage(), "Czech");
    EXPECT_EQ(version->GetPropertyStringByName("ProductName"), "Quorda");
    EXPECT_EQ(version->GetCompanyName(), "No CompanyName") << "a value present but empty";
    EXPECT_EQ(version->GetLegalCopyright(), "") << "a value that is not there";
}

TEST_F(TFileVersion, EveryFailureLeavesItsTextAndZeroValues)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> section;
        const char* error;
    };
    std::vector<std::uint8_t> damaged = Section(52, 4, {});
    // Ten bytes keep the eight-letter marker and only two of the four bytes of the first size.
    damaged.resize(10);
    const std::vector<Case> cases = {
        {"fixed record too short", Section(48, 4, {{"ProductName", "Quorda"}}), "Bad size of FixedInfo"},
        {"fixed record too long", Section(56, 4, {{"ProductName", "Quorda"}}), "Bad size of FixedInfo"},
        {"no fixed record", Section(0, 4, {{"ProductName", "Quorda"}}), "No FixedInfo"},
        {"no translation", Section(52, 0, {{"ProductName", "Quorda"}}), "No Language Info"},
        {"cut-off section", damaged, "No FileVersionInfo"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto version = Read(c.section);
        EXPECT_EQ(version->GetError(), c.error);
        EXPECT_EQ(version->GetMajorVersion(), 0);
        EXPECT_EQ(version->GetFileFlagsMask(), 0);
        EXPECT_EQ(version->GetLanguage(), "");
        EXPECT_EQ(version->GetProductName(), "");
    }

    auto fresh = kernel::MakeElement<::TFileVersion>();
    EXPECT_EQ(fresh->GetError(), "Empty FileName");
    testsupport::WriteBytes(folder.Path() + "notes.txt", "no program");
    for (const std::string& path : {folder.Path() + "notes.txt", folder.Path() + "missing"})
    {
        // One element takes both names in turn, so its error has to follow the latest file: "Empty
        // FileName" must give way to the new text.
        fresh->SetFileName(path);
        EXPECT_EQ(fresh->GetError(), "InfoSize=0");
        EXPECT_EQ(fresh->GetMajorVersion(), 0);
        EXPECT_EQ(fresh->GetProductName(), "");
    }
}

TEST_F(TFileVersion, ABuiltPlugInCarriesItsDescription)
{
    auto version = kernel::MakeElement<::TFileVersion>();
    version->SetFileName(std::string(QUORDA_TEST_PLUGIN_DIR) + "/probe_plugin.so");
    EXPECT_EQ(version->GetError(), "");
    EXPECT_EQ(version->GetFileDescription(), "Zkušební modul");
    EXPECT_EQ(version->GetOriginalFilename(), "probe_plugin.so");
    EXPECT_EQ(version->GetProductName(), "Quorda");

    version->SetFileName(std::string(QUORDA_TEST_PLUGIN_DIR) + "/noentry_plugin.so");
    EXPECT_EQ(version->GetError(), "InfoSize=0") << "a library built without version data";
}

} // namespace

} // namespace file_version_tests
