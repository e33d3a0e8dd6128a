// A project file makes only what a project holds: a record of a tool (the main tool with its command line among
// them) ends the reading with the class named before any element of the class exists, so nothing of it is left
// behind or acts on the program; a project with plain named entities below it still reads.
#include "kernel/TMevraClasses.h"
#include "kernel/TOwnerEntity.h"
#include "persistence/TLoader.h"
#include "shell/ProjectFileReader.h"
#include "shell/tests/ProjectsFixture.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace main_tool_tests {

namespace {

/// A tool that counts how many of it were made.
class TCountedTool : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TCountedTool)
    TCountedTool() { ++made; }
    static inline int made = 0;
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCountedTool, TTool);

namespace {

class ProjectFileCreates : public TMainToolProjects
{
protected:
    ProjectFileCreates() { RegisterMevraClass(TCountedTool::StaticClass()); }

    /// The message ReadProjectFile raised for the file, or "" when it read a project.
    static std::string Refusal(const std::string& file)
    {
        try
        {
            kernel::ElementPtr<TMevraLHCProject> project = shell::ReadProjectFile(file);
            return project ? std::string() : "(no project)";
        }
        catch (const std::exception& failure)
        {
            return failure.what();
        }
    }

    static kernel::ElementPtr<TMevraLHCProject> Project()
    {
        auto project = kernel::MakeElement<TMevraLHCProject>();
        project->SetName("Les");
        return project;
    }
};

} // namespace

TEST_F(ProjectFileCreates, ARecordOfAToolEndsTheReadingBeforeTheToolIsMade)
{
    const std::string file = projects + "Cizi.mpr";
    struct Case
    {
        const char* name;
        std::string classes; ///< those the refusal may name, each between blanks
        std::function<void()> write;
    };
    const Case cases[] = {
        {"a tool below the project", " TCountedTool ",
         [&] {
             auto project = Project();
             project->AddElement(kernel::NewElement<TCountedTool>());
             Save(project.get(), file);
         }},
        {"the main tool with its command line holding the project", " TMainTool TTools TCommandLine TOptions ",
         [&] {
             auto mainTool = kernel::MakeElement<::TMainTool>();
             (void)mainTool->GetCommandLine();
             mainTool->SetProject(Project().release());
             Save(mainTool.get(), file);
         }},
        {"the project holding the main tool", " TMainTool TTools TCommandLine TOptions ",
         [&] {
             auto project = Project();
             auto* mainTool = kernel::NewElement<::TMainTool>();
             (void)mainTool->GetCommandLine();
             project->AddElement(mainTool);
             Save(project.get(), file);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.write();
        TCountedTool::made = 0;
        // The main tool's parts (its tool list, its command line) come before it in the file: the first of them
        // ends the reading.
        const std::string refusal = Refusal(file);
        const std::string prefix = "Projektový soubor " + file + " obsahuje prvek třídy ";
        ASSERT_EQ(refusal.rfind(prefix, 0), 0u) << refusal;
        EXPECT_TRUE(refusal.ends_with(", kterou projekt neobsahuje.")) << refusal;
        const std::string named = refusal.substr(prefix.size(), refusal.find(',', prefix.size()) - prefix.size());
        EXPECT_TRUE(c.classes.find(" " + named + " ") != std::string::npos) << named;
        EXPECT_EQ(TCountedTool::made, 0);
    }
}

TEST_F(ProjectFileCreates, AProjectWithPlainEntitiesBelowItStillReads)
{
    auto project = Project();
    auto* notes = kernel::NewElement<TStringEntity>();
    notes->SetName("Poznamky");
    project->AddElement(notes);
    auto* folder = kernel::NewElement<TOwnerEntity>();
    folder->SetName("Slozka");
    project->AddElement(folder);
    const std::string file = projects + "Les.mpr";
    Save(project.get(), file);
    kernel::ElementPtr<TMevraLHCProject> read = shell::ReadProjectFile(file);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetName(), "Les");
    ASSERT_EQ(read->ElementsCount(), 2);
    EXPECT_EQ(read->Get(0)->GetName(), "Poznamky");
}

TEST_F(ProjectFileCreates, AnOlderComponentStreamProjectReadsAndItsRecordsAreLookedAtBeforeTheyAreMade)
{
    const std::string file = projects + "Stary.mpr";
    const auto writeOld = [&file](TElement* root) {
        auto saver = kernel::MakeElement<TSaver>();
        saver->SetInput(root);
        saver->SetName(file);
        saver->DoIt();
    };
    // A project of an older version, with its notes, reads as it always did.
    {
        auto project = Project();
        auto* notes = kernel::NewElement<TStringEntity>();
        notes->SetName("Poznamky");
        project->AddElement(notes);
        writeOld(project.get());
    }
    ASSERT_EQ(testsupport::ReadBytes(file).substr(0, 4), "TPF0");
    kernel::ElementPtr<TMevraLHCProject> read = shell::ReadProjectFile(file);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetName(), "Les");
    ASSERT_EQ(read->ElementsCount(), 1);
    EXPECT_EQ(read->Get(0)->GetName(), "Poznamky");

    // The same older form holding a tool: refused, with nothing of the tool made.
    {
        auto project = Project();
        project->AddElement(kernel::NewElement<TCountedTool>());
        writeOld(project.get());
    }
    TCountedTool::made = 0;
    EXPECT_EQ(Refusal(file),
              "Projektový soubor " + file + " obsahuje prvek třídy TCountedTool, kterou projekt neobsahuje.");
    EXPECT_EQ(TCountedTool::made, 0);
    EXPECT_TRUE(scene.notifier->Texts().empty()) << "said once, by the opening";
}

} // namespace main_tool_tests
