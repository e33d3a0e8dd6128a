// Storno at the question whether a changed project is to be saved cancels what asked: the quit, the opening of
// another project, a new project. Only Ne gives the changes up.
#include "kernel/TMevraMessage.h"
#include "kernel/TWorld.h"
#include "shell/tests/ProjectsFixture.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Les is the project that the fixture's constructor opens. The tests compare whole lists of texts,
// so the wording has to match exactly.
const std::string kSaveQuestion = "Projekt Les změněn - přejete si ho uložit ?";
const std::string kQuitQuestion = "Opravdu ukončit aplikaci ?";

class StornoCancels : public main_tool_tests::TMainToolProjects
{
protected:
    StornoCancels()
    {
        tool->OpenProject(WriteProject("Les", "puvodni"));
        // Drops whatever the opening showed, since the tests compare all the texts collected from
        // here on.
        scene.notifier->Clear();
        // A moved node: the project holds work that is not on disk.
        MarkData("posunuty");
        tool->GetProject()->SetModified(true);
    }

    // Sends the quit as a message to the main tool. The tests check the outcome straight
    // afterwards without a pump, so they rely on Send having handled it by the time it returns.
    void Quit() { kernel::NewElement<TMevraMessage>(tm_QuitTask, tool, tool, nullptr, false)->Send(); }

    /// Whether the data file on disk holds the moved node.
    bool MoveSaved() const
    {
        // Searches the raw bytes of the data file, where the node's name appears once the project
        // is saved.
        return testsupport::ReadBytes(projects + "Les.mev").find("posunuty") != std::string::npos;
    }
};

TEST_F(StornoCancels, StornoEndsTheQuitWhereNeGoesOnToItsQuestion)
{
    // A single answer is enough, because Storno at the first question must keep the second from
    // being asked.
    scene.notifier->ScriptAnswer(platform::Answer::Cancel);
    Quit();
    EXPECT_EQ(scene.notifier->Texts(), std::vector<std::string>{kSaveQuestion}) << "no question whether to quit";
    EXPECT_FALSE(scene.application->Terminated());
    ASSERT_NE(tool->GetProject(), nullptr);
    EXPECT_TRUE(tool->GetProject()->GetModified()) << "the move is still to be saved";
    EXPECT_TRUE(fs::exists(projects + "Les.lck")) << "the project stays held by this user";
    EXPECT_FALSE(MoveSaved());

    scene.notifier->Clear();
    // Answers are used up in the order they were scripted: No to saving, then Yes to quitting.
    scene.notifier->ScriptAnswer(platform::Answer::No);
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    Quit();
    EXPECT_EQ(scene.notifier->Texts(), (std::vector<std::string>{kSaveQuestion, kQuitQuestion}));
    EXPECT_TRUE(scene.application->Terminated()) << "Ne gives the move up knowingly";
    EXPECT_FALSE(MoveSaved());
}

// A cancelled quit must leave nothing behind that blocks or shortens the next one: the second Quit
// asks both questions again, and Yes to the first writes the node to disk.
TEST_F(StornoCancels, AStornoAtTheQuitLetsALaterQuitSaveTheMove)
{
    scene.notifier->ScriptAnswer(platform::Answer::Cancel);
    Quit();
    EXPECT_EQ(tool->GetText(), "Konec aplikace zrušen: změny projektu zůstávají neuložené");
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    Quit();
    EXPECT_TRUE(scene.application->Terminated());
    EXPECT_TRUE(MoveSaved());
}

TEST_F(StornoCancels, AnotherProjectIsNotOpenedOrCreatedOverTheMove)
{
    // Both run in turn on the same project. The second can do so only because the cancelled first
    // one left Les open and modified.
    const std::function<void()> replacements[] = {
        [&] { tool->OpenProject(WriteProject("Jiny", "jiny")); },
        [&] {
            // Set up before NewProject, which shows its form and waits for it. Confirming the form
            // takes the call on to the save question.
            testsupport::WhenModalOpens([](QWidget* modal) { modal->findChild<QPushButton*>("b_OK")->click(); });
            tool->NewProject();
        },
    };
    for (const auto& replace : replacements)
    {
        scene.notifier->Clear();
        scene.notifier->ScriptAnswer(platform::Answer::Cancel);
        replace();
        EXPECT_EQ(scene.notifier->Texts(), std::vector<std::string>{kSaveQuestion});
        ASSERT_NE(tool->GetProject(), nullptr);
        EXPECT_EQ(tool->GetProject()->GetName(), "Les");
        EXPECT_TRUE(tool->GetProject()->GetModified());
        // The stored option must not run ahead to a project that was never opened.
        EXPECT_EQ(Option(TOptions::ProjectFile), projects + "Les.mpr");
        EXPECT_TRUE(fs::exists(projects + "Les.lck"));
        auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->Get(0)->GetName(), "posunuty") << "the moved node is still in memory";
    }
}

TEST_F(StornoCancels, ALockedProjectsQuestionCancelsTheQuitToo)
{
    const std::string file = WriteProject("Cizi", "a");
    // The lock has to be there before the opening, so that the project is found to be held by
    // someone else.
    ForeignLock(file);
    scene.notifier->ScriptAnswer(platform::Answer::Yes); // Cizi opens only for reading
    scene.notifier->ScriptAnswer(platform::Answer::No);  // the changes of Les are given up
    tool->OpenProject(file);
    ASSERT_TRUE(tool->GetProjectLocked());
    tool->GetProject()->SetModified(true);
    // The two questions of the opening are done with; only the one asked by the quit is to be
    // compared.
    scene.notifier->Clear();
    scene.notifier->ScriptAnswer(platform::Answer::Cancel);
    Quit();
    // A locked project cannot be saved over its own file, so its question offers another name.
    // Storno has to work there as well, though the text differs.
    EXPECT_EQ(scene.notifier->Texts(),
              std::vector<std::string>{"Zamčený Projekt Cizi změněn - přejete si ho uložit pod jiným názvem?"});
    EXPECT_FALSE(scene.application->Terminated());
    EXPECT_TRUE(tool->GetProject()->GetModified());
}

} // namespace
