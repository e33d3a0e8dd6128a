// A save killed after its new data file was written whole (Les.MEN beside the data file), at any step of turning the
// backups: the next opening finishes the save, says so, and every backup keeps the data it held.
#include "shell/TMainTool.h"

#include "kernel/TWorld.h"
#include "persistence/TStreamLoader.h"
#include "shell/ProjectFiles.h"
#include "shell/tests/MainToolFixture.h"
#include "shell/tests/ProjectsFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace main_tool_tests {

namespace {

namespace fs = std::filesystem;

std::string DataMark(const std::string& file)
{
    std::error_code error;
    if (!fs::exists(fs::symlink_status(file, error)))
        return "<není>";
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

class InterruptedSaveSaid : public TMainToolProjects
{
protected:
    std::string OpenDataMark()
    {
        auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
        return data && data->ElementsCount() > 0 ? data->Get(0)->GetName() : "-";
    }
};

/// Where the kill came: what the save had done to the files of stem `s` (".mev" old, ".ME_" older, ".ME2" oldest)
/// after writing ".MEN" whole.
struct KilledAt
{
    const char* name;
    std::function<void(const std::string& s)> done;
};

TEST_F(InterruptedSaveSaid, TheNextOpeningFinishesTheSaveAndSaysSo)
{
    const KilledAt steps[] = {
        {"before the backups turned", [](const std::string&) {}},
        {"after the first backup became the second", [](const std::string& s) { fs::rename(s + ".ME_", s + ".ME2"); }},
        {"after the data file got the first backup's name too",
         [](const std::string& s) {
             fs::rename(s + ".ME_", s + ".ME2");
             fs::create_hard_link(s + ".mev", s + ".ME_");
         }},
        {"after the data file became the first backup (no links)",
         [](const std::string& s) {
             fs::rename(s + ".ME_", s + ".ME2");
             fs::rename(s + ".mev", s + ".ME_");
         }},
    };
    int round = 0;
    for (const KilledAt& step : steps)
    {
        SCOPED_TRACE(step.name);
        const std::string name = "Les" + std::to_string(++round);
        const std::string file = WriteProject(name, "stara");
        const std::string stem = projects + name;
        WriteData(stem + ".ME_", "starsi", 2, 0);
        WriteData(stem + ".ME2", "nejstarsi", 2, 0);
        WriteData(stem + ".MEN", "nova", 2, 0);
        step.done(stem);
        scene.notifier->Clear();
        tool->OpenProject(file);
        ASSERT_NE(tool->GetProject(), nullptr);
        EXPECT_EQ(scene.notifier->Texts(),
                  std::vector<std::string>{"Poslední uložení dat projektu " + name +
                                           " nebylo dokončeno: program skončil dřív, než nový datový soubor " + name +
                                           ".MEN zaujal své místo. Soubor je celý, uložení bylo nyní dokončeno."});
        EXPECT_EQ(OpenDataMark(), "nova");
        EXPECT_EQ(DataMark(stem + ".mev"), "nova");
        EXPECT_EQ(DataMark(stem + ".ME_"), "stara");
        EXPECT_EQ(DataMark(stem + ".ME2"), "starsi");
        EXPECT_FALSE(fs::exists(stem + ".MEN"));
        // The save after it turns the backups once, as any save does.
        MarkData("novejsi");
        tool->GetProject()->SetModified(true);
        tool->SaveProject();
        EXPECT_EQ(DataMark(stem + ".mev"), "novejsi");
        EXPECT_EQ(DataMark(stem + ".ME_"), "nova");
        EXPECT_EQ(DataMark(stem + ".ME2"), "stara");
    }
}

TEST_F(InterruptedSaveSaid, AProjectAnotherProgramHoldsIsLeftToIt)
{
    // The holder may be saving this very moment: its new file is not taken from under it.
    const std::string file = WriteProject("Les", "stara");
    WriteData(projects + "Les.MEN", "nova", 2, 0);
    ForeignLock(file);
    scene.notifier->ScriptAnswer(platform::Answer::Yes); // read only
    tool->OpenProject(file);
    ASSERT_NE(tool->GetProject(), nullptr);
    EXPECT_EQ(OpenDataMark(), "stara");
    EXPECT_EQ(DataMark(projects + "Les.MEN"), "nova");
}

} // namespace

} // namespace main_tool_tests
