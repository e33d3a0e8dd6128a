// Prohlížení → Předchozí pohled and Další pohled walk the views the map window has shown; the view a project was
// saved with is the one the next start shows, in the program started again here and in the installed program
// started twice as a forester starts it.
#include "ProgramOnDemo.h"
#include "ProgramRun.h"
#include "ProgramScripts.h"

#include "device/TPageProjection.h"
#include "device/TProjectionInfoModel.h"
#include "editing/ViewMonitors.h"
#include "persistence/TStreamLoader.h"

#include <QComboBox>
#include <QLineEdit>

#include <cmath>
#include <filesystem>

namespace {

struct View
{
    double scale;
    double x;
    double y;
};

View ShownIn(TGraphicForm* window)
{
    const TPageProjection* projection = window ? window->GetProjection() : nullptr;
    return projection ? View{projection->GetScale(), projection->GetCenter_X(), projection->GetCenter_Y()}
                      : View{0, 0, 0};
}

void ExpectSame(const View& shown, const View& wanted, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_NEAR(shown.scale, wanted.scale, 1e-6 * wanted.scale);
    EXPECT_NEAR(shown.x, wanted.x, 1e-3);
    EXPECT_NEAR(shown.y, wanted.y, 1e-3);
}

class ViewHistory : public app_tests::ProgramOnDemo
{
protected:
    View Shown() { return ShownIn(Window()); }

    View Step(const char* caption)
    {
        EXPECT_NE(TriggerAction("Prohlížení", caption), nullptr);
        return Shown();
    }
};

TEST_F(ViewHistory, BackAndForthWalkTheViewsShownAndANewViewDropsThoseAhead)
{
    ASSERT_NE(Window(), nullptr);
    const View whole = Step("Celá mapa");
    const View closer = Step("Přiblížit");
    const View closest = Step("Přiblížit");
    ASSERT_LT(closest.scale, closer.scale);
    ASSERT_LT(closer.scale, whole.scale);

    ExpectSame(Step("Předchozí pohled"), closer, "one back");
    ExpectSame(Step("Předchozí pohled"), whole, "two back");
    ExpectSame(Step("Další pohled"), closer, "one forward");
    ExpectSame(Step("Další pohled"), closest, "two forward");
    ExpectSame(Step("Další pohled"), closest, "nothing newer than the last view");

    // Back once and out: the view out replaces the one that was ahead.
    ExpectSame(Step("Předchozí pohled"), closer, "back before a new view");
    const View out = Step("Oddálit");
    ASSERT_GT(out.scale, closer.scale);
    ExpectSame(Step("Další pohled"), out, "no view ahead of a new one");
    ExpectSame(Step("Předchozí pohled"), closer, "the new view follows the one it was made from");
}

// A view of the map apart from the whole: two steps closer and moved right, as a forester leaves it.
const char* const kViewSteps = "local okno = require(\"Lesnik\").Okno()\n"
                               "okno.Zoom = \"IN\"\n"
                               "okno.Zoom = \"IN\"\n"
                               "okno.ShiftView = \"RIGHT\"\n";

class ViewAfterRestart : public app_tests::ProgramOnDemoCopy
{
protected:
    View Shown() const { return ShownIn(program->Window()); }

    /// Types the scale into the map window's scale box and presses Enter, as a forester sets a scale.
    void TypeScale(int scale) const
    {
        TScaleMonitor_Frame* monitor = nullptr;
        // By name: the frame's class declares no meta object of its own, so a cast by Qt would take any frame.
        for (QWidget* frame : program->Window()->GetGraphicForm()->findChildren<QWidget*>("ScaleMonitor_Frame"))
            if (auto* scaleBox = dynamic_cast<TScaleMonitor_Frame*>(frame); scaleBox && scaleBox->isVisible())
                monitor = scaleBox;
        ASSERT_NE(monitor, nullptr) << "the map window's scale box is on the screen";
        QLineEdit* edit = monitor->ed_Scale->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::number(scale));
        QTest::keyClick(edit, Qt::Key_Return);
        app_tests::ProgramStart::Pump();
    }
};

TEST_F(ViewAfterRestart, TheNextStartShowsTheViewTheProjectWasSavedWith)
{
    ASSERT_NE(program->Window(), nullptr);
    const View whole = Shown();
    ASSERT_GT(whole.scale, 0);
    // Moved off the whole map's centre, then a scale typed into the scale box.
    app_tests::RunScriptLines(*program->tool, scene.root, kViewSteps);
    const View moved = Shown();
    const int wanted = moved.scale > 3000 ? 2000 : 20000;
    TypeScale(wanted);
    const View left = Shown();
    ASSERT_DOUBLE_EQ(left.scale, wanted);
    ASSERT_GT(std::abs(left.x - whole.x), 1.0);

    program->SaveAndQuit();
    Restart();
    ASSERT_NE(program->Window(), nullptr);
    ExpectSame(Shown(), left, "after a new start");
    // The typed scale is a view of the history of its own: Předchozí pohled goes back to the view before it.
    EXPECT_NE(app_tests::TriggerTaskTool(program->Window(), "Prohlížení", "Předchozí pohled"), nullptr);
    ExpectSame(Shown(), moved, "one view back");
}

/// The current view of the view history the project saved (its .MPP file in the user's data folder).
View SavedView(const std::string& dataFolder)
{
    std::string file;
    for (const std::filesystem::directory_entry& entry : std::filesystem::recursive_directory_iterator(dataFolder))
        if (entry.path().filename() == "Demo.MPP")
            file = entry.path().string();
    EXPECT_FALSE(file.empty()) << "no saved views in " << dataFolder;
    if (file.empty())
        return {0, 0, 0};
    kernel::ElementPtr<TLoad> loader = kernel::MakeElement<TLoad>();
    loader->SetFileName(file);
    loader->DoIt();
    auto* model = dynamic_cast<TProjectionInfoModel*>(loader->GetOutput());
    EXPECT_NE(model, nullptr) << file;
    View view{0, 0, 0};
    if (TProjectionInfo* current = model ? model->GetProjections()->GetActualProjectionInfo() : nullptr)
        view = {current->GetScale(), current->GetX(), current->GetY()};
    if (model)
        kernel::Free(model);
    return view;
}

TEST_F(ViewAfterRestart, TheInstalledProgramStartedAgainComesBackToTheSavedView)
{
    app_tests::InstalledProgram run;
    const QString project = QString::fromStdString(run.root + "/Projekty/Demo/Demo.mpr");
    // First start: the forester leaves a view of the map and saves the project.
    const std::string leave = app_tests::StepsThenQuit(run.temp.Path(), std::string(kViewSteps) + "lesnik.Prikaz(99)\n");
    ASSERT_EQ(run.Run({project, QString::fromStdString(leave)}, "Ano\nAno\nAno\n", 300 * 1000), 0) << run.errors;
    EXPECT_EQ(run.ErrorLines("Informace: Kroky selhaly"), std::vector<std::string>{}) << run.errors;
    const View left = SavedView(run.temp / "data");
    ASSERT_GT(left.scale, 0);

    // Second start: nothing is touched; the project is saved once the start is over, with the view it showed.
    const std::string look = app_tests::StepsThenQuit(run.temp.Path(), "lesnik.Prikaz(99)\n");
    ASSERT_EQ(run.Run({project, QString::fromStdString(look)}, "Ano\nAno\nAno\n", 300 * 1000), 0) << run.errors;
    ExpectSame(SavedView(run.temp / "data"), left, "the view of the second start");
}

} // namespace
