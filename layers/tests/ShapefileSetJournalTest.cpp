// A shapefile export that ended while it replaced the set's files is finished, or undone, from its journal: this
// version's and the one earlier versions wrote, which an update may find on disk.
#include "layers/ShapefileSet.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using lumaro::ShapefileSet;
using testsupport::FolderEntries;
using testsupport::ReadBytes;
using testsupport::TempFolder;
using testsupport::WriteBytes;

TEST(ShapefileSetJournal, JournalsOfThePreviousVersionAreFinishedOrUndone)
{
    struct Case
    {
        const char* journal;
        ShapefileSet::Interrupted found;
        const char* shp;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        // Complete: the new .shp and .shx come, the old table goes.
        {"+.shp\n+.shx\n-.dbf\nkonec\n", ShapefileSet::Interrupted::Finished, "new", {"a.shp", "a.shx"}},
        // Cut while it was written: the replacing never began.
        {"+.shp\n+.shx\n-.d", ShapefileSet::Interrupted::Undone, "old", {"a.dbf", "a.shp"}},
        // Naming what is no file of a shapefile: not carried out.
        {"+.shp\n+/../../b\nkonec\n", ShapefileSet::Interrupted::Undone, "old", {"a.dbf", "a.shp"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.journal);
        TempFolder folder;
        const ShapefileSet set(folder / "a.shp");
        WriteBytes(set.FinalPath(".shp"), "old");
        WriteBytes(set.FinalPath(".dbf"), "old");
        WriteBytes(set.ScratchPath(".shp"), "new");
        WriteBytes(set.ScratchPath(".shx"), "new");
        WriteBytes(set.ScratchPath(".journal"), c.journal);
        EXPECT_EQ(set.FinishInterrupted(), c.found);
        EXPECT_EQ(ReadBytes(set.FinalPath(".shp")), c.shp);
        EXPECT_EQ(FolderEntries(folder.Path()), c.after);
    }
}

TEST(ShapefileSetJournal, AJournalNamingAnotherSetsFilesIsNotCarriedOut)
{
    TempFolder folder;
    const ShapefileSet set(folder / "a.shp");
    const ShapefileSet other(folder / "b.shp");
    for (const ShapefileSet* s : {&set, &other})
    {
        WriteBytes(s->FinalPath(".shp"), "old");
        WriteBytes(s->ScratchPath(".shp"), "new");
    }
    // The journal of b, put where a's belongs.
    platform::FileSetReplacement(set.ScratchPath(".journal")).Commit({{other.ScratchPath(".shp"), other.FinalPath(".shp")}});
    EXPECT_EQ(set.FinishInterrupted(), ShapefileSet::Interrupted::Undone);
    EXPECT_EQ(ReadBytes(other.FinalPath(".shp")), "old");
    EXPECT_EQ(ReadBytes(set.FinalPath(".shp")), "old");
}

TEST(ShapefileSetJournal, WriterLocksNoOneHoldsGoAtTheNextWriteThereAndAtTheStartAndHeldOnesStay)
{
    TempFolder folder;
    // Two exports whose removal of their lock was refused, and one export writing now, which holds its lock.
    WriteBytes(folder / ".linie.export.lock", "");
    WriteBytes(folder / ".body.export.lock", "");
    const ShapefileSet writing(folder / "plochy.shp");
    const auto held = writing.TryLockWriter();
    ASSERT_TRUE(held && held->Held());
    WriteBytes(folder / "linie.shp", "stary");

    EXPECT_EQ(ShapefileSet::RemoveStaleLocksIn(folder.Path()), 2u);
    EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{".plochy.export.lock", "linie.shp"}));

    // The start walks the user's folders: a lone lock there is removed as well, and no export is reported.
    fs::create_directories(folder / "Vrstvy");
    WriteBytes(folder / "Vrstvy/.cesty.export.lock", "");
    const auto found = ShapefileSet::FinishInterruptedIn(folder.Path());
    for (const auto& set : found)
        EXPECT_EQ(set.found, ShapefileSet::Interrupted::InUse) << set.target;
    EXPECT_FALSE(fs::exists(folder / "Vrstvy/.cesty.export.lock"));
    EXPECT_TRUE(fs::exists(folder / ".plochy.export.lock")) << "a lock its writer holds stays";
    EXPECT_EQ(ReadBytes(folder / "linie.shp"), "stary");
}

} // namespace
