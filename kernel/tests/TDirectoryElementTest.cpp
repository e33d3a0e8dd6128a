/*
 * Builds small folder trees in a temporary folder and checks that kernel elements mirror them: a
 * test writes files, hands a path to an element and compares the children that appear. A directory
 * element reads the disk in SetFileName, so the files and the DirOnly flag have to be in place
 * before it, while a drive reads its root when it is made active. Listing turns one level of
 * children into text, which lets a single comparison cover names, kinds and order.
 */
#include "FileTreeSupport.h"

#include "kernel/TDirectoryElement.h"
#include "kernel/TLogicalDriveElement.h"
#include "kernel/TPascalUnits.h"
#include "platform/FileSystem.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using kernel::MakeElement;
using probes::MakeTree;
using testsupport::TempFolder;
using testsupport::WriteBytes;

namespace {

namespace fs = std::filesystem;

// The children of an entity as "name" for files and "name/" for directory elements.
std::vector<std::string> Listing(const TEntity& entity)
{
    // Keeps the order the entity holds, so comparing with Names also checks sorting. The slash
    // depends on the class of the child.
    std::vector<std::string> names;
    for (int i = 0; i < entity.ElementsCount(); ++i)
    {
        const TElement* child = entity.Get(i);
        names.push_back(child->GetName() + (child->Is<TDirectoryElement>() ? "/" : ""));
    }
    return names;
}

using Names = std::vector<std::string>;

} // namespace

TEST(TDirectoryElement, ListsTheWholeTreeInNameOrder)
{
    TempFolder temp;
    const std::string root = temp / "root";
    MakeTree(root, {"b.dat", "A.txt", ".skryty", "sub/c.txt", "sub/deeper/d.txt", "empty/"});

    auto directory = MakeElement<TDirectoryElement>();
    directory->SetFileName(root);
    EXPECT_TRUE(directory->GetExists());
    // Files and folders share one order, with no folders-first grouping: "." (46) sorts before "A"
    // (65), and the dot file is listed like the others.
    EXPECT_EQ(Listing(*directory), (Names{".skryty", "A.txt", "b.dat", "empty/", "sub/"}));

    auto* sub = static_cast<TDirectoryElement*>(directory->FindElementName("sub"));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetFileName(), root + "/sub");
    EXPECT_TRUE(sub->GetAttrDirectory());
    EXPECT_EQ(Listing(*sub), (Names{"c.txt", "deeper/"}));
    auto* deeper = static_cast<TEntity*>(sub->FindElementName("deeper"));
    EXPECT_EQ(Listing(*deeper), (Names{"d.txt"}));

    auto* file = static_cast<TFileElement*>(directory->FindElementName("b.dat"));
    EXPECT_EQ(file->ClassType().name, std::string("TFileElement"));
    EXPECT_EQ(file->GetFileSize(), 5); // the record comes from the listing
    EXPECT_EQ(file->GetFileName(), root + "/b.dat");
}

TEST(TDirectoryElement, DirOnlyListsOnlyFoldersAtEveryDepth)
{
    TempFolder temp;
    const std::string root = temp / "root";
    MakeTree(root, {"a.txt", "sub/b.txt", "sub/inner/c.txt", "sub/inner/leaf/"});
    auto directory = MakeElement<TDirectoryElement>();
    // Has to precede SetFileName, which lists at once; the children take the flag over, as sub
    // shows below.
    directory->SetDirOnly(true);
    directory->SetFileName(root);
    EXPECT_EQ(Listing(*directory), (Names{"sub/"}));
    auto* sub = static_cast<TDirectoryElement*>(directory->Get(0));
    EXPECT_TRUE(sub->GetDirOnly());
    EXPECT_EQ(Listing(*sub), (Names{"inner/"}));
    EXPECT_EQ(Listing(*static_cast<TEntity*>(sub->Get(0))), (Names{"leaf/"}));
}

TEST(TDirectoryElement, StoredBackslashNameListsWithItsOwnStyle)
{
    TempFolder temp;
    const std::string root = temp / "root";
    MakeTree(root, {"a.txt"});
    auto directory = MakeElement<TDirectoryElement>();
    // The name already ends in a separator, so a child's path is the stored text plus "a.txt" with
    // nothing between them, and its backslashes stay. GetExists still finds the file on disk
    // through that spelling.
    const std::string stored = probes::Backslashed(root) + "\\";
    directory->SetFileName(stored);
    ASSERT_EQ(directory->ElementsCount(), 1);
    EXPECT_EQ(static_cast<TFileElement*>(directory->Get(0))->GetFileName(), stored + "a.txt");
    EXPECT_TRUE(static_cast<TFileElement*>(directory->Get(0))->GetExists());
}

TEST(TDirectoryElement, TheSameFolderInAnotherLetterCaseIsListedOnce)
{
    TempFolder temp;
    const std::string root = temp / "Data";
    MakeTree(root, {"a.txt"});
    auto directory = MakeElement<TDirectoryElement>();
    directory->SetFileName(root);
    // Written after the listing, so it serves as a marker: had either SetFileName call below read
    // the disk again, "b.txt" would show up.
    WriteBytes(root + "/b.txt", "b");

    directory->SetFileName(root);
    directory->SetFileName(temp / "DATA");
    EXPECT_EQ(Listing(*directory), (Names{"a.txt"}));
    // "DATA" counts as the name already set, so the first spelling "Data" is kept as well.
    EXPECT_EQ(directory->GetFileName(), root);

    // Another folder lists afresh, and so does the first one again.
    MakeTree(temp / "other", {"x.txt"});
    directory->SetFileName(temp / "other");
    EXPECT_EQ(Listing(*directory), (Names{"x.txt"}));
    // Only the current name is compared, so coming back from "other" reads the folder anew and now
    // meets "b.txt".
    directory->SetFileName(root);
    EXPECT_EQ(Listing(*directory), (Names{"a.txt", "b.txt"}));
}

TEST(TDirectoryElement, ChildrenDoNotListAgainWhenTheirNameIsSet)
{
    TempFolder temp;
    MakeTree(temp / "root", {"sub/a.txt"});
    MakeTree(temp / "elsewhere", {"x.txt", "y.txt"});
    auto directory = MakeElement<TDirectoryElement>();
    directory->SetFileName(temp / "root");
    auto* sub = static_cast<TDirectoryElement*>(directory->Get(0));
    // A child created by a listing keeps its path and its children. "elsewhere" holds two files,
    // so a new listing could not pass for the old one.
    sub->SetFileName(temp / "elsewhere");
    EXPECT_EQ(sub->GetFileName(), temp / "root/sub");
    EXPECT_EQ(Listing(*sub), (Names{"a.txt"}));
}

TEST(TDirectoryElement, LinkedFoldersAreNotDescendedInto)
{
    TempFolder temp;
    const std::string root = temp / "root";
    MakeTree(root, {"sub/a.txt"});
    // The target is relative to the folder of the link, so "up" leads back to root; following it
    // would go round root/sub/up/sub/up without end.
    fs::create_directory_symlink("..", root + "/sub/up");
    auto directory = MakeElement<TDirectoryElement>();
    directory->SetFileName(root);
    auto* sub = static_cast<TEntity*>(directory->Get(0));
    EXPECT_EQ(Listing(*sub), (Names{"a.txt", "up/"}));
    EXPECT_EQ(static_cast<TEntity*>(sub->Get(1))->ElementsCount(), 0);
}

TEST(TDirectoryElement, UpperCasePasFilesBecomePascalUnits)
{
    TempFolder temp;
    const std::string root = temp / "src";
    MakeTree(root, {"unit.pas"});
    // Differs from "unit.pas" just in the case of its extension, which makes two files where the
    // file system tells case apart; the count of 2 below depends on that.
    WriteBytes(root + "/unit.PAS",
               "{\r\n[Unit_Description]\r\nDescription=Geometrie\r\nVersion=2.1\r\nTopic=Plochy\r\n}\r\n");
    auto directory = MakeElement<TDirectoryElement>();
    directory->SetFileName(root);
    ASSERT_EQ(directory->ElementsCount(), 2);
    // Name order puts "unit.PAS" first; names are looked up by index, as lookups by name ignore case.
    TElement* upper = directory->Get(0);
    TElement* lower = directory->Get(1);
    ASSERT_EQ(upper->GetName(), "unit.PAS");
    ASSERT_EQ(lower->GetName(), "unit.pas");
    EXPECT_EQ(lower->ClassName(), "TFileElement");
    ASSERT_EQ(upper->ClassName(), "TPascalUnitElement");

    auto* unit = static_cast<TPascalUnitElement*>(upper);
    EXPECT_EQ(unit->GetFileSize(), 0); // its record stays empty
    EXPECT_EQ(unit->GetDescription(), "Geometrie");
    EXPECT_EQ(unit->GetVersion(), "2.1");
    EXPECT_EQ(unit->GetAdmin(), "");
    EXPECT_EQ(unit->GetPropertyStringByName("Topic"), "Plochy");
    // Writing by name is accepted without effect: the topic stays the one read from the file.
    unit->SetPropertyStringByName("Topic", "Jiné");
    EXPECT_EQ(unit->GetTopic(), "Plochy");
}

TEST(TDirectoryElement, MissingFolderListsNothing)
{
    TempFolder temp;
    auto directory = MakeElement<TDirectoryElement>();
    directory->SetFileName(temp / "missing");
    EXPECT_FALSE(directory->GetExists());
    EXPECT_EQ(directory->ElementsCount(), 0);
}

TEST(TPascalUnits, GroupsAreCreatedOnceOnFirstUse)
{
    auto units = MakeElement<TPascalUnits>();
    TOwnerEntity* topics = units->GetTopics();
    EXPECT_EQ(topics->GetName(), "Topics");
    EXPECT_EQ(units->GetTopics(), topics);
    EXPECT_EQ(units->GetTechTopics()->GetName(), "Tech topics");
    EXPECT_EQ(units->GetAdmins()->GetName(), "Admins");
    EXPECT_EQ(units->GetUnits()->GetName(), "Units");
    // Five getter calls leave four children, as the second GetTopics answered the group made by
    // the first.
    EXPECT_EQ(units->ElementsCount(), 4);
}

TEST(TLogicalDriveElement, ActiveListsTheDriveAndInactiveFreesTheListing)
{
    TempFolder temp;
    const std::string root = temp / "drive";
    MakeTree(root, {"a.txt", "sub/b.txt"});
    auto drive = MakeElement<TLogicalDriveElement>();
    drive->SetRootName(root);
    drive->SetName("D HD");

    drive->SetActive(true);
    EXPECT_EQ(Listing(*drive), (Names{"a.txt", "sub/"}));
    EXPECT_EQ(drive->GetName(), "D HD"); // the name is its own, not the folder's
    drive->SetActive(false);
    EXPECT_EQ(drive->ElementsCount(), 0);
    // Added while the drive is inactive, so it can appear later only if activation reads the disk
    // again.
    WriteBytes(root + "/c.txt", "c");
    drive->SetActive(true);
    EXPECT_EQ(Listing(*drive), (Names{"a.txt", "c.txt", "sub/"}));

    // Renaming a drive element never touches the disk.
    drive->SetName("jiné jméno");
    EXPECT_TRUE(platform::DirectoryExists(root));
    EXPECT_TRUE(drive->StoreName());
}

TEST(TLogicalDriveElement, DriveTypeTexts)
{
    auto drive = MakeElement<TLogicalDriveElement>();
    EXPECT_EQ(drive->GetDriveType(), TDriveType::DontExists);
    EXPECT_EQ(drive->GetDriveTypeString(), "not found ");
    drive->SetRootName("/");
    EXPECT_NE(drive->GetDriveType(), TDriveType::DontExists);
    EXPECT_FALSE(drive->GetDriveTypeString().empty());
    // By name the property answers an identifier looked up by the number of the enum value, not
    // the display text, so kTDriveTypeIds has to keep the order of TDriveType.
    EXPECT_EQ(drive->GetPropertyStringByName("DriveType"), kTDriveTypeIds[static_cast<int>(drive->GetDriveType())]);
}

TEST(TLocalComputerElement, HasAnInactiveDriveForEveryRoot)
{
    auto computer = MakeElement<TLocalComputerElement>();
    // Asked for separately from the computer element, so the comparison assumes that no drive
    // comes or goes in between. The check for at least one root protects roots[0] and Get(0).
    const std::vector<platform::DriveRoot> roots = platform::ListDrives();
    ASSERT_EQ(computer->ElementsCount(), static_cast<int>(roots.size()));
    ASSERT_GE(roots.size(), 1u);
    auto* first = static_cast<TLogicalDriveElement*>(computer->Get(0));
    EXPECT_EQ(first->GetRootName(), roots[0].path);
    EXPECT_EQ(first->GetName(), roots[0].path + " " + first->GetDriveTypeString());
    EXPECT_FALSE(first->GetActive());
    EXPECT_EQ(first->ElementsCount(), 0);
}
