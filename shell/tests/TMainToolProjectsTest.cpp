/*
 * Takes projects through their life on disk: opening, locking, saving with backups, recovery from
 * broken files, saving elsewhere, archiving, creation and the choice made at program start. A test
 * writes project files, calls the main tool and then compares the files left in the folder, the
 * notifier texts, the remembered project file and the window caption. The files of a project share
 * its name: .mpr holds the project, .mev its data, .ME_ and .ME2 the backups, .MEN the data file
 * while it is being written, .MMP the maps and .lck the lock. Answers and dialog actions must be
 * set up before the call that needs them, because that call does not return until the dialog is
 * closed.
 */
#include "shell/TMainTool.h"

#include "kernel/MessagePump.h"
#include "kernel/StreamErrors.h"
#include "kernel/TWorld.h"
#include "mapdoc/thematic/TThematicMaps.h"
#include "persistence/TStreamLoader.h"
#include "persistence/TStreamSaver.h"
#include "platform/IniFile.h"
#include "shell/ProgramStart.h"
#include "shell/ProjectLock.h"
#include "shell/TMainForm.h"
#include "shell/TMevraProject.h"
#include "shell/TOptions.h"
#include "shell/TProjectDialogs.h"
#include "shell/TVersionInfoElement.h"
#include "shell/tests/MainToolFixture.h"
#include "shell/tests/ProjectsFixture.h"
#include "testsupport/RecordingDialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace main_tool_tests {

namespace {

namespace fs = std::filesystem;

// A missing file reads as empty text, so a comparison fails as an ordinary expectation instead of
// ending the test with an exception.
std::string ReadText(const std::string& path)
{
    return fs::exists(path) ? testsupport::ReadBytes(path) : std::string();
}

/// The name of the first child of the "DATA" stored in a data file; "?" when it cannot be read.
std::string DataMark(const std::string& file)
{
    // Loading throws on a broken or absent file, and the tests want to compare that case too, so
    // it becomes "?". A file that loads but holds no entity, or an entity without children, gives
    // "-". The loaded output is owned here and freed on return.
    try
    {
        auto loader = kernel::MakeElement<TLoad>();
        loader->SetFileName(file);
        loader->DoIt();
        kernel::ElementPtr<TElement> data(loader->GetOutput());
        auto* entity = dynamic_cast<TEntity*>(data.get());
        return entity && entity->ElementsCount() > 0 ? entity->Get(0)->GetName() : "-";
    }
    catch (const std::exception&)
    {
        return "?";
    }
}

} // namespace

TEST_F(TMainToolProjects, OpeningAProjectBuildsItsModelLocksItAndPostsTheAfterLoadScript)
{
    // The second argument becomes the name of the first child of "DATA". The tests use it as a
    // mark to tell which version of the data they are looking at.
    const std::string file = WriteProject("Les", "Porosty");
    tool->OpenProject(file);
    ASSERT_NE(tool->GetProject(), nullptr);
    EXPECT_EQ(tool->GetProject()->GetName(), "Les");
    EXPECT_EQ(tool->GetProject()->GetDataDirectory(), projects) << "the project file's folder, whatever it held";
    EXPECT_EQ(Option(TOptions::ProjectFile), file);
    EXPECT_EQ(Caption(), tool->GetTitlePrefix() + "Les");
    TObjectModel* model = World->GetObjectModel();
    for (const char* name : {"DATA", "MAPS", "Version", "STAT", "Znacky_DBF"})
        EXPECT_NE(model->FindElementName(name), nullptr) << name;
    EXPECT_EQ(dynamic_cast<TEntity*>(model->FindElementName("DATA"))->Get(0)->GetName(), "Porosty");
    EXPECT_NE(dynamic_cast<TThematicMaps*>(model->FindElementName("MAPS")), nullptr);
    EXPECT_FALSE(Ran("UpgradeVersion")) << "data 2.0 against model 2.0";

    // The lock is read back as an ini file. The comparison covers the order of the keys as well as
    // their names.
    platform::IniFile lock(projects + "Les.lck");
    EXPECT_EQ(lock.ReadSection("LOCK"),
              (std::vector<std::string>{"ID", "User", "Computer", "Time", "Host", "Process", "Started"}));
    EXPECT_EQ(lock.ReadString("LOCK", "ID", ""), OwnId());
    EXPECT_FALSE(lock.ReadString("LOCK", "Time", "").empty());
    EXPECT_FALSE(tool->GetProjectLocked());
    // The text after the check is evaluated only when the check fails, which means there is at
    // least one text, so front() has something to return.
    EXPECT_TRUE(scene.notifier->Texts().empty()) << scene.notifier->Texts().front();

    // The after-load script is posted, not run inside OpenProject, so its marker appears once the
    // queue has been pumped.
    kernel::PumpMessages();
    EXPECT_TRUE(Ran("Project_After_Load"));

    // The open project again: nothing, not even the check for save with its question.
    tool->GetProject()->SetModified(true);
    tool->OpenProject(file);
    EXPECT_TRUE(scene.notifier->Texts().empty());
    EXPECT_FALSE(Ran("Project_CheckForSave"));
}

TEST_F(TMainToolProjects, OpeningAnotherProjectChecksSavesAndUnlocksTheFirst)
{
    tool->OpenProject(WriteProject("Prvni", "a"));
    // The flag is what raises the question about saving when the next project is opened. The
    // answer is queued before that call.
    tool->GetProject()->SetModified(true);
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    tool->OpenProject(WriteProject("Druhy", "b"));
    EXPECT_EQ(scene.notifier->Texts(), std::vector<std::string>{"Projekt Prvni změněn - přejete si ho uložit ?"});
    EXPECT_TRUE(Ran("Project_Before_Save"));
    EXPECT_TRUE(Ran("Project_CheckForSave"));
    // The lock of the first project must be gone as soon as the second one is open, or others
    // would find it locked although nobody uses it.
    EXPECT_FALSE(fs::exists(projects + "Prvni.lck"));
    EXPECT_TRUE(fs::exists(projects + "Prvni.ME_")) << "the data were saved";
    EXPECT_TRUE(fs::exists(projects + "Prvni.MMP"));
    EXPECT_TRUE(fs::exists(projects + "Druhy.lck"));
    EXPECT_EQ(tool->GetProject()->GetName(), "Druhy");
}

TEST_F(TMainToolProjects, SavesKeepTheDataFileAndTwoBackups)
{
    const std::string file = WriteProject("Les", "puvodni");
    tool->OpenProject(file);
    const std::vector<std::string> marks = {"prvni", "druhe", "treti"};
    // Traced through the rounds, the data file, first backup and second backup hold: prvni,
    // puvodni, none; then druhe, prvni, puvodni; then treti, druhe, prvni. The original data drop
    // out with the third save.
    for (const std::string& mark : marks)
    {
        MarkData(mark);
        tool->GetProject()->SetModified(true);
        tool->SaveProject();
        EXPECT_FALSE(tool->GetProject()->GetModified());
        // The new data are written under this name first. A file left here after a successful save
        // would mean that the last rename did not take place.
        EXPECT_FALSE(fs::exists(projects + "Les.MEN"));
    }
    EXPECT_EQ(DataMark(projects + "Les.mev"), "treti");
    EXPECT_EQ(DataMark(projects + "Les.ME_"), "druhe");
    EXPECT_EQ(DataMark(projects + "Les.ME2"), "prvni");
    EXPECT_TRUE(Ran("Project_Before_Save"));

    // The project file is written with the data and reads back unmodified.
    auto loader = kernel::MakeElement<TLoad>();
    loader->SetFileName(file);
    loader->DoIt();
    kernel::ElementPtr<TElement> stored(loader->GetOutput());
    auto* project = dynamic_cast<TMevraLHCProject*>(stored.get());
    ASSERT_NE(project, nullptr);
    // The modified flag is part of what is checked in the file: a project stored as modified would
    // ask to be saved right after opening.
    EXPECT_FALSE(project->GetModified());
    EXPECT_EQ(project->GetDataDirectory(), projects);
}

TEST_F(TMainToolProjects, AFirstSaveOfANewProjectLeavesTheDataFileOnly)
{
    // An empty mark writes a project without a data file, which is why opening it leads to the
    // question about importing.
    tool->OpenProject(WriteProject("Novy", ""));
    EXPECT_EQ(scene.notifier->Texts(),
              std::vector<std::string>{"Projekt neobsahuje dosud žádná data, přejete si je nyní naimportovat ?"});
    tool->SaveProject();
    EXPECT_TRUE(fs::exists(projects + "Novy.mev"));
    // There was no earlier data file to move aside, so neither backup may appear, not even an
    // empty one.
    EXPECT_FALSE(fs::exists(projects + "Novy.ME_"));
    EXPECT_FALSE(fs::exists(projects + "Novy.ME2"));
}

TEST_F(TMainToolProjects, AFailingSaveLeavesTheOldFilesInPlace)
{
    // After this first good save the data file holds "nove" and the first backup "puvodni". The
    // failing save below must leave exactly this state.
    tool->OpenProject(WriteProject("Les", "puvodni"));
    MarkData("nove");
    tool->SaveProject();
    // A folder with the name of the new data file blocks its creation, so the save fails before
    // the backups are rotated.
    fs::create_directories(projects + "Les.MEN"); // the new file cannot be made
    MarkData("nejnovejsi");
    tool->GetProject()->SetModified(true);
    scene.notifier->Clear();
    tool->SaveProject();
    ASSERT_EQ(scene.notifier->Texts().size(), 1u);
    // Searching backwards from position 0 finds a match at the very start or none, so this tests
    // the beginning of the text. The reason that follows depends on the system.
    EXPECT_EQ(scene.notifier->Texts()[0].rfind("Projekt Les nebyl uložen: ", 0), 0u) << scene.notifier->Texts()[0];
    EXPECT_EQ(DataMark(projects + "Les.mev"), "nove");
    EXPECT_EQ(DataMark(projects + "Les.ME_"), "puvodni");
    // The flag has to stay set, as the newest mark exists in memory alone and closing the project
    // must still ask about it.
    EXPECT_TRUE(tool->GetProject()->GetModified());
}

TEST_F(TMainToolProjects, AProjectFileThatCannotBeWrittenLeavesTheProjectUnsaved)
{
    const std::string file = WriteProject("Les", "puvodni");
    tool->OpenProject(file);
    MarkData("nove");
    tool->GetProject()->SetModified(true);
    // Here the data file could be written but the project file cannot. The save has to treat the
    // two as one unit and leave the data alone as well.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    scene.notifier->Clear();
    tool->SaveProject();
    // Write permission comes back before the first assertion, so a failure does not leave a
    // read-only file behind, and the second save below can succeed.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(scene.notifier->Texts().size(), 1u);
    EXPECT_EQ(scene.notifier->Texts()[0].rfind("Projekt Les nebyl uložen: ", 0), 0u) << scene.notifier->Texts()[0];
    EXPECT_NE(scene.notifier->Texts()[0].find(file), std::string::npos) << scene.notifier->Texts()[0];
    EXPECT_TRUE(tool->GetProject()->GetModified());
    EXPECT_EQ(DataMark(projects + "Les.mev"), "puvodni");
    // Neither a half-finished new file nor a rotated backup may remain. Otherwise the next save
    // would push the good data one backup further for nothing.
    EXPECT_FALSE(fs::exists(projects + "Les.MEN"));
    EXPECT_FALSE(fs::exists(projects + "Les.ME_"));
    // Once the file can be written, the next save stores what the failed one could not.
    tool->SaveProject();
    EXPECT_FALSE(tool->GetProject()->GetModified());
    EXPECT_EQ(DataMark(projects + "Les.mev"), "nove");
    EXPECT_EQ(DataMark(projects + "Les.ME_"), "puvodni");
}

TEST_F(TMainToolProjects, ABrokenDataFileIsSwappedWithAGoodFirstBackup)
{
    const std::string file = WriteProject("Les", "zaloha");
    // The good data become the first backup and a broken file takes their place, as after a
    // damaged save. The Yes queued below accepts the backup.
    fs::rename(projects + "Les.mev", projects + "Les.ME_");
    testsupport::WriteBytes(projects + "Les.mev", "MEV0 rozbite");
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    tool->OpenProject(file);
    EXPECT_EQ(dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"))->Get(0)->GetName(), "zaloha");
    // The two files change places: the readable backup becomes the data file, and the broken one
    // is kept under the backup name instead of being deleted. No .ME1 may be left over from the
    // swap.
    EXPECT_EQ(DataMark(projects + "Les.mev"), "zaloha");
    EXPECT_EQ(ReadText(projects + "Les.ME_"), "MEV0 rozbite");
    EXPECT_FALSE(fs::exists(projects + "Les.ME1"));
}

TEST_F(TMainToolProjects, WhenBothDataFilesAreBrokenTheyAreRestored)
{
    const std::string file = WriteProject("Les", "");
    testsupport::WriteBytes(projects + "Les.mev", "MEV0 prvni");
    testsupport::WriteBytes(projects + "Les.ME_", "MEV0 druhy");
    // Two questions follow one another: Yes accepts the attempt with the backup, and No answers
    // the one raised when the backup cannot be read either.
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    scene.notifier->ScriptAnswer(platform::Answer::No);
    tool->OpenProject(file);
    // Trying the backup swaps the files, so after the second failure they have to be back under
    // their original names with their bytes unchanged.
    EXPECT_EQ(ReadText(projects + "Les.mev"), "MEV0 prvni");
    EXPECT_EQ(ReadText(projects + "Les.ME_"), "MEV0 druhy");
    const std::vector<std::string> texts = scene.notifier->Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].rfind("I při načítání dat Projektu ze zálohy došlo k Chybě", 0), 0u);
    // The model's own empty "DATA" stays, and is not saved over the files that could not be read.
    EXPECT_NE(World->GetObjectModel()->FindElementName("DATA"), nullptr);
    scene.notifier->Clear();
    tool->GetProject()->SetModified(true);
    tool->SaveProject();
    EXPECT_EQ(
        scene.notifier->Texts(),
        std::vector<std::string>{"Data projektu Les se nepodařilo načíst, proto se neukládají (zálohy zůstávají)."});
    EXPECT_EQ(ReadText(projects + "Les.mev"), "MEV0 prvni");
    EXPECT_EQ(ReadText(projects + "Les.ME_"), "MEV0 druhy");
    // A second backup would show that the refused save had rotated the files before it stopped.
    EXPECT_FALSE(fs::exists(projects + "Les.ME2"));
}

TEST_F(TMainToolProjects, AMissingBackupIsReported)
{
    const std::string file = WriteProject("Les", "");
    // The data file is broken and no .ME_ exists beside it. Yes asks for a backup that is not
    // there, and the notice about this is the last text, after the question.
    testsupport::WriteBytes(projects + "Les.mev", "rozbite");
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    tool->OpenProject(file);
    EXPECT_EQ(scene.notifier->Texts().back(), "Je to smutné, ale záložní soubor neexistuje! Bůh žehnej GISu.");
    EXPECT_EQ(ReadText(projects + "Les.mev"), "rozbite");
}

TEST_F(TMainToolProjects, AForeignLockIsShownRefusesSavingAndIsNeverDeleted)
{
    const std::string file = WriteProject("Les", "a");
    // The lock names another user on another computer, so this program cannot find out whether its
    // owner still runs.
    ForeignLock(file);
    // Yes means opening for reading. The project does load, but the tool counts it as locked and
    // the caption names the holder.
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    tool->OpenProject(file);
    EXPECT_TRUE(tool->GetProjectLocked());
    EXPECT_EQ(tool->GetProjectLockID(), "novak@stroj");
    EXPECT_EQ(Caption(), tool->GetTitlePrefix() + "Les – jen pro čtení (otevřen novak@stroj)");
    EXPECT_EQ(scene.notifier->Texts(),
              std::vector<std::string>{"Projekt Les má otevřen uživatel novak na počítači stroj (otevřeno 1.1.2024); "
                                       "zda tam program dosud běží, odtud ověřit nelze. Kdyby ho ukládaly oba "
                                       "programy, přepsaly by si navzájem práci. Přejete si ho otevřít jen pro čtení "
                                       "(Ano), nebo ho neotevírat (Ne)?"});
    scene.notifier->Clear();
    // The save is refused with a notice before any file is touched, so no backup appears.
    tool->SaveProject();
    EXPECT_EQ(scene.notifier->Texts(),
              std::vector<std::string>{"Projekt je uzamčen uživatelem novak@stroj uložte ho pod jiným názvem!"});
    EXPECT_FALSE(fs::exists(projects + "Les.ME_"));
    tool->OpenProject(WriteProject("Jiny", "b"));
    // Closing a project normally removes its lock. This one belongs to somebody else and has to
    // survive with its owner's ID, or a third user could open the project for writing.
    EXPECT_NE(ReadText(projects + "Les.lck").find("novak@stroj"), std::string::npos);
    EXPECT_FALSE(fs::exists(projects + "Les.MMP")) << "a locked project's maps are not written either";
}

TEST_F(TMainToolProjects, AnOwnForgottenLockIsReportedAndGoesAtTheNextUnlock)
{
    const std::string file = WriteProject("Les", "a");
    // A lock with this user's own ID, as a program that ended without unlocking would leave it.
    // Just the ID is present; the missing time, host and process do not hinder its recognition.
    testsupport::WriteBytes(projects + "Les.lck", "[LOCK]\r\nID=" + OwnId() + "\r\n");
    tool->OpenProject(file);
    // The own lock is taken over with a notice: the project may be saved, and UnlockProject later
    // deletes the file like one made in this run.
    EXPECT_FALSE(tool->GetProjectLocked());
    EXPECT_EQ(tool->GetProjectLockID(), OwnId());
    EXPECT_EQ(scene.notifier->Texts(), std::vector<std::string>{"Obnova zamčení zapomenutého projektu!"});
    tool->UnlockProject();
    EXPECT_FALSE(fs::exists(projects + "Les.lck"));
}

TEST_F(TMainToolProjects, SaveAsWritesUnderTheNewNameAndACancelKeepsTheLock)
{
    testsupport::ScopedRecordingDialogs dialogs;
    tool->OpenProject(WriteProject("Les", "a"));
    // An empty result from the dialog stands for a cancel. The save must not release the lock
    // before a new name is really chosen.
    dialogs->ScriptPath(std::nullopt);
    tool->SaveProjectAs();
    EXPECT_TRUE(fs::exists(projects + "Les.lck")) << "still open, so still locked";
    ASSERT_EQ(dialogs->GetRequests().size(), 1u);
    EXPECT_EQ(dialogs->GetRequests()[0].file.filter, "Projekty Mevra (*.MPR)|*.mpr");
    EXPECT_EQ(dialogs->GetRequests()[0].file.initialDir, projects);

    fs::create_directories(scene.temp / "jinam");
    // The path is given without an extension; the tool adds .mpr and derives the names of the data
    // and lock files from it.
    const std::string other = scene.temp / "jinam/Kopie";
    dialogs->ScriptPath(other);
    tool->SaveProjectAs();
    // After the change of name the old lock has to go and the new name gets one. Project name,
    // remembered file and caption all follow the new file.
    EXPECT_FALSE(fs::exists(projects + "Les.lck"));
    EXPECT_EQ(tool->GetProject()->GetName(), "Kopie");
    EXPECT_EQ(Option(TOptions::ProjectFile), other + ".mpr");
    EXPECT_EQ(Caption(), tool->GetTitlePrefix() + "Kopie");
    for (const char* name : {"Kopie.mpr", "Kopie.mev", "Kopie.lck"})
        EXPECT_TRUE(fs::exists(scene.temp / (std::string("jinam/") + name))) << name;
    EXPECT_TRUE(fs::exists(projects + "Les.MMP")) << "maps go to the old project's companions";
}

TEST_F(TMainToolProjects, SaveAsOverAProjectOpenElsewhereWritesNoData)
{
    testsupport::ScopedRecordingDialogs dialogs;
    tool->OpenProject(WriteProject("Les", "a"));
    const std::string other = WriteProject("Cizi", "cizi");
    ForeignLock(other);
    // The chosen target exists and is locked by another user, so the lock has to be looked at
    // after the choice and before the data are written.
    dialogs->ScriptPath(other);
    tool->SaveProjectAs();
    // The tool now treats its project as locked. The target's data still carry their own mark, and
    // no backup was made of them.
    EXPECT_TRUE(tool->GetProjectLocked());
    EXPECT_EQ(DataMark(projects + "Cizi.mev"), "cizi");
    EXPECT_FALSE(fs::exists(projects + "Cizi.ME_"));
}

TEST_F(TMainToolProjects, ArchivingWritesACopyAndPutsTheProjectBack)
{
    testsupport::ScopedRecordingDialogs dialogs;
    const std::string file = WriteProject("Les", "a");
    tool->OpenProject(file);
    const std::string caption = Caption();
    fs::create_directories(scene.temp / "archiv");
    // Again without an extension. The folder is a different one, so the archive cannot be mixed up
    // with the project's own files.
    dialogs->ScriptPath(scene.temp / "archiv/Les2401");
    tool->ArchiveProject();
    ASSERT_EQ(dialogs->GetRequests().size(), 1u);
    const std::string suggested = dialogs->GetRequests()[0].file.fileName;
    EXPECT_EQ(suggested.rfind(projects + "Les", 0), 0u) << suggested;
    // The stamp depends on the current time, so its length is checked and not its digits: ten
    // characters for the time and four for the extension.
    EXPECT_EQ(suggested.size(), (projects + "Les").size() + 10 + 4) << "name, yymmddhhnn, .mpr";
    for (const char* name : {"Les2401.mpr", "Les2401.mev", "Les2401.MMP"})
        EXPECT_TRUE(fs::exists(scene.temp / (std::string("archiv/") + name))) << name;
    // The archive is a copy that nobody has open, so it gets no lock.
    EXPECT_FALSE(fs::exists(scene.temp / "archiv/Les2401.lck"));
    // To write the copy the tool works under the archive's name for a while. Name, folder,
    // remembered file and caption must all be back afterwards, or the next save would go into the
    // archive.
    EXPECT_EQ(tool->GetProject()->GetName(), "Les");
    EXPECT_EQ(tool->GetProject()->GetDataDirectory(), projects);
    EXPECT_FALSE(tool->GetProject()->GetModified());
    EXPECT_EQ(Option(TOptions::ProjectFile), file);
    EXPECT_EQ(Caption(), caption);
    EXPECT_FALSE(fs::exists(projects + "Les.ME_")) << "the project's own data file is untouched";
}

TEST_F(TMainToolProjects, AFileThatHoldsNoProjectIsRefusedAndTheOpenProjectStays)
{
    const std::string file = WriteProject("Les", "a");
    tool->OpenProject(file);
    const std::string caption = Caption();

    // A main tool whose project would set the caption, and projects whose names leave the folder.
    auto foreignTool = kernel::MakeElement<::TMainTool>();
    auto* project = kernel::NewElement<TMevraLHCProject>();
    project->SetName("Vetrelec");
    foreignTool->SetProject(project);
    // This file loads without an error but holds a main tool and not a project. The project inside
    // it must not become the open one, nor may its name reach the caption.
    Save(foreignTool.get(), projects + "Nastroj.mpr");
    auto escaping = kernel::MakeElement<TMevraLHCProject>();
    // The files of a project are named after it, so a name with a path in it would place them
    // outside the project's folder. Such a project is refused although the file itself can be
    // read.
    escaping->SetName("../Les");
    Save(escaping.get(), projects + "Utek.mpr");
    // The third kind of refusal: bytes that are no stored element at all.
    testsupport::WriteBytes(projects + "Rozbity.mpr", "XXXX");

    for (const char* name : {"Nastroj.mpr", "Utek.mpr", "Rozbity.mpr"})
    {
        scene.notifier->Clear();
        scene.notifier->ScriptAnswer(platform::Answer::No); // no empty project in its place
        tool->OpenProject(projects + name);
        ASSERT_EQ(scene.notifier->Texts().size(), 1u) << name;
        EXPECT_EQ(scene.notifier->Texts()[0].rfind("Projektový soubor " + projects + name + " ", 0), 0u)
            << scene.notifier->Texts()[0];
        // The open project is given up only after the new file has proved to be usable, so here
        // name, remembered file and caption are those from before the attempt.
        EXPECT_EQ(tool->GetProject()->GetName(), "Les");
        EXPECT_EQ(Option(TOptions::ProjectFile), file);
        EXPECT_EQ(Caption(), caption);
    }
    // A lock for a refused file, or data under the name of the foreign project, would show that
    // the opening had gone further than the check.
    for (const char* name : {"Nastroj.lck", "Utek.lck", "Vetrelec.mev", "Vetrelec.lck"})
        EXPECT_FALSE(fs::exists(projects + name)) << name;
    EXPECT_TRUE(fs::exists(projects + "Les.lck"));
}

TEST_F(TMainToolProjects, AMissingProjectFileIsReported)
{
    tool->OpenProject(projects + "Neni.mpr");
    EXPECT_EQ(scene.notifier->Texts(),
              std::vector<std::string>{"Projektový soubor " + projects + "Neni.mpr asi umřel!!!"});
    // No project was open before, and a missing file must not leave an empty one in its place.
    EXPECT_EQ(tool->GetProject(), nullptr);
}

TEST_F(TMainToolProjects, OlderDataRunTheUpgradeScriptComparedAsMajorThenMinor)
{
    struct Case
    {
        int major;
        int minor;
        bool upgrade;
    };
    // The model is at 2.0. The major number decides first, so 1.9 is older even though 9 is
    // greater than 0. With equal majors the minor decides: 2.0 and 2.1 need nothing. Data newer
    // than the model, such as 3.0, are not upgraded either.
    const Case cases[] = {{1, 4, true}, {1, 9, true}, {2, 0, false}, {2, 1, false}, {3, 0, false}};
    tool->OpenProject(WriteProject("Les", "a"));
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    auto* version = dynamic_cast<TVersionInfoElement*>(data->FindElementName("Version"));
    ASSERT_NE(version, nullptr);
    for (const Case& c : cases)
    {
        // The marker has to go in each round; the one left by 1.9 would otherwise count as an
        // upgrade of 2.0.
        fs::remove(scene.temp / "UpgradeVersion.txt");
        version->SetMajorVersion(c.major);
        version->SetMinorVersion(c.minor);
        tool->CheckDataVersion();
        EXPECT_EQ(Ran("UpgradeVersion"), c.upgrade) << version->GetVersionString();
    }
    // The pointer is invalid after this. The marker was removed in the last round and 3.0 made no
    // new one, so the result below belongs to this call alone.
    data->FreeElement(version);
    tool->CheckDataVersion();
    EXPECT_TRUE(Ran("UpgradeVersion")) << "data without a version count as 0.0";
}

TEST_F(TMainToolProjects, ProjectPropertiesAreReadAndWrittenByName)
{
    const std::string file = WriteProject("Les", "a");
    // Writing the property opens the project at once, just as OpenProject does.
    SetPropStringByName(tool, "ProjectFromFile", file);
    ASSERT_NE(tool->GetProject(), nullptr);
    EXPECT_EQ(GetObjectPropByName(tool, "Project"), tool->GetProject());
    EXPECT_EQ(GetPropStringByName(tool, "ProjectChanged"), "False");
    // The property has no value of its own: the write goes through to the flag of the open
    // project.
    SetPropStringByName(tool, "ProjectChanged", "True");
    EXPECT_TRUE(tool->GetProject()->GetModified());
    EXPECT_EQ(GetPropStringByName(tool, "ProjectLocked"), "False");
    // The mark is changed in memory and not saved. After the reload the name is "a" again, which
    // proves that the data came from the disk and replaced the changed ones.
    MarkData("zmena");
    SetPropStringByName(tool, "ReloadProjectDATA", "True");
    EXPECT_EQ(dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"))->Get(0)->GetName(), "a");
}

TEST_F(TMainToolProjects, AStornoOfThePropertiesLeavesTheProjectFileUnlessTheDialogFilledItsExportFolders)
{
    const std::string file = WriteProject("Les", "a");
    tool->OpenProject(file);
    ASSERT_NE(tool->GetProject(), nullptr);
    // The file's time as this program last wrote it: a write of the dialog's gives it a new one.
    fs::file_time_type stamp;
    // Notes the file's time, arranges for the next dialog to get an author and a click on the
    // given button, and then opens it. The inner function runs while the dialog is open and holds
    // its own copies of the two texts.
    const auto properties = [&](const char* button, const char* author) {
        stamp = fs::last_write_time(file);
        testsupport::WhenModalOpens([=](QWidget* modal) {
            modal->findChild<QLineEdit*>("ed_Author")->setText(QString::fromUtf8(author));
            modal->findChild<QPushButton*>(button)->click();
        });
        tool->ProjectPropertiesDialog();
    };
    // Loads the project file anew for each check, so the tests see what was written and not what
    // the open project holds in memory.
    const auto stored = [&] {
        auto loader = kernel::MakeElement<TLoad>();
        loader->SetFileName(file);
        loader->DoIt();
        return kernel::ElementPtr<TMevraLHCProject>(dynamic_cast<TMevraLHCProject*>(loader->GetOutput()));
    };

    properties("b_Storno", "nikdo");
    EXPECT_EQ(fs::last_write_time(file), stamp) << "nothing kept, nothing written";

    // The export folder the dialog fills in from the import folder stays even when it is cancelled, and is kept.
    tool->GetProject()->SetExternalDataDirectory("/import");
    properties("b_Storno", "nikdo");
    EXPECT_NE(fs::last_write_time(file), stamp);
    EXPECT_EQ(stored()->GetExportDataDirectory(), "/import");
    // The typed author is lost with the cancel although the file was written: just the folder
    // filled in by the dialog is kept.
    EXPECT_EQ(stored()->GetAuthor(), "");

    properties("b_OK", "Novák");
    EXPECT_EQ(stored()->GetAuthor(), "Novák");
}

TEST_F(TMainToolProjects, ANewProjectIsWrittenLockedAndGivenItsModel)
{
    // The name field is left alone, so the project gets the name suggested by the dialog. The
    // action has to be registered before NewProject, which blocks while its dialog is open.
    testsupport::WhenModalOpens([](QWidget* modal) {
        modal->findChild<QLineEdit*>("ed_Author")->setText("Novák");
        modal->findChild<QPushButton*>("b_OK")->click();
    });
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    tool->NewProject();
    ASSERT_NE(tool->GetProject(), nullptr);
    EXPECT_EQ(tool->GetProject()->GetName(), "Nový projekt");
    EXPECT_EQ(tool->GetProject()->GetAuthor(), "Novák");
    EXPECT_TRUE(fs::exists(projects + "Nový projekt.mpr"));
    EXPECT_TRUE(fs::exists(projects + "Nový projekt.lck"));
    EXPECT_EQ(Option(TOptions::ProjectFile), projects + "Nový projekt.mpr");
    // The single text also shows that the new file raised no notice about overwriting or locking.
    EXPECT_EQ(scene.notifier->Texts(),
              std::vector<std::string>{"Byl vytvořen nový projekt s názvem Nový projekt. Dosud neobsahuje žádná data "
                                       "- přejete si je importovat z Dunelu?"});
    // A new project has no data file to load, so these elements have to be created by the tool
    // itself.
    for (const char* name : {"DATA", "MAPS", "Version"})
        EXPECT_NE(World->GetObjectModel()->FindElementName(name), nullptr) << name;
    EXPECT_TRUE(Ran("ProjectionInfoModel"));

    tool->SaveProject();
    EXPECT_TRUE(fs::exists(projects + "Nový projekt.mev"));
}

TEST_F(TMainToolProjects, ANewProjectInAMissingFolderWritesNothing)
{
    const std::string missing = scene.temp / "neni";
    // The dialog is confirmed with a folder that does not exist. The tool reports it and does not
    // create it.
    testsupport::WhenModalOpens([missing](QWidget* modal) {
        modal->findChild<QLineEdit*>("ed_Data")->setText(QString::fromStdString(missing));
        modal->findChild<QPushButton*>("b_OK")->click();
    });
    tool->NewProject();
    EXPECT_EQ(tool->GetProject(), nullptr);
    EXPECT_EQ(scene.notifier->Texts(), std::vector<std::string>{"Složka projektu \"" + missing + "\" neexistuje!"});
    EXPECT_FALSE(fs::exists(missing));
    // The usual project folder must stay empty as well: the refusal comes before a project file or
    // a lock is written anywhere.
    EXPECT_TRUE(fs::is_empty(projects));
}

TEST_F(TMainToolProjects, ANewProjectNeverWritesOverAnExistingOne)
{
    const std::string file = WriteProject("Les", "a");
    // The bytes from before are compared with those after the attempt, so even a rewrite with
    // equivalent content but different bytes would be noticed.
    const std::string before = ReadText(file);
    testsupport::WhenModalOpens([](QWidget* modal) {
        modal->findChild<QLineEdit*>("ed_Name")->setText("Les");
        modal->findChild<QPushButton*>("b_OK")->click();
    });
    tool->NewProject();
    EXPECT_EQ(tool->GetProject(), nullptr);
    EXPECT_EQ(ReadText(file), before);
    EXPECT_EQ(scene.notifier->Texts(), std::vector<std::string>{"Projekt " + file + " již existuje!"});
}

TEST_F(TMainToolProjects, TheIntroDialogChoosesWhatTheStartDoes)
{
    const std::string last = WriteProject("Posledni", "a");
    struct Case
    {
        const char* radio;
        int code;
    };
    // For these two choices the start does not act directly but posts the matching command, the
    // same code for which the tool already has a handler.
    for (const Case& c : {Case{"r_NewProject", shell::kNewProject}, Case{"r_OpenProject", shell::kOpenProject}})
    {
        // Confirming with the box checked sets this option, which would keep the dialog from
        // opening in the second round.
        tool->GetProgramOptions()->SetFlag<TOptions::DontViewProjectIntroDialog>(false);
        testsupport::WhenModalOpens([&c](QWidget* modal) {
            modal->findChild<QRadioButton*>(c.radio)->click();
            modal->findChild<QCheckBox*>("c_AutoLastProject")->click();
            modal->findChild<QPushButton*>("b_OK")->click();
        });
        tool->AfterStart();
        // Reading the codes also takes them off the queue, so the command of the first round is
        // not counted again in the second.
        EXPECT_EQ(PendingCodes(), std::vector<int>{c.code}) << c.radio;
        // The one check box stands for two options: the last project is opened at the next start,
        // and the dialog is no longer shown.
        EXPECT_TRUE(tool->GetProgramOptions()->Get(TOptions::DontViewProjectIntroDialog));
        EXPECT_TRUE(tool->GetProgramOptions()->Get(TOptions::AutoOpenLastProject));
    }
    tool->GetProgramOptions()->Set(TOptions::ProjectFile, last);
    tool->GetProgramOptions()->SetFlag<TOptions::DontViewProjectIntroDialog>(false);
    testsupport::WhenModalOpens([](QWidget* modal) {
        modal->findChild<QRadioButton*>("r_OpenLastProject")->click();
        modal->findChild<QPushButton*>("b_OK")->click();
    });
    // The last project is opened within the call, without a posted command, so it can be checked
    // without pumping.
    tool->AfterStart();
    ASSERT_NE(tool->GetProject(), nullptr);
    EXPECT_EQ(tool->GetProject()->GetName(), "Posledni");
    // The box was not clicked this time, so the dialog has to appear again at the next start.
    EXPECT_FALSE(tool->GetProgramOptions()->Get(TOptions::DontViewProjectIntroDialog));
}

TEST_F(TMainToolProjects, AStartOpensTheArgumentElseTheLastProjectWhenAsked)
{
    const std::string last = WriteProject("Posledni", "a");
    tool->GetProgramOptions()->Set(TOptions::ProjectFile, last);
    // A remembered project file is not enough; without the option the start leaves the program
    // empty.
    tool->AfterStart();
    EXPECT_EQ(tool->GetProject(), nullptr) << "without AutoOpenLastProject";
    tool->GetProgramOptions()->SetFlag<TOptions::AutoOpenLastProject>(true);
    tool->AfterStart();
    ASSERT_NE(tool->GetProject(), nullptr);
    const std::string argument = WriteProject("Argument", "b");
    // The option is still on and the last project is still open. The argument nevertheless wins,
    // as a file named at the start is the more direct wish.
    tool->SetArguments({argument});
    tool->AfterStart();
    EXPECT_EQ(tool->GetProject()->GetName(), "Argument");
}

} // namespace main_tool_tests
