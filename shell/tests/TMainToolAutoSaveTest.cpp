/*
 * Checks the automatic saving of an open project and the session log that records how its layers
 * grew. The fixture writes a small project to disk, opens it and then works on a fake clock, so
 * that minutes pass only when a test advances them and logged times can be predicted. Tests change
 * the data in memory, let the timer or a property ask for a save, pump the messages, and then load
 * the data file afresh to see what was really written. The project starts with one square in
 * "POROSTY_ARE", and the counts expected further down build on that.
 */
#include "kernel/DateTimeText.h"
#include "kernel/MessagePump.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TTool.h"
#include "kernel/TWorld.h"
#include "persistence/TStreamLoader.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "platform/Timer.h"
#include "shell/TStatLayerInfo.h"
#include "shell/tests/ProjectsFixture.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "testsupport/Iconv.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace main_tool_tests {

namespace {

namespace fs = std::filesystem;
using std::chrono::minutes;

/** The open project "Les" whose data hold "Layers" with the layers "POROSTY_ARE" and "CESTY". */
class TMainToolAutoSave : public TMainToolProjects
{
protected:
    TMainToolAutoSave()
    {
        const std::string file = WriteProject("Les", "");
        auto data = kernel::MakeElement<TOwnerEntity>();
        data->SetName("DATA");
        auto* layers = kernel::NewElement<TOwnerEntity>();
        layers->SetName("Layers");
        data->AddElement(layers);
        for (const char* name : {"POROSTY_ARE", "CESTY"})
        {
            auto* layer = kernel::NewElement<TOwnerEntity>();
            layer->SetName(name);
            layers->AddElement(layer);
        }
        // The file must exist before AddSquare is called, since with no project open that method
        // loads it, adds the square and writes it back.
        Save(data.get(), projects + "Les.mev");
        AddSquare("POROSTY_ARE", 100);
        tool->OpenProject(file);
        kernel::PumpMessages();
        // Forgets whatever was reported while opening, so that a test counts only its own
        // messages.
        scene.notifier->Clear();
    }

    /// A clockwise square of `side` metres in a layer of the open data (or of the data file before opening).
    void AddSquare(const std::string& layerName, double side)
    {
        // No layer in the object model is taken to mean that the project is not open yet, so
        // layerName has to be one that the data really contain.
        TEntity* layer = Layer(layerName);
        const bool beforeOpening = layer == nullptr;
        // Declared outside the block because layer will point into this tree, which must live
        // until it is saved at the end.
        kernel::ElementPtr<TElement> stored;
        if (beforeOpening)
        {
            auto loader = kernel::MakeElement<TLoad>();
            loader->SetFileName(projects + "Les.mev");
            loader->DoIt();
            stored.reset(loader->GetOutput());
            layer = dynamic_cast<TEntity*>(
                dynamic_cast<TEntity*>(dynamic_cast<TEntity*>(stored.get())->FindElementName("Layers"))
                    ->FindElementName(layerName));
        }
        auto* area = kernel::NewElement<TAreaElement>();
        // The corners go up, right and down from the origin. With side 100 the area is 10,000
        // square metres, which the session log counts as 1, so each such square adds 1 to both
        // count and area there.
        for (auto [x, y] : std::array<std::array<double, 2>, 4>{{{0, 0}, {0, side}, {side, side}, {side, 0}}})
            area->AddXY(x, y);
        area->RecalculateRect();
        auto* object = kernel::NewElement<TGeometryElement>();
        object->SetGeometry(area);
        layer->AddElement(object);
        // Only the file variant is saved here. In an open project the square stays in memory until
        // the code under test saves it.
        if (beforeOpening)
            Save(stored.get(), projects + "Les.mev");
    }

    // Null when the data, "Layers" or the named layer is not there. AddSquare relies on this
    // before the project is opened.
    static TEntity* Layer(const std::string& name)
    {
        auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
        auto* layers = data ? dynamic_cast<TEntity*>(data->FindElementName("Layers")) : nullptr;
        return layers ? dynamic_cast<TEntity*>(layers->FindElementName(name)) : nullptr;
    }

    /// The count of map objects in "POROSTY_ARE" of the data file on disk.
    int SavedSquares()
    {
        // Reads the file anew instead of asking the open project, so squares that are only in
        // memory are not counted.
        auto loader = kernel::MakeElement<TLoad>();
        loader->SetFileName(projects + "Les.mev");
        loader->DoIt();
        kernel::ElementPtr<TElement> stored(loader->GetOutput());
        auto* layers = dynamic_cast<TEntity*>(dynamic_cast<TEntity*>(stored.get())->FindElementName("Layers"));
        return dynamic_cast<TEntity*>(layers->FindElementName("POROSTY_ARE"))->ElementsCount();
    }

    // Leaves the project one square larger and marked as changed, which is what an automatic save
    // needs before it writes anything.
    void Modify()
    {
        AddSquare("POROSTY_ARE", 100);
        tool->SetProjectChanged(true);
    }

    platform::Timer& Timer() { return tool->GetMainForm()->Timer(); }

    // The interval is in minutes. The options alone do not move the timer, so SetupAutoSaveTimer
    // comes last to apply them.
    void SetAutoSave(bool on, int interval)
    {
        tool->GetProgramOptions()->SetFlag<TOptions::AutoSave>(on);
        tool->GetProgramOptions()->SetAutoSaveInterval(interval);
        tool->SetupAutoSaveTimer();
    }

    void SetLog(bool on) { tool->GetProgramOptions()->SetFlag<TOptions::LOG>(on); }

    // Equals the time in the log only because the fake clock stands still between calls of
    // Advance.
    std::string Now() const
    {
        return kernel::DateTimeToStr(kernel::DateTimeFromWallTime(platform::CurrentClock().Now()));
    }

    // As a member it is set up before the constructor's body runs, so the project is already
    // opened under the fake time.
    platform::ScopedFakeClock clock;
};

TEST_F(TMainToolAutoSave, TimerSavesModifiedDataEveryIntervalAndNeverAtIntervalZero)
{
    SetAutoSave(true, 0);
    EXPECT_EQ(Timer().GetInterval(), 0u);
    Modify();
    clock->Advance(minutes(600));
    kernel::PumpMessages();
    EXPECT_TRUE(tool->GetProjectChanged()) << "an interval of 0 never fires";

    SetAutoSave(true, 2);
    // 2 minutes times 60 seconds times 1000 milliseconds.
    EXPECT_EQ(Timer().GetInterval(), 120000u);
    EXPECT_TRUE(Timer().GetEnabled());
    clock->Advance(minutes(1));
    kernel::PumpMessages();
    EXPECT_TRUE(tool->GetProjectChanged());
    // The second minute completes the interval. The file then holds 2 squares: the one from the
    // fixture and the one from Modify.
    clock->Advance(minutes(1));
    kernel::PumpMessages();
    EXPECT_FALSE(tool->GetProjectChanged());
    EXPECT_EQ(SavedSquares(), 2);
    EXPECT_TRUE(fs::exists(projects + "Les.ME_")) << "the save turned the backups as a save by hand does";
    EXPECT_TRUE(Timer().GetEnabled());
    EXPECT_FALSE(Ran("Project_Before_Save")) << "an auto-save runs no before-save script";

    SetAutoSave(false, 2);
    EXPECT_FALSE(Timer().GetEnabled());
}

TEST_F(TMainToolAutoSave, SaveWaitsForHighActivityToEndAndForNoAutoSaveToBeCleared)
{
    auto* busy = kernel::NewElement<TTool>();
    tool->AddTool(busy);
    busy->SetHighActivity(true);
    Modify();
    // Set by its published name and as text, while later steps call the setter. Both ways have to
    // ask for a save.
    SetPropStringByName(tool, "TimeToAutoSave", "True");
    EXPECT_TRUE(tool->GetProjectChanged()) << "a tool is busy";
    busy->SetHighActivity(false); // posts 30 to the main tool
    // The end of the activity reaches the main tool as a posted message, so the delayed save
    // happens only once messages are pumped.
    kernel::PumpMessages();
    EXPECT_FALSE(tool->GetProjectChanged());
    EXPECT_FALSE(busy->GetZeroActivity()) << "the tree's zero activity ended";
    EXPECT_FALSE(tool->GetZeroActivity());

    // As an import does: held off while its script runs, saved as soon as it ends.
    tool->SetNoAutoSave(true);
    Modify();
    tool->SetTimeToAutoSave(true);
    EXPECT_TRUE(tool->GetProjectChanged());
    EXPECT_TRUE(tool->GetAutoSavePending());
    // Clearing the flag saves at once, without pumping. The file now has 3 squares: one from the
    // fixture and one from each Modify.
    tool->SetNoAutoSave(false);
    EXPECT_FALSE(tool->GetProjectChanged());
    EXPECT_FALSE(tool->GetAutoSavePending());
    EXPECT_EQ(SavedSquares(), 3);
}

TEST_F(TMainToolAutoSave, UnmodifiedDataAreNotWrittenAndAPendingSaveLapses)
{
    const auto written = fs::last_write_time(projects + "Les.mev");
    tool->SetNoAutoSave(true);
    Modify();
    tool->SetTimeToAutoSave(true);
    tool->SetProjectChanged(false);
    // Asking again while nothing is marked as changed drops the save that was waiting, so lifting
    // the hold below writes nothing: the file's time stays the same and no backup appears.
    tool->SetTimeToAutoSave(true);
    EXPECT_FALSE(tool->GetAutoSavePending());
    tool->SetNoAutoSave(false);
    EXPECT_EQ(fs::last_write_time(projects + "Les.mev"), written);
    EXPECT_FALSE(fs::exists(projects + "Les.ME_"));
}

TEST_F(TMainToolAutoSave, ProjectLockedByAnotherUserIsNeverAutoSaved)
{
    // The lock has to be there before the project is opened, and the answer scripted before the
    // question is asked.
    ForeignLock(projects + "Druhy.mpr");
    const std::string other = WriteProject("Druhy", "x");
    scene.notifier->ScriptAnswer(platform::Answer::Yes); // opened only for reading
    tool->OpenProject(other);
    ASSERT_TRUE(tool->GetProjectLocked());
    tool->SetProjectChanged(true);
    tool->SetTimeToAutoSave(true);
    EXPECT_TRUE(tool->GetProjectChanged());
    EXPECT_FALSE(fs::exists(projects + "Druhy.ME_"));
    EXPECT_FALSE(tool->GetZeroActivity());
}

TEST_F(TMainToolAutoSave, FailedSaveIsReportedAndTheNextTickSavesAgain)
{
    SetAutoSave(true, 1);
    Modify();
    // A folder where the fresh data file goes makes the write fail.
    fs::create_directories(projects + "Les.MEN");
    clock->Advance(minutes(1));
    kernel::PumpMessages();
    // An assertion that stops the test, because front() below needs a text to be there.
    ASSERT_EQ(scene.notifier->Texts().size(), 1u);
    // Said in the user's words and naming the data file, without the world's English prefix.
    const std::string said = scene.notifier->Texts().front();
    EXPECT_EQ(said.find("World Level Error"), std::string::npos) << said;
    EXPECT_NE(said.find("Les.ME"), std::string::npos) << said;
    // The failure leaves the project marked as changed and the timer running. The next tick
    // depends on both to try again.
    EXPECT_TRUE(tool->GetProjectChanged());
    EXPECT_TRUE(Timer().GetEnabled());
    EXPECT_FALSE(tool->GetZeroActivity());

    fs::remove(projects + "Les.MEN");
    clock->Advance(minutes(1));
    kernel::PumpMessages();
    EXPECT_FALSE(tool->GetProjectChanged());
    EXPECT_EQ(SavedSquares(), 2);
}

// --- The session log ---

TEST_F(TMainToolAutoSave, SessionLogNotesStartLayerGrowthAndEnd)
{
    SetLog(true);
    const platform::LocalDateTime today = platform::CurrentClock().LocalNow();
    char name[16];
    // The name is built from the two-digit year, month and day: 7 March 2024 gives Ryx240307.log,
    // 13 characters, which fit the buffer with their final zero.
    std::snprintf(name, sizeof name, "Ryx%02d%02d%02d.log", today.year % 100, today.month, today.day);
    EXPECT_EQ(fs::path(tool->SessionLogFile()).filename(), name);
    EXPECT_EQ(tool->SessionLogFile().rfind(scene.data, 0), 0u) << "the user's data folder";

    tool->LogSessionStart();
    Modify();
    AddSquare("POROSTY_ARE", 100);
    auto* later = kernel::NewElement<TOwnerEntity>();
    later->SetName("ÚSEKY");
    later->AddElement(kernel::NewElement<TOwnerEntity>());
    // The new layer is put inside a map object of another layer, not directly under "Layers", so
    // the statistics must search deeper to report it as NEW. Its single element has no geometry,
    // and its line names a count but no area.
    Layer("POROSTY_ARE")->GetOwnerEntity(0)->AddElement(later);
    tool->WriteLayerStatistics();
    tool->SaveProject();
    tool->LogSessionEnd();

    // The first block comes from WriteLayerStatistics, before the save, and says NE. The second
    // follows the save and says ANO, yet repeats +2: growth is not measured from the previous
    // block.
    const std::vector<std::string> expected{
        "*Ryx START " + Now(),
        " Project: Les",
        "  POROSTY_ARE  change  count+:2 area+:2",
        "  ÚSEKY  NEW  count:1",
        "  Ulozeno: NE (teda ne vsechno)",
        " Project: Les",
        "  POROSTY_ARE  change  count+:2 area+:2",
        "  ÚSEKY  NEW  count:1",
        "  Ulozeno: ANO",
        "*Ryx END   " + Now(),
        "********************************",
    };
    EXPECT_EQ(tool->LoadSessionLog(), expected);
    // A second, independent decoder reads the file, because an encoding mistake made alike in the
    // program's writing and reading would cancel out in the check above. The Ú takes the text
    // beyond ASCII.
    std::string asIconvReadsIt;
    for (const std::string& line : expected)
        asIconvReadsIt += line + "\r\n";
    EXPECT_EQ(testsupport::ReadWithIconv(tool->SessionLogFile()), asIconvReadsIt) << "Windows-1250 with CR LF";
}

TEST_F(TMainToolAutoSave, SessionLogReportsLostElementsAndAnUnchangedProjectByItsHeaderOnly)
{
    SetLog(true);
    tool->WriteLayerStatistics();
    // Takes away the fixture's only square. The "+:" in the log is fixed text, so the loss reads
    // "+:-1". The first call above found no change and wrote the header alone.
    Layer("POROSTY_ARE")->FreeAll();
    tool->WriteLayerStatistics();
    EXPECT_EQ(tool->LoadSessionLog(),
              (std::vector<std::string>{" Project: Les", " Project: Les", "  POROSTY_ARE  change  count+:-1 area+:-1",
                                        "  Ulozeno: ANO"}));
}

TEST_F(TMainToolAutoSave, SessionLogOffTouchesNoFileAndAnUnwritableLogIsAnError)
{
    SetLog(false);
    tool->LogSessionStart();
    tool->WriteLayerStatistics();
    tool->LogSessionEnd();
    EXPECT_FALSE(fs::exists(tool->SessionLogFile()));

    SetLog(true);
    // A file cannot be created where a folder of the same name stands, so the first write to the
    // log must fail.
    fs::create_directories(tool->SessionLogFile()); // a folder in the log's place
    EXPECT_THROW(tool->LogSessionStart(), EFCreateError);
}

TEST_F(TMainToolAutoSave, OpeningAnotherProjectLogsTheFirstAndMeasuresTheSecondAfresh)
{
    SetLog(true);
    Modify();
    // Answers the question about the unsaved change, so the first project is left unsaved and its
    // log block ends with NE.
    scene.notifier->ScriptAnswer(platform::Answer::No);
    tool->OpenProject(WriteProject("Druhy", "x"));
    EXPECT_EQ(tool->LoadSessionLog(),
              (std::vector<std::string>{" Project: Les", "  POROSTY_ARE  change  count+:1 area+:1",
                                        "  Ulozeno: NE (teda ne vsechno)"}));
    TObjectModel* model = World->GetObjectModel();
    EXPECT_NE(dynamic_cast<TStatLayerInfos*>(model->FindElementName("STAT")), nullptr)
        << "the statistics replace what the model script called STAT";
    // The infos gathered for the first project must not be carried over into the second.
    EXPECT_EQ(model->FindElementClass<TStatLayerInfos>()->ElementsCount(), 0) << "data without layers";
}

} // namespace

} // namespace main_tool_tests
