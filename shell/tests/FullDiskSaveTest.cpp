// A save on a full file system: the data file's new copy is written through a link to /dev/full, which takes no
// byte ("No space left on device"), as a disk that filled up does. The save says in a box, the protocol and the
// status line that the project was not saved and why; the data file and the project file stay whole; at quit the
// failed save offers to quit without saving instead of leaving the program open without a word.
#include "kernel/MessagePump.h"
#include "shell/TMemoFormDevice.h"
#include "shell/tests/ProjectsFixture.h"
#include "testsupport/TempFolder.h"

#include <QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace main_tool_tests {

namespace {

namespace fs = std::filesystem;

class FullDiskSave : public TMainToolProjects
{
protected:
    void SetUp() override
    {
        if (!fs::exists("/dev/full"))
            GTEST_SKIP() << "no /dev/full";
        projectFile = WriteProject("Les", "Porosty");
        tool->OpenProject(projectFile);
        kernel::PumpMessages();
        ASSERT_NE(tool->GetProject(), nullptr);
        MarkData("Zmeneno");
        tool->GetProject()->SetModified(true);
        dataBefore = testsupport::ReadBytes(projects + "Les.mev");
        projectBefore = testsupport::ReadBytes(projectFile);
        // The new data file is the first file a save writes: the disk is full from there on.
        fs::create_symlink("/dev/full", projects + "Les.MEN");
        scene.notifier->Clear();
    }

    void Send(int code)
    {
        tool->PostMsg(code, tool, nullptr);
        for (int pass = 0; pass < 5; ++pass)
            kernel::PumpMessages();
    }

    std::string Protocol() const
    {
        const auto* memo = tool->GetProtocol() ? tool->GetProtocol()->GetForm()->findChild<QTextEdit*>() : nullptr;
        return memo ? memo->toPlainText().toStdString() : std::string();
    }

    /// The failure as the user reads it: the project, the file it could not write and why, in Czech.
    std::string Failure() const
    {
        return "Projekt Les nebyl uložen: Soubor \"" + projects +
               "Les.MEN\" nelze zapsat: na disku není volné místo. Uvolněte místo na disku a akci opakujte.";
    }

    void ExpectFilesWhole()
    {
        EXPECT_EQ(testsupport::ReadBytes(projects + "Les.mev"), dataBefore);
        EXPECT_EQ(testsupport::ReadBytes(projectFile), projectBefore);
        EXPECT_FALSE(fs::exists(projects + "Les.ME_")) << "the backups did not turn";
    }

    std::string projectFile;
    std::string dataBefore;
    std::string projectBefore;
};

} // namespace

TEST_F(FullDiskSave, SaveProjectSaysInABoxTheProtocolAndTheStatusThatTheProjectWasNotSavedAndWhy)
{
    Send(shell::kSaveProject);
    ASSERT_EQ(scene.notifier->GetShown().size(), 1u) << testing::PrintToString(scene.notifier->Texts());
    EXPECT_EQ(scene.notifier->GetShown()[0].kind, testsupport::RecordingNotifier::Kind::Error);
    EXPECT_EQ(scene.notifier->GetShown()[0].text, Failure());
    EXPECT_NE(Protocol().find(Failure()), std::string::npos) << Protocol();
    EXPECT_EQ(tool->GetText(), "Projekt Les není uložen");
    EXPECT_TRUE(tool->GetProject()->GetModified()) << "the changes are still only in memory";
    ExpectFilesWhole();

    // Once there is room again the same command saves.
    fs::remove(projects + "Les.MEN");
    scene.notifier->Clear();
    Send(shell::kSaveProject);
    EXPECT_EQ(scene.notifier->Texts(), std::vector<std::string>{});
    EXPECT_FALSE(tool->GetProject()->GetModified());
    EXPECT_EQ(tool->GetText(), "Projekt Les je uložen");
}

TEST_F(FullDiskSave, AtQuitAFailedSaveOffersToQuitWithoutSaving)
{
    const std::string offer = Failure() + " Ukončit aplikaci bez uložení?";
    const std::string saveQuestion = "Projekt Les změněn - přejete si ho uložit ?";
    // Ne to the offer keeps the program and its changes; the next quit asks again, and Ano ends it unsaved.
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    scene.notifier->ScriptAnswer(platform::Answer::No);
    Send(tm_QuitTask);
    EXPECT_FALSE(scene.application->Terminated());
    EXPECT_TRUE(tool->GetProject()->GetModified());
    EXPECT_EQ(scene.notifier->Texts(), (std::vector<std::string>{saveQuestion, offer}));
    EXPECT_NE(Protocol().find(Failure()), std::string::npos) << Protocol();

    scene.notifier->Clear();
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    Send(tm_QuitTask);
    EXPECT_TRUE(scene.application->Terminated());
    EXPECT_EQ(scene.notifier->Texts(), (std::vector<std::string>{saveQuestion, offer}))
        << "no second question after the offer";
    ExpectFilesWhole();
}

TEST_F(FullDiskSave, AnotherProjectIsNotOpenedOverChangesThatCouldNotBeSaved)
{
    const std::string other = WriteProject("Jiny", "Jine");
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    tool->OpenProject(other);
    kernel::PumpMessages();
    EXPECT_EQ(tool->GetProject()->GetName(), "Les");
    EXPECT_EQ(Option(TOptions::ProjectFile), projectFile);
    EXPECT_TRUE(tool->GetProject()->GetModified());
    const std::vector<std::string> texts = scene.notifier->Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), Failure()), texts.end()) << testing::PrintToString(texts);
    ExpectFilesWhole();
}

} // namespace main_tool_tests
