/*
 * Checks a tool group that lives in a probe window: how it turns tool models, tools and scripts
 * into toolbar actions, and how its images, properties and placement behave. The fixture names a
 * new group on the window and fetches it back by that name, so the tests drive the same object the
 * window holds. Most steps work on the group's actual action, which is the one made or found last,
 * so the order of the property writes matters. Clicks whose effect goes through the main tool need
 * a pump before the result can be read; a script action is checked without one.
 */
#include "shell/TExtendedToolGroup.h"

#include "WindowToolProbes.h"
#include "kernel/KernelPackage.h"
#include "kernel/TElementModel.h"
#include "outside/zarvo/ZarvoPackage.h"
#include "shell/ControlWidgets.h"
#include "shell/ShellPackage.h"
#include "shell/TExtendedMevra_Form.h"
#include "shell/TMevraAction.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QImage>
#include <QToolButton>

#include <gtest/gtest.h>

namespace extended_tool_group_tests {

using window_probes::TProbeWindow;
using window_probes::TRecordingTool;

namespace {

class TExtendedToolGroup : public ::testing::Test
{
protected:
    TExtendedToolGroup()
    {
        Shell_Initialize();
        window->SetName("Okno");
        window->SetNewGroupName("Editace");
        // The leading :: is needed because inside the fixture the plain name means the fixture
        // itself. The lookup uses the name given to SetNewGroupName, so the two strings must stay
        // equal.
        group = dynamic_cast<::TExtendedToolGroup*>(window->GetToolByName("Editace"));
    }

    // Returns a bare pointer while the fixture keeps the model in `models`. A test that hands the
    // model to a task or tool has to release the entry at the back right after this call, before
    // another model is pushed behind it.
    TToolModel* Model(const std::string& name, const std::string& className)
    {
        auto* model = kernel::NewElement<TToolModel>();
        model->SetName(name);
        model->SetElementClassName(className);
        model->SetComment("Popis " + name);
        model->SetImageIndex(2);
        models.push_back(kernel::ElementPtr<TToolModel>(model));
        return model;
    }

    // Prefers the object name and falls back to the text. That is how the two kinds of separator
    // show up as "divider" and "separator".
    QStringList BarItems()
    {
        QStringList items;
        for (QAction* item : group->GetToolBar()->actions())
            items << (item->objectName().isEmpty() ? item->text() : item->objectName());
        return items;
    }

    // Members are built from top to bottom and destroyed in reverse. The application must stay
    // first, since Qt widgets need it from their construction to their destruction.
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier notifier;
    kernel::ElementPtr<TProbeWindow> window{kernel::NewElement<TProbeWindow>()};
    ::TExtendedToolGroup* group = nullptr;
    // Declared after the window, so models still held here go before the window does.
    std::vector<kernel::ElementPtr<TToolModel>> models;
};

} // namespace

TEST_F(TExtendedToolGroup, ModelsNamedBarOrDotGiveSeparatorsAndNoTool)
{
    EXPECT_EQ(group->CreateToolByModel(Model("|", "TInterfaceTool")), nullptr);
    EXPECT_EQ(group->CreateToolByModel(Model(".", "TInterfaceTool")), nullptr);
    // A null model is accepted and adds nothing: the bar still holds just the two entries made
    // above.
    EXPECT_EQ(group->CreateToolByModel(nullptr), nullptr);
    EXPECT_EQ(group->ToolsCount(), 0);
    EXPECT_EQ(BarItems(), QStringList({"divider", "separator"}));
    EXPECT_TRUE(group->GetToolBar()->actions().at(0)->isSeparator()) << "a divider is a line";
    EXPECT_FALSE(group->GetToolBar()->actions().at(1)->isSeparator()) << "a separator is a gap";
}

TEST_F(TExtendedToolGroup, AToolFromAModelGetsAnActionDescribedByTheModel)
{
    TTool* tool = group->CreateToolByModel(Model("Posun", "TInterfaceTool"));
    ASSERT_NE(tool, nullptr);
    TToolAction* action = group->ActionOfTool(tool);
    ASSERT_NE(action, nullptr);
    // The object name is "Action_" plus the model's name, so "Posun" gives "Action_Posun".
    // FindActionName looks actions up by this kind of name.
    EXPECT_EQ(action->objectName(), "Action_Posun");
    EXPECT_EQ(action->text(), "Posun");
    EXPECT_EQ(action->GetHint(), "Popis Posun");
    EXPECT_EQ(action->GetImageIndex(), 2);
    EXPECT_EQ(action->GetShortCut(), 0) << "models give tools no shortcut here";
    EXPECT_TRUE(action->isCheckable());
    // Creating a tool also makes its action the actual one, without a separate call.
    EXPECT_EQ(group->GetActualAction(), action);
}

TEST_F(TExtendedToolGroup, ExecutingAToolActionSelectsItsToolInTheWindow)
{
    auto* tool = kernel::NewElement<TRecordingTool>();
    tool->SetName("Lupa");
    group->AddTool(tool);
    // The order counts: NewToolAction makes an action and turns it into the actual one, and only
    // then can SetActualTool tie the tool to it.
    group->SetPropertyStringByName("NewToolAction", "True");
    group->SetActualTool(tool);
    group->GetActualAction()->trigger();
    // Triggering alone is not enough here; the window's active tool is read after the main tool
    // has worked through its messages.
    mainTool.Pump();
    EXPECT_EQ(window->GetActiveTool(), tool);
    EXPECT_TRUE(group->GetActualAction()->isChecked());

    // The bar builds the button itself, so widgetForAction is the way to reach the widget that
    // carries the cursor and the context menu signal.
    auto* button = qobject_cast<QToolButton*>(group->GetToolBar()->widgetForAction(group->GetActualAction()));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    group->SetActualHint("Zvětšení");
    // Emitting the signal stands in for a right click. The hint set one line earlier comes out at
    // the notifier with "Hint: " in front.
    emit button->customContextMenuRequested(QPoint(1, 1));
    EXPECT_EQ(notifier->Texts(), std::vector<std::string>{"Hint: Zvětšení"});
}

TEST_F(TExtendedToolGroup, ActualPropertiesAddressTheActionMadeOrFoundLast)
{
    // From here on each Actual... property goes to this script action, until another action is
    // made or found.
    group->SetPropertyStringByName("NewScriptAction", "True");
    group->SetPropertyStringByName("ActualCaption", "Spustit");
    group->SetPropertyStringByName("ActualScript", "$SCRIPT\\tisk.zarvo");
    group->SetPropertyStringByName("ActualShortCut", "ctrl+p");
    group->SetPropertyStringByName("ActualHint", "Tisk mapy");
    // Writing and reading are not symmetric: the write changes the visible text to "Spustit",
    // while the read answers with the component name.
    EXPECT_EQ(group->GetPropertyStringByName("ActualCaption"), "TScriptAction") << "reads the component name";
    EXPECT_EQ(group->GetActualAction()->text(), "Spustit");
    EXPECT_EQ(group->GetPropertyStringByName("ActualScript"), "$SCRIPT\\tisk.zarvo");
    // The shortcut is read back in normal form, so "ctrl+p" returns as "Ctrl+P".
    EXPECT_EQ(group->GetPropertyStringByName("ActualShortCut"), "Ctrl+P");
    EXPECT_EQ(group->GetPropertyStringByName("ActualTool"), "0") << "a script action has no tool";
    EXPECT_TRUE(group->GetActualAction()->toolTip().startsWith("Tisk mapy"));

    auto* tool = kernel::NewElement<TRecordingTool>();
    tool->SetName("Editor");
    group->AddTool(tool);
    group->SetNewToolAction(true);
    group->SetActualTool(tool);
    // The search ignores case: "ACTION_EDITOR" finds the action of the tool named "Editor". It
    // moves the actual action, so the reads that follow speak about the found one.
    group->SetPropertyStringByName("FindActionName", "ACTION_EDITOR");
    EXPECT_EQ(group->GetActualTool(), tool);
    group->SetPropertyStringByName("FindActionName", "tscriptaction");
    EXPECT_EQ(group->GetActualScript(), "$SCRIPT\\tisk.zarvo");
    // A search without a match clears the actual action instead of keeping the old one. Reads then
    // give neutral answers, -1 for the image index and an empty hint, and a write is ignored.
    group->SetPropertyStringByName("FindActionName", "Nic");
    EXPECT_EQ(group->GetActualAction(), nullptr);
    EXPECT_EQ(group->GetPropertyStringByName("ActualImageIndex"), "-1");
    EXPECT_EQ(group->GetPropertyStringByName("ActualHint"), "");
    group->SetPropertyStringByName("ActualCaption", "x"); // nothing to write to
}

TEST_F(TExtendedToolGroup, ImagesAreStretchedAndMaskedAndAFailedLoadStillTakesItsIndex)
{
    testsupport::TempFolder folder;
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // One magenta corner on a blue picture gives the mask its colour. Stretched from 4x4 to 8x8,
    // each source pixel covers a 2x2 block, so (0, 0) is still the corner and (6, 6) falls on
    // source pixel (3, 3), which is blue.
    picture.setPixel(0, 0, qRgb(255, 0, 255));
    const std::string path = folder / "posun.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));

    group->SetPropertyStringByName("ImageWidth", "8");
    group->SetPropertyStringByName("ImageHeight", "8");
    // The missing file goes first on purpose: it must take index 0 so that the good picture lands
    // on 1. If failed loads were skipped, later image indexes would shift.
    group->SetPropertyStringByName("NewImage", folder / "chybi.bmp");
    group->SetPropertyStringByName("NewImage", path);
    ASSERT_EQ(group->GetImageList()->Count(), 2);

    // Converting to ARGB32 gives the pixels an alpha channel in a known layout, whatever format
    // the pixmap returns.
    const QImage missing = group->GetImageList()->Image(0).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(missing.size(), QSize(8, 8));
    EXPECT_EQ(qAlpha(missing.pixel(3, 3)), 0) << "an empty image: all of it the grey transparent colour";

    const QImage loaded = group->GetImageList()->Image(1).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(loaded.size(), QSize(8, 8));
    EXPECT_EQ(qAlpha(loaded.pixel(0, 0)), 0) << "the colour of pixel (0, 0) is transparent";
    EXPECT_EQ(loaded.pixel(6, 6), qRgba(0, 0, 255, 255));

    group->SetNewToolAction(true);
    group->SetActualImageIndex(1);
    EXPECT_FALSE(group->GetActualAction()->icon().isNull());
}

TEST_F(TExtendedToolGroup, FillingFromATechnologyTakesItsImagesAndOneActionPerModelledTool)
{
    kernel::ElementPtr<TTechnology> task(kernel::NewElement<TTechnology>());
    TToolModel* taskModel = Model("Porosty", "TTechnology");
    taskModel->SetNewImage("/neexistuje/obrazek.bmp");
    task->SetSelfModel(taskModel);
    models.back().release(); // the task holds its model now
    auto* modelled = kernel::NewElement<TRecordingTool>();
    modelled->SetName("Editor");
    modelled->SetSelfModel(Model("Editor porostu", "TRecordingTool"));
    // The same handover as above, now to the tool. The entry at the back is the model made in the
    // line before.
    models.back().release();
    auto* plain = kernel::NewElement<TRecordingTool>();
    task->AddTool(modelled);
    // This tool has no model. It counts among the group's two tools but gets no action, which is
    // why the sizes below differ.
    task->AddTool(plain);

    group->FillFromTechnology(task.get());
    EXPECT_EQ(group->GetImageList()->Count(), 1) << "an image that cannot be read keeps its place";
    EXPECT_EQ(group->ToolsCount(), 2);
    ASSERT_EQ(group->Actions().size(), 1u) << "only the tool with a model gets a button";
    // The caption comes from the model's name, not from the tool's own name "Editor".
    EXPECT_EQ(group->Actions()[0]->text(), "Editor porostu");
    EXPECT_EQ(group->Actions()[0]->GetHint(), "Popis Editor porostu");

    group->Clear();
    EXPECT_TRUE(group->Actions().empty());
    EXPECT_EQ(group->ToolsCount(), 0);
    EXPECT_EQ(group->GetImageList()->Count(), 0);
    EXPECT_TRUE(group->GetToolBar()->actions().isEmpty());
    EXPECT_EQ(task->ToolsCount(), 2) << "the task keeps its tools";
}

TEST_F(TExtendedToolGroup, AlignmentMovesTheBarBetweenTheWindowsBars)
{
    TExtendedMevra_Form* form = window->GetExtendedForm();
    // Neighbouring cases differ, so from the second one on a write that moved nothing would leave
    // the bar in the wrong area and fail.
    const std::pair<const char*, Qt::ToolBarArea> cases[] = {
        {"alLeft", Qt::LeftToolBarArea},
        {"alBottom", Qt::BottomToolBarArea},
        {"alRight", Qt::RightToolBarArea},
        {"alTop", Qt::TopToolBarArea},
    };
    for (const auto& [align, area] : cases)
    {
        group->SetPropertyStringByName("Align", align);
        EXPECT_EQ(form->toolBarArea(group->GetToolBar()), area) << align;
    }
    group->SetPropertyStringByName("AutoDock", "False");
    EXPECT_FALSE(group->GetToolBar()->isMovable());
    group->SetPropertyStringByName("ShowCaptions", "True");
    EXPECT_EQ(group->GetToolBar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
}

TEST_F(TExtendedToolGroup, AScriptActionRunsItsScriptAtOnce)
{
    // The other tests store a script without running it, so this start-up call is made here and
    // not in the fixture.
    Zarvo_Initialize();
    testsupport::TempFolder folder;
    const std::string script = folder / "nazev.zarvo";
    // The script renames the main tool, an effect that can be read straight after the trigger.
    testsupport::WriteBytes(script, "MainTool.Name = 'Spuštěno'\n");
    TScriptAction action;
    int handled = 0;
    action.SetOnExecute([&handled] { ++handled; });
    action.SetScript(script);
    action.trigger();
    // The handler and the script both run on one trigger; setting a script does not replace the
    // handler.
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(mainTool->GetName(), "Spuštěno") << "run before the action returns, not through message 112";
    // Pumping afterwards shows that the trigger left no message behind for the main tool to
    // record.
    mainTool.Pump();
    EXPECT_TRUE(mainTool->Records().empty());
}

} // namespace extended_tool_group_tests
