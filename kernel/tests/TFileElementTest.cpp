/*
 * Exercises elements that stand for a file by name, mostly against real files in a temporary
 * folder. A file element works on two levels: its name parts are computed from the text, while
 * size, date and attributes come from a record that is filled from the disk when ReadInfo is set
 * to true. Writes of attributes, date or name go to the disk and update that record, so tests
 * often read back through a second element or straight from the file system. The last tests cover
 * the path of a file model and an entity that loads its file as soon as the name is set.
 */
#include "FileTreeSupport.h"

#include "kernel/DateTimeText.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TFileBasedEntity.h"
#include "kernel/TFileElement.h"
#include "kernel/TFileModel.h"
#include "platform/FileSystem.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

using kernel::MakeElement;
using testsupport::TempFolder;
using testsupport::WriteBytes;

namespace {

namespace fs = std::filesystem;

// Asks the disk rather than the element, so that an attribute write is proved on the file itself
// and not just in the record.
bool OwnerMayWrite(const std::string& path)
{
    return (fs::status(path).permissions() & fs::perms::owner_write) != fs::perms::none;
}

} // namespace

TEST(TFileElement, NamePartsOfStoredAndLinuxNames)
{
    struct Row
    {
        const char* fileName;
        const char* name;
        const char* upperName;
        const char* ext;
        const char* upperExt;
        const char* path;
    };
    // Both separator styles end the folder part, and so does a drive colon: "C:readme.1st" splits
    // into "C:" and "readme.1st". A name without a folder gives "/". The extension starts after
    // the last dot of the name, so "a.tar.gz" gives "gz" and the dot in "/data.d/notes" gives
    // none.
    const Row rows[] = {
        {"C:\\a\\b.txt", "b.txt", "B.TXT", "txt", "TXT", "C:\\a\\"},
        {"/data/lhp/čaj.tar.gz", "čaj.tar.gz", "ČAJ.TAR.GZ", "gz", "GZ", "/data/lhp/"},
        {"Makefile", "Makefile", "MAKEFILE", "", "", "/"},
        {"C:readme.1st", "readme.1st", "README.1ST", "1st", "1ST", "C:"},
        {"/data.d/notes", "notes", "NOTES", "", "", "/data.d/"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.fileName);
        auto file = MakeElement<TFileElement>();
        file->SetFileName(row.fileName);
        EXPECT_EQ(file->GetName(), row.name);
        EXPECT_EQ(file->GetUpperName(), row.upperName);
        EXPECT_EQ(file->GetFileExt(), row.ext);
        EXPECT_EQ(file->GetUpperExt(), row.upperExt);
        EXPECT_EQ(file->GetFilePath(), row.path);
    }
}

TEST(TFileElement, WritingFileExtReplacesTheExtension)
{
    struct Row
    {
        const char* fileName;
        const char* extension;
        const char* result;
    };
    // The extension may come with or without its dot. An empty one still leaves the dot, turning
    // "b.txt" into "b.", and a name without an extension gets one appended even if its folder
    // contains a dot.
    const Row rows[] = {
        {"C:\\a\\b.txt", ".dat", "C:\\a\\b.dat"}, {"C:\\a\\b.txt", "dat", "C:\\a\\b.dat"},
        {"C:\\a\\b.txt", "", "C:\\a\\b."},        {"/x.d/Makefile", "mk", "/x.d/Makefile.mk"},
        {"/x/a.tar.gz", "bz2", "/x/a.tar.bz2"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.fileName) + " + " + row.extension);
        auto file = MakeElement<TFileElement>();
        file->SetFileName(row.fileName);
        file->SetFileExt(row.extension);
        EXPECT_EQ(file->GetFileName(), row.result);
    }
}

TEST(TFileElement, RecordIsEmptyUntilReadInfoFillsItFromTheDisk)
{
    TempFolder temp;
    const std::string path = temp / "plocha.txt";
    WriteBytes(path, "12345");
    // A fixed local time is put on the file, so that the date text below can be compared exactly.
    const auto stamp = platform::FromLocalDateTime({2021, 6, 15, 9, 5, 7, 0});
    ASSERT_TRUE(stamp);
    ASSERT_FALSE(platform::SetFileModified(path, *stamp));

    auto file = MakeElement<TFileElement>();
    file->SetFileName(path);
    // Exists asks the disk at once, while size, time and attributes stay at zero until the record
    // is read.
    EXPECT_TRUE(file->GetExists());
    EXPECT_EQ(file->GetFileSize(), 0);
    EXPECT_EQ(file->GetFileTime(), 0.0);
    EXPECT_FALSE(file->GetAttrArchive());

    // Writing False triggers no read; the record stays empty.
    file->SetReadInfo(false);
    EXPECT_EQ(file->GetFileSize(), 0);

    file->SetReadInfo(true);
    EXPECT_EQ(file->GetFileSize(), 5);
    EXPECT_EQ(file->GetFileTimeString(), "15.6.2021 9:05:07");
    EXPECT_TRUE(file->GetAttrArchive());
    EXPECT_FALSE(file->GetAttrDirectory());
    EXPECT_FALSE(file->GetAttrHidden());
    EXPECT_EQ(file->GetEntryName(), "plocha.txt");

    // Writing the name later keeps the record of the old entry.
    file->SetFileName(temp / "other.txt");
    EXPECT_EQ(file->GetFileSize(), 5);
    EXPECT_FALSE(file->GetExists());
}

TEST(TFileElement, ExistsOnlyForFilesAndReadInfoOfMissingFileChangesNothing)
{
    TempFolder temp;
    fs::create_directories(temp / "slozka");
    auto file = MakeElement<TFileElement>();
    file->SetFileName(temp / "slozka");
    // A folder does not count as an existing file, yet ReadInfo still reads its record.
    EXPECT_FALSE(file->GetExists());
    file->SetReadInfo(true);
    EXPECT_TRUE(file->GetAttrDirectory());

    file->SetFileName(temp / "missing.txt");
    file->SetReadInfo(true);
    // The failed read keeps the record of "slozka", so the attributes now describe an entry other
    // than the one FileName points at. Check Exists before relying on them.
    EXPECT_TRUE(file->GetAttrDirectory());
    EXPECT_EQ(file->GetEntryName(), "slozka");
}

TEST(TFileElement, StoredBackslashNamesReachTheFile)
{
    TempFolder temp;
    WriteBytes(temp / "Data.TXT", "abc");
    auto file = MakeElement<TFileElement>();
    // The name differs from the file in its separators and in case. Lookup bridges both, and the
    // entry name then shows the spelling found on the disk, "Data.TXT".
    file->SetFileName(probes::Backslashed(temp / "data.txt"));
    EXPECT_TRUE(file->GetExists());
    file->SetReadInfo(true);
    EXPECT_EQ(file->GetFileSize(), 3);
    EXPECT_EQ(file->GetEntryName(), "Data.TXT");
}

TEST(TFileElement, AttributeWritesChangeTheDiskAndTheRecord)
{
    TempFolder temp;
    const std::string path = temp / "a.txt";
    WriteBytes(path, "a");
    auto file = MakeElement<TFileElement>();
    file->SetFileName(path);
    file->SetReadInfo(true);

    file->SetAttrReadOnly(true);
    EXPECT_FALSE(OwnerMayWrite(path));
    EXPECT_TRUE(file->GetAttrReadOnly());
    EXPECT_TRUE(file->GetAttrArchive()); // the other bits stay in the record
    // A fresh read must agree with the record that the write left behind.
    file->SetReadInfo(true);
    EXPECT_TRUE(file->GetAttrReadOnly());

    file->SetAttrReadOnly(false);
    EXPECT_TRUE(OwnerMayWrite(path));
    EXPECT_FALSE(file->GetAttrReadOnly());

    // This replaces the attributes as a whole, unlike the single setters, which change one bit.
    file->SetAttributes(platform::faReadOnly | platform::faArchive);
    EXPECT_FALSE(OwnerMayWrite(path));
    EXPECT_EQ(file->GetAttributes(), platform::faReadOnly | platform::faArchive);

    // A file that is gone takes no attributes, and the record stays as it was.
    auto missing = MakeElement<TFileElement>();
    missing->SetFileName(temp / "missing.txt");
    missing->SetAttrHidden(true);
    EXPECT_EQ(missing->GetAttributes(), 0);
}

TEST(TFileElement, FileTimeWritesDateTheFile)
{
    TempFolder temp;
    const std::string path = temp / "a.txt";
    WriteBytes(path, "a");
    auto file = MakeElement<TFileElement>();
    file->SetFileName(path);

    file->SetFileTime(kernel::EncodeDateTime({2020, 5, 17, 10, 30, 0, 0}));
    EXPECT_EQ(file->GetFileTimeString(), "17.5.2020 10:30:00");
    // The second element has a record of its own, so its date can only come from the disk.
    auto check = MakeElement<TFileElement>();
    check->SetFileName(path);
    check->SetReadInfo(true);
    EXPECT_EQ(check->GetFileTimeString(), "17.5.2020 10:30:00");

    file->SetFileTimeString("1.2.2021 8:05:09");
    check->SetReadInfo(true);
    EXPECT_EQ(check->GetFileTimeString(), "1.2.2021 8:05:09");

    // Text that is no date is ignored, and the file keeps the date written before.
    file->SetFileTimeString("zítra");
    check->SetReadInfo(true);
    EXPECT_EQ(check->GetFileTimeString(), "1.2.2021 8:05:09");

    // A missing file keeps the record's date.
    auto missing = MakeElement<TFileElement>();
    missing->SetFileName(temp / "missing.txt");
    missing->SetFileTimeString("1.2.2021");
    EXPECT_EQ(missing->GetFileTime(), 0.0);
}

TEST(TFileElement, SetNameRenamesWithinTheFolderButNeverOntoAnExistingFile)
{
    TempFolder temp;
    WriteBytes(temp / "a.txt", "a");
    WriteBytes(temp / "b.txt", "b");
    auto file = MakeElement<TFileElement>();
    file->SetFileName(temp / "a.txt");

    // The target exists, so the rename is refused without an exception: the element keeps its name
    // and both files keep their contents.
    file->SetName("b.txt");
    EXPECT_EQ(file->GetFileName(), temp / "a.txt");
    EXPECT_EQ(testsupport::ReadBytes(temp / "b.txt"), "b");
    EXPECT_TRUE(platform::FileExists(temp / "a.txt"));

    // Names that are empty, stand for a folder or contain either separator are refused, since a
    // rename must stay within the folder.
    for (const char* refused : {"", ".", "..", "sub/c.txt", "sub\\c.txt"})
    {
        SCOPED_TRACE(refused);
        file->SetName(refused);
        EXPECT_EQ(file->GetFileName(), temp / "a.txt");
    }

    file->SetName("c.txt");
    EXPECT_EQ(file->GetFileName(), temp / "c.txt");
    EXPECT_EQ(file->GetName(), "c.txt");
    // The rename filled in the entry name, although ReadInfo was never set here.
    EXPECT_EQ(file->GetEntryName(), "c.txt");
    EXPECT_EQ(testsupport::ReadBytes(temp / "c.txt"), "a");
    EXPECT_FALSE(platform::FileExists(temp / "a.txt"));
}

TEST(TFileElement, StoredBackslashNameKeepsItsStyleWhenRenamed)
{
    TempFolder temp;
    WriteBytes(temp / "a.txt", "a");
    auto file = MakeElement<TFileElement>();
    file->SetFileName(probes::Backslashed(temp / "a.txt"));
    file->SetName("z.txt");
    // The disk is reached through a converted path, but the stored text keeps its backslashes, so
    // models that use that style do not change it by renaming.
    EXPECT_EQ(file->GetFileName(), probes::Backslashed(temp / "z.txt"));
    EXPECT_TRUE(platform::FileExists(temp / "z.txt"));
}

TEST(TFileElement, OnlyTheFileNameIsStored)
{
    // Reading a model back must not rename, re-date or change the permissions of files.
    auto file = MakeElement<TFileElement>();
    file->SetFileName("/x/a.txt");
    const kernel::PropertyList& properties = kernel::PropertiesOf(TFileElement::StaticClass());
    for (const char* name : {"Name", "FileExt", "FileTime", "FileTimeString", "Attributes", "AttrReadOnly",
                             "AttrHidden", "AttrSysFile", "AttrArchive"})
    {
        SCOPED_TRACE(name);
        const kernel::PropInfo* info = properties.At(properties.IndexOf(name));
        // Stops here on an unknown name, before the pointer is dereferenced below.
        ASSERT_NE(info, nullptr);
        EXPECT_FALSE(kernel::IsStoredProp(*file, *info));
    }
    EXPECT_TRUE(kernel::IsStoredProp(*file, *properties.At(properties.IndexOf("FileName"))));
}

TEST(TFileElement, PropertiesByNameReadTheRecord)
{
    TempFolder temp;
    WriteBytes(temp / "a.txt", "abcdef");
    auto file = MakeElement<TFileElement>();
    file->SetPropertyStringByName("FileName", temp / "a.txt");
    // Writing "True" as text starts the same disk read as SetReadInfo(true), so FileName has to be
    // set first.
    file->SetPropertyStringByName("ReadInfo", "True");
    EXPECT_EQ(file->GetPropertyStringByName("FileSize"), "6");
    EXPECT_EQ(file->GetPropertyStringByName("Attributes"), "32");
    EXPECT_EQ(file->GetPropertyStringByName("Exists"), "True");
    EXPECT_EQ(file->GetPropertyStringByName("UpperExt"), "TXT");
}

TEST(TFileModel, PathIsTheFolderPartOfTheFileName)
{
    struct Row
    {
        const char* fileName;
        const char* path;
        const char* newPath;
        const char* result;
    };
    // A new path gets its closing separator if it lacks one, in its own style: "D:\x" gives
    // "D:\x\b.mev" and "/data" gives "/data/b.mev". An empty path means the root, so the result is
    // "/b.mev".
    const Row rows[] = {
        {"C:\\a\\b.mev", "C:\\a\\", "D:\\x", "D:\\x\\b.mev"},
        {"/data/b.mev", "/data/", "/other/", "/other/b.mev"},
        {"b.mev", "/", "/data", "/data/b.mev"},
        {"/data/b.mev", "/data/", "", "/b.mev"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.fileName);
        auto model = MakeElement<TFilePathModel>();
        model->SetFileName(row.fileName);
        EXPECT_EQ(model->GetPath(), row.path);
        model->SetPath(row.newPath);
        EXPECT_EQ(model->GetFileName(), row.result);
    }
}

namespace {

/** Records the loads it is asked for; a file holding "broken" makes the load fail. */
class TLoadProbe : public TFileBasedEntity
{
public:
    QUORDA_ELEMENT_CLASS(TLoadProbe)

    void LoadFromFile(const std::string& fileName) override
    {
        // Counted before the file is read, so a load that throws still shows up as 1.
        ++loads;
        if (testsupport::ReadBytes(fileName) == "broken")
            throw std::runtime_error("broken");
    }

    int loads = 0;
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TLoadProbe, TFileBasedEntity);

TEST(TFileBasedEntity, SettingTheFileNameLoadsAndReportsThroughError)
{
    TempFolder temp;
    WriteBytes(temp / "good.txt", "good");
    WriteBytes(temp / "bad.txt", "broken");
    struct Row
    {
        std::string fileName;
        int error;
        int loads;
    };
    // An empty name gives 11 and a missing file 12, both without calling LoadFromFile. An
    // exception from the load does not reach the caller but becomes 13, and a successful load
    // leaves 0.
    const Row rows[] = {
        {"", 11, 0}, {temp / "missing.txt", 12, 0}, {temp / "good.txt", 0, 1}, {temp / "bad.txt", 13, 1}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.fileName);
        auto entity = MakeElement<TLoadProbe>();
        entity->SetFileName(row.fileName);
        EXPECT_EQ(entity->GetError(), row.error);
        EXPECT_EQ(entity->loads, row.loads);
        // The name is kept even when the load failed.
        EXPECT_EQ(entity->GetFileName(), row.fileName);
    }
}
