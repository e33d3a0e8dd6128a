/*
 * Checks that a set of files is replaced as a whole by way of a journal: Commit records the steps,
 * Read gives them back if the journal is complete and the caller's predicate accepts them, and
 * Carry performs them and leaves no journal behind. That order matters, and another object can
 * take over after Commit because what it needs lies on disk. A step with an empty source deletes
 * its target.
 */
#include "platform/FileSetReplacement.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::FileSetReplacement;
using testsupport::FolderEntries;
using testsupport::ReadBytes;
using testsupport::TempFolder;
using testsupport::WriteBytes;

namespace {

using Steps = std::vector<FileSetReplacement::Step>;

/// A set of a.shp and a.dbf with new files for a.shp and a.shx beside it; a.dbf goes.
struct SetWithNewFiles
{
    // The files cover three kinds of step: a.shp is replaced, a.shx arrives where nothing stood,
    // and a.dbf is deleted, which its empty source stands for.
    explicit SetWithNewFiles(const std::string& folder)
        : journal(folder + "/.a.journal"),
          steps{{folder + "/.a.new.shp", folder + "/a.shp"}, {folder + "/.a.new.shx", folder + "/a.shx"},
                {{}, folder + "/a.dbf"}}
    {
        WriteBytes(folder + "/a.shp", "old shp");
        WriteBytes(folder + "/a.dbf", "old dbf");
        WriteBytes(folder + "/.a.new.shp", "new shp");
        WriteBytes(folder + "/.a.new.shx", "new shx");
    }
    FileSetReplacement journal;
    Steps steps;
};

bool Any(const FileSetReplacement::Step&)
{
    return true;
}

TEST(FileSetReplacement, ACommittedJournalIsReadBackAndCarriedOutAnyNumberOfTimes)
{
    TempFolder folder;
    SetWithNewFiles set(folder.Path());
    set.journal.Commit(set.steps);
    EXPECT_EQ(set.journal.Read(Any), set.steps);

    // A process that ended after the first move: carrying out again finishes without undoing it.
    fs::rename(set.steps[0].from, set.steps[0].to);
    // The source of the first step is already gone, so Carry must pass over it without reporting
    // it: of three steps, two are told.
    std::vector<std::string> told;
    set.journal.Carry(*set.journal.Read(Any), [&told](std::string_view what, const FileSetReplacement::Step& step) {
        told.push_back(std::string(what) + " " + fs::path(step.to).filename().string());
    });
    EXPECT_EQ(told, (std::vector<std::string>{"přesun a.shx", "odstranění a.dbf"}));
    EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{"a.shp", "a.shx"}));
    EXPECT_EQ(ReadBytes(folder / "a.shp"), "new shp");
    EXPECT_EQ(ReadBytes(folder / "a.shx"), "new shx");
    EXPECT_FALSE(set.journal.Read(Any).has_value());
    // Repeating the steps from memory, with no journal and no sources left, must neither fail nor
    // remove the files now in place.
    set.journal.Carry(set.steps);
    EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{"a.shp", "a.shx"}));
}

TEST(FileSetReplacement, AJournalCutOrBrokenCountsAsNone)
{
    TempFolder folder;
    SetWithNewFiles set(folder.Path());
    set.journal.Commit(set.steps);
    // Kept in memory because the loop overwrites the journal on disk with one broken form after
    // another.
    const std::string whole = ReadBytes(set.journal.JournalPath());
    const std::vector<std::string> broken = {
        "",
        whole.substr(0, whole.size() - 1),           // cut in its end mark
        whole.substr(0, whole.size() - 6),           // cut before its end mark
        "X" + whole.substr(1),                       // another header
        std::string(whole).replace(whole.find('P'), 1, "Q"), // a step of no kind
    };
    for (const std::string& bytes : broken)
    {
        SCOPED_TRACE(bytes.size());
        WriteBytes(set.journal.JournalPath(), bytes);
        EXPECT_FALSE(set.journal.Read(Any).has_value());
    }
    // One written but not yet renamed never began.
    fs::remove(set.journal.JournalPath());
    // The bytes are those of the valid journal, so it is the name alone that makes Read refuse
    // them. JournalExists still counts such a leftover, and RemoveJournal clears it.
    WriteBytes(set.journal.UnfinishedJournalPath(), whole);
    EXPECT_FALSE(set.journal.Read(Any).has_value());
    EXPECT_TRUE(set.journal.JournalExists());
    set.journal.RemoveJournal();
    EXPECT_FALSE(set.journal.JournalExists());
    EXPECT_EQ(ReadBytes(folder / "a.shp"), "old shp");
}

TEST(FileSetReplacement, AFolderMovedWithItsJournalFinishesInItsNewPlace)
{
    TempFolder root;
    fs::create_directories(root / "stara/data");
    fs::create_directories(root / "stara/PHS");
    const std::string old = root / "stara";
    FileSetReplacement journal(old + "/data/.denik");
    WriteBytes(old + "/PHS/.kopie", "new code table");
    WriteBytes(old + "/PHS/KODY.DB", "old code table");
    journal.Commit({{old + "/PHS/.kopie", old + "/PHS/KODY.DB"}});
    // Journal, new copy and target move together, so the steps have to be resolved from where the
    // journal now lies; the old absolute paths would lead nowhere.
    fs::rename(old, root / "nova");

    const std::string moved = root / "nova";
    FileSetReplacement there(moved + "/data/.denik");
    const auto steps = there.Read(Any);
    ASSERT_TRUE(steps.has_value());
    EXPECT_EQ(*steps, (Steps{{moved + "/PHS/.kopie", moved + "/PHS/KODY.DB"}}));
    // The writer says what its journal may name: one naming anything else is not carried out.
    EXPECT_FALSE(there.Read([&moved](const FileSetReplacement::Step& step) {
                          return fs::path(step.to).parent_path() == fs::path(moved + "/data");
                      })
                     .has_value());
    // The target lies in PHS, so the predicate above, which allows only data, turned the journal
    // down; the steps carried out here come from the earlier Read.
    there.Carry(*steps);
    EXPECT_EQ(ReadBytes(moved + "/PHS/KODY.DB"), "new code table");
}

TEST(FileSetReplacement, ACommitThatCannotWriteItsJournalLeavesNone)
{
    TempFolder folder;
    SetWithNewFiles set(folder.Path());
    // The folder chybi is never made, so there is nowhere to write this journal.
    FileSetReplacement nowhere(folder / "chybi/.a.journal");
    EXPECT_THROW(nowhere.Commit(set.steps), platform::FileSetReplacementError);
    EXPECT_FALSE(nowhere.JournalExists());
    // A new file that is not there cannot be named.
    EXPECT_THROW(set.journal.Commit({{folder / ".a.chybi.shp", folder / "a.shp"}}), platform::FileSetReplacementError);
    // The refused step must not leave a journal, or a later Read could start a replacement whose
    // source is missing.
    EXPECT_FALSE(set.journal.JournalExists());
    EXPECT_EQ(ReadBytes(folder / "a.shp"), "old shp");
}

} // namespace
