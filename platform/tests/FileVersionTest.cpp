/*
 * Checks how version data is read from a section of an ELF program. The tests encode a good
 * section, write it into small ELF files, whole or damaged in one way at a time, and compare what
 * the reader returns. What matters throughout is the status: data found, no such section, or a
 * section that is there but cannot be read.
 */
#include "platform/FileVersion.h"

#include "testsupport/ElfWithSection.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using platform::FileVersionData;
using Status = FileVersionData::Status;

// Eight values are given and the remaining five words are zero by initialisation.
constexpr std::uint32_t kFixed[13] = {0xFEEF04BD, 0x10000, 0x00010002, 0x00030004, 0x00010002, 0x00030004, 0x3F, 0x2};

// The strings include an empty value and one with accented letters, so both a missing text and a
// wrong encoding would show.
std::vector<std::uint8_t> GoodSection()
{
    return platform::EncodeVersionSection(kFixed, 0x0405, 1250,
                                          {{"ProductName", "Quorda"}, {"CompanyName", ""}, {"Popis", "Žluťoučký"}});
}

class FileVersion : public ::testing::Test
{
protected:
    std::string Path(const std::string& name) const { return folder.Path() + name; }

    testsupport::TempFolder folder;
};

TEST_F(FileVersion, ReadsTheFixedRecordTheTranslationAndTheStrings)
{
    testsupport::WriteElfWithSection(Path("program"), platform::kVersionSectionName, GoodSection());
    const FileVersionData data = platform::ReadFileVersion(Path("program"));
    ASSERT_EQ(data.status, Status::Found);
    EXPECT_EQ(data.fixedRecord.size(), platform::kFixedVersionRecordSize);
    EXPECT_EQ(data.FixedWord(2), 0x00010002u);
    EXPECT_EQ(data.FixedWord(7), 0x2u);
    // The record has words 0 to 12, so 13 is the first index outside it.
    EXPECT_EQ(data.FixedWord(13), 0u) << "a word past the record reads 0";
    // Two 16-bit numbers, low byte first: 0x0405 gives 05 04, and 1250, which is 0x04E2, gives E2
    // 04.
    EXPECT_EQ(data.translations, (std::vector<std::uint8_t>{0x05, 0x04, 0xE2, 0x04}));
    EXPECT_EQ(data.strings.at("ProductName"), "Quorda");
    EXPECT_EQ(data.strings.at("CompanyName"), "");
    EXPECT_EQ(data.strings.at("Popis"), "Žluťoučký");
}

TEST_F(FileVersion, FilesWithoutVersionDataAndDamagedSectionsAreToldApart)
{
    std::vector<std::uint8_t> badMagic = GoodSection();
    badMagic[0] = 'X';
    std::vector<std::uint8_t> fixedTooLong = GoodSection();
    fixedTooLong[8] = 0xFF; // the fixed record claims more bytes than the section holds
    testsupport::WriteBytes(Path("text"), "not a program");
    testsupport::WriteElfWithSection(Path("nosection"), "", {});
    // The contents are good and only the section name differs, so the name decides whether there
    // is version data at all.
    testsupport::WriteElfWithSection(Path("other"), ".data", GoodSection());
    testsupport::WriteElfWithSection(Path("magic"), platform::kVersionSectionName, badMagic);
    testsupport::WriteElfWithSection(Path("fixed"), platform::kVersionSectionName, fixedTooLong);
    // The section bytes are good here too; the extra number alone, far larger than the little
    // file, makes these two unreadable.
    testsupport::WriteElfWithSection(Path("beyond"), platform::kVersionSectionName, GoodSection(), 100'000);
    testsupport::WriteElfWithSection(Path("huge"), platform::kVersionSectionName, GoodSection(), 1ull << 40);
    struct Case
    {
        const char* file;
        Status status;
    };
    for (const Case& c : {Case{"missing", Status::NoSection}, Case{"text", Status::NoSection},
                          Case{"nosection", Status::NoSection}, Case{"other", Status::NoSection},
                          Case{"magic", Status::Unreadable}, Case{"fixed", Status::Unreadable},
                          Case{"beyond", Status::Unreadable}, Case{"huge", Status::Unreadable}})
    {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(platform::ReadFileVersion(Path(c.file)).status, c.status);
    }
}

TEST_F(FileVersion, EveryCutOffCopyIsReadWithoutFault)
{
    testsupport::WriteElfWithSection(Path("program"), platform::kVersionSectionName, GoodSection());
    std::ifstream in(Path("program"), std::ios::binary);
    // Read into memory once, since each pass writes a shorter prefix of it to another file.
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last section header ends with fields the reader does not need, after its offset and size.
    const std::size_t lastNeededByte = whole.size() - 64 + 0x28;
    for (std::size_t length = 0; length < whole.size(); ++length)
    {
        testsupport::WriteBytes(Path("cut"), whole.substr(0, length));
        // Compares both ways: a copy that is too short must not be Found, and one that is long
        // enough must be.
        EXPECT_EQ(platform::ReadFileVersion(Path("cut")).status == Status::Found, length >= lastNeededByte) << length;
    }
}

} // namespace
