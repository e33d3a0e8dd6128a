// The backups of a project keep what was last whole on disk: the project file's copy is made from a file that reads
// back whole and never after a start from a damaged file; the data file's backups have names a file list shows, an
// older version's hidden one among them; a damaged data file offers every backup that reads, newest first.
#include "shell/TMainTool.h"

#include "kernel/MessagePump.h"
#include "kernel/TWorld.h"
#include "persistence/TStreamLoader.h"
#include "shell/ProjectFileReader.h"
#include "shell/ProjectFiles.h"
#include "shell/tests/MainToolFixture.h"
#include "shell/tests/ProjectsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace main_tool_tests {

namespace {

namespace fs = std::filesystem;

std::string Text(const std::string& path)
{
    return fs::exists(path) ? testsupport::ReadBytes(path) : std::string("<není>");
}

std::string DataMark(const std::string& file)
{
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

class ProjectBackupKept : public TMainToolProjects
{
protected:
    std::string OpenDataMark()
    {
        auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
        return data && data->ElementsCount() > 0 ? data->Get(0)->GetName() : "-";
    }
};

TEST_F(ProjectBackupKept, TheProjectFilesCopyIsTheLastFileThatReadWholeAndADamagedStartLeavesIt)
{
    const std::string file = WriteProject("Les", "Porosty");
    const std::string backup = projects + "Les.MP_";
    tool->OpenProject(file);
    tool->GetProject()->SetComment("dobrá poznámka");
    tool->GetProject()->SetModified(true);
    tool->SaveProject();
    ASSERT_EQ(Text(backup), Text(file)) << "a copy of the file written";
    EXPECT_EQ(shell::ReadProjectFile(backup)->GetComment(), "dobrá poznámka");
    const std::string good = Text(backup);
    tool->OpenProject(WriteProject("Jiny", "b"));

    // The project file is cut short; the user takes the empty project, works and saves twice.
    testsupport::WriteBytes(file, Text(file).substr(0, Text(file).size() / 2));
    scene.notifier->ScriptAnswer(platform::Answer::No);  // not the backup now
    scene.notifier->ScriptAnswer(platform::Answer::Yes); // the empty project
    tool->OpenProject(file);
    ASSERT_NE(tool->GetProject(), nullptr);
    ASSERT_EQ(tool->GetProject()->GetComment(), "");
    for (int save = 0; save < 2; ++save)
    {
        tool->GetProject()->SetModified(true);
        tool->SaveProject();
        EXPECT_FALSE(tool->GetProject()->GetModified());
    }
    EXPECT_EQ(Text(backup), good) << "the one good copy is still there";

    // The next start from the copy gets the comment back.
    tool->OpenProject(projects + "Jiny.mpr");
    testsupport::WriteBytes(file, "poškozeno");
    scene.notifier->Clear();
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    tool->OpenProject(file);
    ASSERT_NE(tool->GetProject(), nullptr);
    EXPECT_EQ(tool->GetProject()->GetComment(), "dobrá poznámka");
}

TEST_F(ProjectBackupKept, TheDataBackupsHaveVisibleNamesAndAnOlderHiddenOneTakesItsPlace)
{
    const std::string file = WriteProject("Les", "puvodni");
    // An older version's second backup, named with a trailing blank.
    WriteData(projects + "Les.ME ", "skryta", 2, 0);
    WriteData(projects + "Les.ME_", "prvni", 2, 0);
    tool->OpenProject(file);
    for (const char* mark : {"a", "b"})
    {
        MarkData(mark);
        tool->GetProject()->SetModified(true);
        tool->SaveProject();
    }
    EXPECT_EQ(DataMark(projects + "Les.mev"), "b");
    EXPECT_EQ(DataMark(projects + "Les.ME_"), "a");
    EXPECT_EQ(DataMark(projects + "Les.ME2"), "puvodni");
    for (const auto& entry : fs::directory_iterator(projects))
    {
        const std::string name = entry.path().filename().string();
        EXPECT_NE(name.back(), ' ') << "a file name no list shows: \"" << name << "\"";
    }
}

TEST_F(ProjectBackupKept, ADamagedDataFileOffersEachBackupThatReadsNewestFirst)
{
    struct Case
    {
        const char* what;
        bool firstReads;
        bool secondReads;
        std::vector<platform::Answer> answers;
        const char* opened;   // the first child of the DATA open afterwards
        const char* dataFile; // the mark of the data file afterwards
    };
    const Case cases[] = {
        {"the newest reads", true, true, {platform::Answer::Yes}, "nejnovejsi", "nejnovejsi"},
        {"only the older reads", false, true, {platform::Answer::Yes, platform::Answer::Yes}, "starsi", "starsi"},
        {"the older is declined", false, true, {platform::Answer::Yes, platform::Answer::No}, "-", "?"},
        {"none reads", false, false, {platform::Answer::Yes, platform::Answer::No}, "-", "?"},
    };
    int round = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string name = "Les" + std::to_string(++round);
        const std::string file = WriteProject(name, "");
        const std::string stem = projects + name;
        testsupport::WriteBytes(stem + ".mev", "MEV0 rozbite");
        if (c.firstReads)
            WriteData(stem + ".ME_", "nejnovejsi", 2, 0);
        else
            testsupport::WriteBytes(stem + ".ME_", "MEV0 take rozbite");
        if (c.secondReads)
            WriteData(stem + ".ME2", "starsi", 2, 0);
        else
            testsupport::WriteBytes(stem + ".ME2", "MEV0 i tato");
        scene.notifier->Clear();
        for (platform::Answer answer : c.answers)
            scene.notifier->ScriptAnswer(answer);
        tool->OpenProject(file);
        ASSERT_NE(tool->GetProject(), nullptr);
        const std::vector<std::string> texts = scene.notifier->Texts();
        if (!c.firstReads && c.secondReads)
        {
            ASSERT_EQ(texts.size(), 2u);
            EXPECT_EQ(texts[1].rfind("Ani záložní soubor " + name + ".ME_ nelze přečíst. Záložní soubor " + name +
                                         ".ME2 (uložen ",
                                     0),
                      0u)
                << texts[1];
        }
        EXPECT_EQ(OpenDataMark(), c.opened);
        EXPECT_EQ(DataMark(stem + ".mev"), c.dataFile);
        // Nothing is lost: the damaged file is kept under the name of the backup taken.
        std::vector<std::string> contents;
        for (const char* extension : {".mev", ".ME_", ".ME2"})
            contents.push_back(Text(stem + extension));
        EXPECT_NE(std::find(contents.begin(), contents.end(), "MEV0 rozbite"), contents.end());
        EXPECT_FALSE(fs::exists(stem + ".ME1"));
    }
}

} // namespace

} // namespace main_tool_tests
