// The shipped root as a forester meets it: the program started in this test on a copy of the demo root, offscreen,
// with the main menu's items and every task's actions triggered once each. Dialogs they open are cancelled; no
// error may reach the notifier and no script the root should hold may be missing.
#include "app/AllPackages.h"
#include "editing/TEditorSRFPloch.h"
#include "editing/TPulslucky.h"
#include "editing/TSluckovani.h"
#include "editing/TSluckovaniDialog.h"
#include "shell/tests/StartScene.h"

#include "MapWindowProbe.h"

#include "device/QtDrawing.h"
#include "device/TPageProjection.h"
#include "dunel/TDunelElement.h"
#include "dunel/TDunelTextElement.h"
#include "editing/GeometryAnnotation.h"
#include "editing/ElementKillers.h"
#include "editing/LevelFrameSelector.h"
#include "editing/TDunelDruhy.h"
#include "editing/TRasterManipulator.h"
#include "editing/TDunelLineDialog.h"
#include "editing/TGeometryTextAnnotationEditor.h"
#include "editing/TGraphicSelector.h"
#include "editing/TLineBorderZip.h"
#include "editing/TMeasureMonitorFrame.h"
#include "editing/TMeasureTool.h"
#include "editing/TMultiParalelLineDialog.h"
#include "editing/TMultiParalelLineEditor.h"
#include "editing/TNodeEditor.h"
#include "editing/TPointEditor.h"
#include "editing/TPolyLineDivider.h"
#include "editing/TPolyLineAreaEditor.h"
#include "editing/TPolyLineEditor.h"
#include "editing/TPolyLineEditorNoFrame.h"
#include "editing/TSimpleGraphicEditor.h"
#include "editing/TSimpleTextEditor.h"
#include "editing/ViewMonitors.h"
#include "editing/ViewTools.h"
#include "exchange/cadastral/tests/CadastralFiles.h"
#include "exchange/cadastral/tests/DxfFiles.h"
#include "exchange/forestplan/TCHeck_RUR_Ryx.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "graphics/ColorNumbers.h"
#include "graphics/TCoordinate.h"
#include "graphics/TRectEntity.h"
#include "graphics/TRectangle.h"
#include "graphics/tests/GeosSupport.h"
#include "kernel/MessageDispatch.h"
#include "kernel/MessagePump.h"
#include "kernel/PictureFormat.h"
#include "kernel/TIntegerListElement.h"
#include "kernel/TTechnology.h"
#include "kernel/TTypeElement.h"
#include "kernel/TWorld.h"
#include "layers/ShpReader.h"
#include "linenet/TNode.h"
#include "mapdoc/interprets/TDesktop.h"
#include "mapdoc/thematic/TThematicMaps.h"
#include "mapmodels/AreasFromLines.h"
#include "mapmodels/TLHCFinderFrame.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_ParcelModel.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "mapmodels/UnitFinder.h"
#include "mapmodels/ThematicForestElements.h"
#include "persistence/TStreamLoader.h"
#include "persistence/TStreamSaver.h"
#include "outside/raster/CitCodec.h"
#include "outside/raster/TRaster.h"
#include "persistence/Workbook.h"
#include "processing/TErrorGeometryElement.h"
#include "processing/TGeometryListForm.h"
#include "processing/TTerrainGeometryElement.h"
#include "shell/TControlGroup.h"
#include "shell/TExtendedToolGroup.h"
#include "shell/TGraphicForm.h"
#include "shell/TGraphic_Form.h"
#include "shell/TInterfaceTool.h"
#include "shell/TMainForm.h"
#include "shell/TMainTool.h"
#include "shell/TSelectDirDialog.h"
#include "shell/TFormToolManager.h"
#include "shell/TStandardImageForm.h"
#include "shell/TMevraProject.h"
#include "shell/TMevraAction.h"
#include "shell/TMevraImage.h"
#include "shell/propeditor/TObjectPropertyEditor.h"
#include "space/TAreaElement.h"
#include "space/TDynamicProperties.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"
#include "space/TQTree.h"
#include "testsupport/RecordingProcesses.h"
#include "testsupport/demo/DemoFaults.h"
#include "testsupport/qt/GraphicWindowProbes.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <tuple>
#include <vector>

TMevraAction* ActionCaptioned(const std::vector<TMevraAction*>& actions, const char* caption);

namespace {

namespace fs = std::filesystem;

const std::string kDemoRoot = std::string(QUORDA_SOURCE_DIR) + "/demo/";

/// Closes every modal window as soon as it opens (a dialog is cancelled), and keeps their titles.
class ModalCanceller
{
public:
    ModalCanceller()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            titles.push_back(modal->windowTitle().toStdString());
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        m_timer.start();
    }

    /// Lets a test answer the next modal windows itself.
    void Stop() { m_timer.stop(); }

    std::vector<std::string> titles;

private:
    QTimer m_timer;
};

/** The program started on a copy of the demo root with its project open and the graphic editor on. */
class ShippedRoot : public ::testing::Test
{
protected:
    ShippedRoot()
    {
        // A test before may have quit the application (the program's own quit): Qt then ends every new modal loop
        // at once until the application's loop has run again, so it runs here for a moment.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        // A test's mouse move without buttons only places the cursor, and Qt sends no move when the cursor is there
        // already: a test before may have left it on the very pixel this one hovers, so it starts off every window.
        QCursor::setPos(-1, -1);
        app::InitializeAllPackages();
        fs::copy(kDemoRoot, scene.root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        tool = TOldMainTool::CreateMainTool<TMainTool>();
        tool->SetArguments({scene.root + "Projekty/Demo/Demo.mpr", scene.root + "quorda.INI"});
        tool->DoIt();
        Pump();
    }

    ~ShippedRoot() override
    {
        // Freeing a large entity pumps the queue: the project's data go while the world is whole, and what is left
        // in the queue then goes undelivered, so that no handler meets a world half freed.
        if (World && World->GetObjectModel())
            World->GetObjectModel()->FreeAll();
        for (const platform::PostedMessage& posted : scene.application.Queue().TakePending())
            kernel::DiscardElementMessage(posted);
    }

    void Pump()
    {
        for (int pass = 0; pass < 20; ++pass)
            kernel::PumpMessages();
    }

    TGraphicForm* Window()
    {
        TControlGroup* editor = tool->GetEditor();
        return editor ? dynamic_cast<TGraphicForm*>(editor->GetToolByName("GW")) : nullptr;
    }

    /// What went wrong so far: error boxes, and boxes about files the root lacks.
    std::vector<std::string> Failures()
    {
        std::vector<std::string> failures;
        for (const testsupport::RecordingNotifier::Shown& shown : scene.notifier->GetShown())
            if (shown.kind == testsupport::RecordingNotifier::Kind::Error ||
                shown.kind == testsupport::RecordingNotifier::Kind::Warning ||
                shown.text.find("Nelze nalézt soubor") != std::string::npos ||
                shown.text.find("World Level Error") != std::string::npos ||
                shown.text.find("neexistuje") != std::string::npos)
                failures.push_back(shown.text);
        return failures;
    }

    void Trigger(QAction* action)
    {
        SCOPED_TRACE(action->text().toStdString());
        action->trigger();
        Pump();
        EXPECT_EQ(Failures(), std::vector<std::string>{});
        scene.notifier->Clear();
    }

    /// Chooses the task on the map window's task bar and triggers its tool of that caption; the tool's action, or
    /// null (a failure, nothing triggered) when the window, the task or the tool is missing.
    TMevraAction* TriggerAction(const char* task, const char* caption)
    {
        TGraphicForm* window = Window();
        TMevraAction* chosen = window ? ActionCaptioned(window->GetTasks()->Actions(), task) : nullptr;
        if (!chosen)
        {
            ADD_FAILURE() << "no task " << task;
            return nullptr;
        }
        Trigger(chosen);
        TMevraAction* action = ActionCaptioned(window->GetTaskTools()->Actions(), caption);
        if (!action)
        {
            ADD_FAILURE() << "no action " << caption << " in the task " << task;
            return nullptr;
        }
        Trigger(action);
        return action;
    }

    /// The project's data, DATA of the object model.
    TEntity* ProjectData() { return dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA")); }

    /// Lesní mapa → Porostní mapa, then the stand groups fitted into the map window; their layer, or null.
    TEntity* StandMapInView()
    {
        TriggerAction("Lesní mapa", "Porostní mapa");
        TEntity* data = ProjectData();
        auto* groups = data ? dynamic_cast<TEntity*>(data->FindElementName("Porostni_skupiny")) : nullptr;
        if (TGraphicForm* window = Window(); window && groups)
        {
            window->SetElementForProjection(groups);
            Pump();
        }
        return groups;
    }

    /// Runs a script of Lua lines through the main tool, as a task's button runs its script file.
    void RunScript(const std::string& lines)
    {
        const std::string file = scene.root + "skript.zarvo";
        std::ofstream(file, std::ios::binary) << lines;
        tool->ExecuteScript(file);
        Pump();
    }

    starttest::StartScene scene;
    ModalCanceller canceller;
    TMainTool* tool = nullptr;
};

using app_tests::PixelOfPoint;

/// A stand group without holes that the map window shows whole, with the pixel of its label point (a point inside it).
struct GroupInView
{
    TGeometryElement* group = nullptr;
    QPoint pixel;
};

/// Up to `wanted` stand groups of the layer that the map window shows whole (an area editor builds the areas of the
/// lines in view only), in layer order.
std::vector<GroupInView> GroupsWholeInView(TGraphicForm& window, TEntity& groups, std::size_t wanted)
{
    std::vector<GroupInView> found;
    TGraphic_Form* form = window.GetGraphicForm();
    const TDoubleRect view = window.GetProjection()->GetModelView();
    for (int i = 0; i < groups.ElementsCount() && found.size() < wanted; ++i)
    {
        auto* candidate = dynamic_cast<TGeometryElement*>(groups.Get(i));
        auto* area = candidate ? dynamic_cast<TAreaElement*>(candidate->GetGeometry()) : nullptr;
        if (!area || area->GetHoles() || area->GetMinX() < view.MinX || area->GetMaxX() > view.MaxX || area->GetMinY() < view.MinY ||
            area->GetMaxY() > view.MaxY)
            continue;
        const TPoint point = window.GetProjection()->GetPagePoint(area->GetRefX(), area->GetRefY());
        const TDoubleCoord back = window.GetProjection()->GetModelPoint(point.X, point.Y);
        if (point.X > 0 && point.Y > 0 && point.X < form->GetImageWidth() && point.Y < form->GetImageHeight() &&
            area->IsHitByXY(back.X, back.Y, 0))
            found.push_back({candidate, QPoint(point.X, point.Y)});
    }
    return found;
}

} // namespace

TEST_F(ShippedRoot, TheProjectOpensWithTheEditorAndBothTaskBarsCarryTheirButtons)
{
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    ASSERT_NE(tool->GetProject(), nullptr);
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    const std::vector<TMevraAction*> tasks = window->GetTasks()->Actions();
    std::vector<std::string> captions;
    for (TMevraAction* action : tasks)
        captions.push_back(action->text().toStdString());
    EXPECT_EQ(captions, (std::vector<std::string>{"Prohlížení", "Data", "Lesní mapa", "Editace", "Výstupy", "Přístroje",
                                                  "Kontroly", "Katastr", "Zpracování", "Popisy"}));
    ASSERT_FALSE(tasks.empty());
    EXPECT_TRUE(tasks.front()->isChecked()) << "the first task is chosen at the start";
    EXPECT_EQ(window->GetTaskTools()->Actions().size(), 14u) << "its actions fill the task tools";
}

TEST_F(ShippedRoot, EveryMainMenuItemRunsWithoutAnErrorOrAMissingScript)
{
    TMainForm* form = tool->GetMainForm();
    ASSERT_NE(form, nullptr);
    auto* menu = form->findChild<QMenu*>("MainMenu1");
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> triggered;
    for (QAction* group : menu->actions())
        for (QAction* item : group->menu() ? group->menu()->actions() : QList<QAction*>{})
        {
            // The quit and the editor's switch have tests of their own; the developer's items are hidden.
            if (item->isSeparator() || !item->isVisible() || item->objectName() == "a_Exit" ||
                item->objectName() == "a_GraphicEditor")
                continue;
            triggered.push_back(item->text().toStdString());
            Trigger(item);
        }
    EXPECT_GE(triggered.size(), 20u);
}

/// The action of that caption, or null.
TMevraAction* ActionCaptioned(const std::vector<TMevraAction*>& actions, const char* caption)
{
    for (TMevraAction* action : actions)
        if (action->text() == QString::fromUtf8(caption))
            return action;
    return nullptr;
}

class ShippedRootTask : public ShippedRoot, public ::testing::WithParamInterface<const char*>
{
};

/// The cursors the window's chosen tool asks for by name that the root's register has no picture for.
std::vector<std::string> CursorsWithoutPicture(TGraphicForm& window)
{
    std::vector<std::string> missing;
    auto* tool = dynamic_cast<TInterfaceTool*>(window.GetActiveTool());
    TIntegerListElement* cursors = tool ? tool->GetCursorList() : nullptr;
    for (int i = 0; cursors && i < cursors->ElementsCount(); ++i)
        if (auto* entry = dynamic_cast<TIntegerElement*>(cursors->Get(i)); entry && entry->GetValue() == 0)
            missing.push_back(entry->GetName());
    return missing;
}

TEST_P(ShippedRootTask, EveryActionHasAnIconAndAHintAndRunsWithoutAnError)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TMevraAction* task = nullptr;
    for (TMevraAction* action : window->GetTasks()->Actions())
        if (action->text() == QString::fromUtf8(GetParam()))
            task = action;
    ASSERT_NE(task, nullptr);
    EXPECT_FALSE(task->icon().isNull());
    EXPECT_FALSE(task->GetHint().empty());
    Trigger(task);
    const std::vector<TMevraAction*> actions = window->GetTaskTools()->Actions();
    ASSERT_FALSE(actions.empty());
    for (TMevraAction* action : actions)
    {
        SCOPED_TRACE(action->text().toStdString());
        EXPECT_FALSE(action->icon().isNull());
        EXPECT_FALSE(action->GetHint().empty());
        Trigger(action);
        EXPECT_EQ(CursorsWithoutPicture(*window), std::vector<std::string>{});
    }
    // Another task and back: the task's tools are its own again.
    for (TMevraAction* other : window->GetTasks()->Actions())
        if (other != task)
        {
            Trigger(other);
            break;
        }
    Trigger(task);
    EXPECT_EQ(window->GetTaskTools()->Actions().size(), actions.size());
}

TEST_F(ShippedRoot, TheServerDatabaseActionOfTheDataTaskOpensTheUnitListWithItsLogin)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TMevraAction* data = ActionCaptioned(window->GetTasks()->Actions(), "Data");
    ASSERT_NE(data, nullptr);
    Trigger(data);
    TMevraAction* databaze = ActionCaptioned(window->GetTaskTools()->Actions(), "Databáze LHP");
    ASSERT_NE(databaze, nullptr);
    EXPECT_FALSE(databaze->icon().isNull());
    // No server is needed: the login is cancelled, and no list follows it.
    Trigger(databaze);
    EXPECT_EQ(canceller.titles, (std::vector<std::string>{"Vyběr database LHP :"}));
}

TEST_F(ShippedRoot, TheDataEntryActionOfTheDataTaskOpensTheGridOnTheDemoUnit)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    // The demo unit is opened, and its first storey's species are shown in the grid until the window closes.
    TMevraAction* zapis = TriggerAction("Data", "Zápis porostů");
    ASSERT_NE(zapis, nullptr);
    EXPECT_FALSE(zapis->icon().isNull());
    EXPECT_FALSE(zapis->GetHint().empty());
    EXPECT_EQ(canceller.titles, (std::vector<std::string>{"Zápis dat porostů"}));
}

TEST_F(ShippedRoot, TheSourcesActionOfTheDataTaskAsksWithTheDataSourcesDialog)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    // The dialog is cancelled: no unit is opened.
    TMevraAction* zdroje = TriggerAction("Data", "Zdroje dat");
    ASSERT_NE(zdroje, nullptr);
    EXPECT_FALSE(zdroje->icon().isNull());
    EXPECT_EQ(canceller.titles, (std::vector<std::string>{"Obecné hledání"}));
}

TEST_F(ShippedRoot, TheOldPlanActionOfTheDataTaskAsksForTheFolderAndTheDemoLhp160UnitOpens)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TMevraAction* stare = TriggerAction("Data", "Staré LHP");
    ASSERT_NE(stare, nullptr);
    EXPECT_FALSE(stare->icon().isNull());
    EXPECT_FALSE(stare->GetHint().empty());
    EXPECT_EQ(canceller.titles, (std::vector<std::string>{"Složka souborů LHP160 lesního celku"}));

    // The folder the dialog offers, opened as the action opens the chosen one: the unit recognises the plan files,
    // takes its name and plan period from the code lists of the root and reads its first compartment.
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "local celek = lesnik.OtevritLesniCelek(lesnik.Cesta(lesnik.SlozkaLHP160))\n"
              "MainTool.Text = celek.LHC.LHC_NAZ .. \"|\" .. celek.LHC.PUVOD_DAT .. \"|\" .. celek.LHC.LHP_OD\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_TRUE(scene.notifier->GetShown().empty()) << scene.notifier->GetShown().front().text;
    EXPECT_EQ(tool->GetText(), "Stary celek|LHP 160|1.1.1992");
}

/// The test names of the tasks, in the order of their captions.
std::string TaskName(const ::testing::TestParamInfo<const char*>& info)
{
    static const char* const names[] = {"Prohlizeni", "Data",     "LesniMapa", "Editace",    "Vystupy",
                                        "Pristroje",  "Kontroly", "Katastr",   "Zpracovani", "Popisy"};
    return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(ShippedRoot, ShippedRootTask,
                         ::testing::Values("Prohlížení", "Data", "Lesní mapa", "Editace", "Výstupy", "Přístroje",
                                           "Kontroly", "Katastr", "Zpracování", "Popisy"),
                         TaskName);

TEST_F(ShippedRoot, TheCoordinateToolShowsTheClickedPointInTheStatusLine)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TMevraAction* coordinates = TriggerAction("Editace", "Souřadnice bodu");
    ASSERT_NE(coordinates, nullptr);
    auto* tool = dynamic_cast<TSimpleGraphicEditor*>(window->GetActiveTool());
    ASSERT_NE(tool, nullptr) << "the tool stays chosen in the map window";
    EXPECT_TRUE(coordinates->isChecked());
    EXPECT_NE(tool->GetCursor(), 0) << "the cross cursor of the root's register";

    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const QPoint pixel(form->GetImageWidth() / 3, form->GetImageHeight() / 4);
    // The point is read off the projection the click meets: a layout still settling on a busy machine may fit the
    // view again afterwards.
    const TDoubleCoord point = window->GetProjection()->GetModelPoint(pixel.x(), pixel.y());
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
    Pump();
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    // The map holds S-JTSK negated: the line shows the point's Y and X in positive metres.
    EXPECT_EQ(window->GetText(),
              "Y = " + kernel::FormatFloat("0.00", -point.X) + " m, X = " + kernel::FormatFloat("0.00", -point.Y) + " m");
    EXPECT_GT(-point.X, 0);
    EXPECT_GT(-point.Y, 0);
    EXPECT_EQ(tool->GetMB(), 0);
}

/// The property editors the main tool runs, newest last.
std::vector<TObjectPropertyEditor*> PropertyEditors(TMainTool& tool)
{
    std::vector<TObjectPropertyEditor*> editors;
    TTools* tools = tool.GetTools();
    for (int i = 0; tools && i < tools->ElementsCount(); ++i)
        if (auto* editor = dynamic_cast<TObjectPropertyEditor*>(tools->Get(i)))
            editors.push_back(editor);
    return editors;
}

/// The first map object with an area found in the entity tree, depth first; null without one.
TGeometryElement* FirstAreaObject(TElement* element)
{
    if (auto* object = dynamic_cast<TGeometryElement*>(element))
        if (dynamic_cast<TAreaElement*>(object->GetGeometry()))
            return object;
    auto* entity = dynamic_cast<TEntity*>(element);
    for (int i = 0; entity && !dynamic_cast<TGeometry*>(entity) && i < entity->ElementsCount(); ++i)
        if (TGeometryElement* found = FirstAreaObject(entity->Get(i)))
            return found;
    return nullptr;
}

TEST_F(ShippedRoot, ThePropertiesToolOpensAStandGroupsDialogAndThePropertyEditorElsewhere)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TMevraAction* properties = TriggerAction("Prohlížení", "Vlastnosti");
    ASSERT_NE(properties, nullptr);
    ASSERT_NE(dynamic_cast<TSimpleGraphicEditor*>(window->GetActiveTool()), nullptr)
        << "the tool stays chosen in the map window";

    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    // A stand group of the demo map, clicked in the middle: its own dialog, not the property editor.
    TGeometryElement* stand = FirstAreaObject(window->GetInput());
    ASSERT_NE(dynamic_cast<Tgis_PorostniSkupina*>(stand), nullptr) << "the demo map's areas are stand groups";
    TGeometry* area = stand->GetGeometry();
    const double x = (area->GetMinX() + area->GetMaxX()) / 2;
    const double y = (area->GetMinY() + area->GetMaxY()) / 2;
    ASSERT_TRUE(area->IsHitByXY(x, y, 0)) << "the demo's stands are convex";
    const TPoint pixel = window->GetProjection()->GetPagePoint(x, y);
    const std::size_t before = PropertyEditors(*tool).size();
    canceller.titles.clear();
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, QPoint(pixel.X, pixel.Y));
    Pump();
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(canceller.titles, std::vector<std::string>{"Porostní skupina"}) << "the stand attribute dialog";
    EXPECT_EQ(PropertyEditors(*tool).size(), before);

    // A click where the map holds nothing: the property editor on the data the window shows.
    auto away = kernel::MakeElement<TRectEntity>();
    away->SetByDoubleRect({x + 100000, y + 100000, x + 100100, y + 100100});
    window->SetElementForProjection(away.get());
    Pump();
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(form->GetImageWidth() / 2, form->GetImageHeight() / 2));
    Pump();
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    const std::vector<TObjectPropertyEditor*> editors = PropertyEditors(*tool);
    ASSERT_EQ(editors.size(), before + 1) << "the click opens the property editor";
    EXPECT_EQ(editors.back()->GetInput(), window->GetInput());
}

TEST_F(ShippedRoot, TheMeasuringToolsAndTheMonitorsFollowTheMouseInTheMapWindow)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    auto* monitors = dynamic_cast<TTechnology*>(window->GetToolByName("MONITORS"));
    ASSERT_NE(monitors, nullptr);
    auto* coordinates = dynamic_cast<TCoordMonitorFrame*>(monitors->GetToolByName("SOURADNICE"));
    auto* scale = dynamic_cast<TScaleMonitorFrame*>(monitors->GetToolByName("MERITKO"));
    auto* measure = dynamic_cast<TMeasureMonitorFrame*>(monitors->GetToolByName("MERENI"));
    ASSERT_TRUE(coordinates && scale && measure);

    TMevraAction* length = TriggerAction("Prohlížení", "Měření délky");
    ASSERT_NE(length, nullptr);
    auto* tool = dynamic_cast<TMeasureLengthTool*>(window->GetActiveTool());
    ASSERT_NE(tool, nullptr) << "the measuring tool stays chosen in the map window";

    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const int w = form->GetImageWidth();
    const int h = form->GetImageHeight();
    // The monitors sit in the window's status bar and follow the mouse.
    const QPoint first(w / 4, h / 4);
    QTest::mouseMove(form->GetImage(), first);
    Pump();
    ASSERT_NE(coordinates->GetMonitorFrame(), nullptr);
    EXPECT_NE(coordinates->GetMonitorFrame()->parentWidget(), nullptr);
    const TDoubleCoord at = window->GetProjection()->GetModelPoint(first.x(), first.y());
    EXPECT_EQ(coordinates->GetMonitorFrame()->l_X->text().toStdString(), kernel::FormatFloat("0.##", at.X));
    EXPECT_EQ(coordinates->GetMonitorFrame()->l_Y->text().toStdString(), kernel::FormatFloat("0.##", at.Y));
    const double denominator = window->GetProjection()->GetScale();
    EXPECT_EQ(scale->GetMonitorFrame()->ed_Scale->currentText().toStdString(),
              kernel::FormatFloat(denominator >= 100 ? "0" : "0.##", denominator));

    // Two clicks measure their distance; the monitor shows it, a right click writes it to the status line.
    const QPoint second(w / 2, h / 2);
    std::vector<TDoubleCoord> clicked;
    for (const QPoint& pixel : {first, second})
    {
        clicked.push_back(window->GetProjection()->GetModelPoint(pixel.x(), pixel.y()));
        QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
        Pump();
    }
    const double distance = std::hypot(clicked[1].X - clicked[0].X, clicked[1].Y - clicked[0].Y);
    EXPECT_NEAR(tool->GetLength(), distance, 1e-6);
    EXPECT_EQ(measure->GetShownText(), "Délka: " + kernel::FormatFloat("0.00", distance) + " m");
    QTest::mouseClick(form->GetImage(), Qt::RightButton, Qt::NoModifier, second);
    Pump();
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(window->GetText(), "Délka " + kernel::FormatFloat("0.00", distance) + " m, poslední úsek " +
                                     kernel::FormatFloat("0.00", distance) + " m")
        << "the status line writes numbers as the monitor does";
    ASSERT_NE(tool->GetPointList(), nullptr);
    EXPECT_EQ(tool->GetPointList()->GetCoordsCount(), 0) << "a new measurement starts";

    // The zoom window centres the map on a click.
    TMevraAction* zoom = ActionCaptioned(window->GetTaskTools()->Actions(), "Výřez");
    ASSERT_NE(zoom, nullptr);
    Trigger(zoom);
    ASSERT_NE(dynamic_cast<TStandardViewer*>(window->GetActiveTool()), nullptr);
    const TDoubleCoord centre = window->GetProjection()->GetModelPoint(w / 3, h / 3);
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, QPoint(w / 3, h / 3));
    Pump();
    EXPECT_NEAR(window->GetProjection()->GetCenter_X(), centre.X, 1e-6);
    EXPECT_NEAR(window->GetProjection()->GetCenter_Y(), centre.Y, 1e-6);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

TEST_F(ShippedRoot, TheViewToolsZoomToADraggedRectangleAndPanTheMap)
{
    using graphic_window_probes::SendMouse;
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    Trigger(ActionCaptioned(window->GetTasks()->Actions(), "Prohlížení"));
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    TMevraImage* image = form->GetImage();
    const int w = form->GetImageWidth();
    const int h = form->GetImageHeight();
    const auto drag = [&](QPoint from, QPoint to) {
        SendMouse(image, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        SendMouse(image, QEvent::MouseMove, from + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
        SendMouse(image, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        SendMouse(image, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        SendMouse(image, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        Pump();
    };

    // A rectangle dragged from the lower right to the upper left becomes the view.
    Trigger(ActionCaptioned(window->GetTaskTools()->Actions(), "Výřez"));
    ASSERT_NE(dynamic_cast<TStandardViewer*>(window->GetActiveTool()), nullptr);
    const TDoubleRect before = window->GetProjection()->GetModelView();
    const QPoint corner1(w / 2, h / 2);
    const QPoint corner2(w / 4, h / 4);
    const TDoubleRect wanted =
        window->GetProjection()->GetModelRect(corner2.x(), corner2.y(), corner1.x(), corner1.y());
    drag(corner1, corner2);
    const TDoubleRect zoomed = window->GetProjection()->GetModelView();
    // Within a pixel of the new view: the fit rounds the page to whole pixels.
    const double pixel = (zoomed.MaxX - zoomed.MinX) / w;
    EXPECT_LE(zoomed.MinX, wanted.MinX + pixel);
    EXPECT_GE(zoomed.MaxX, wanted.MaxX - pixel);
    EXPECT_LE(zoomed.MinY, wanted.MinY + pixel);
    EXPECT_GE(zoomed.MaxY, wanted.MaxY - pixel);
    EXPECT_LT(zoomed.MaxX - zoomed.MinX, (before.MaxX - before.MinX) / 2);

    // The pan moves the view's centre against the drag: 40 pixels to the right is 40 pixels of map to the west.
    Trigger(ActionCaptioned(window->GetTaskTools()->Actions(), "Posun"));
    ASSERT_NE(dynamic_cast<TShiftImage*>(window->GetActiveTool()), nullptr);
    const double centreX = window->GetProjection()->GetCenter_X();
    const double centreY = window->GetProjection()->GetCenter_Y();
    const double forty = window->GetProjection()->GetModelLength(40);
    // The first drag-over anchors the picture: the drag runs from (w / 2, h / 2) to (w / 2 + 40, h / 2).
    SendMouse(image, QEvent::MouseButtonPress, {w / 2 - 2, h / 2}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseMove, {w / 2 - 1, h / 2}, Qt::NoButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseMove, {w / 2, h / 2}, Qt::NoButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseMove, {w / 2 + 20, h / 2}, Qt::NoButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseMove, {w / 2 + 40, h / 2}, Qt::NoButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseButtonRelease, {w / 2 + 40, h / 2}, Qt::LeftButton, Qt::NoButton);
    Pump();
    EXPECT_NEAR(window->GetProjection()->GetCenter_X(), centreX - forty, 1e-6);
    EXPECT_NEAR(window->GetProjection()->GetCenter_Y(), centreY, 1e-6);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

TEST_F(ShippedRoot, TheLineToolDrawsALineIntoTheDrawingLayer)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TMevraAction* drawing = TriggerAction("Editace", "Kreslení linie");
    ASSERT_NE(drawing, nullptr);
    EXPECT_FALSE(drawing->icon().isNull());
    auto* editor = dynamic_cast<TPolyLineEditor*>(window->GetActiveTool());
    ASSERT_NE(editor, nullptr) << "the line editor stays chosen in the map window";
    ASSERT_NE(editor->GetSnapTool(), nullptr);
    ASSERT_NE(editor->GetDialog(), nullptr);
    ASSERT_NE(editor->GetStoreTool(), nullptr);

    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const int w = form->GetImageWidth();
    const int h = form->GetImageHeight();
    const QPoint pixels[] = {{w / 4, h / 4}, {w / 2, h / 3}, {w / 2, 2 * h / 3}};
    // The model points under the clicks, as the view shows them at each click (a later relayout may move it).
    std::vector<TDoubleCoord> clicked;
    for (const QPoint& pixel : pixels)
    {
        clicked.push_back(window->GetProjection()->GetModelPoint(pixel.x(), pixel.y()));
        QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
        Pump();
    }
    ASSERT_NE(editor->GetPointList(), nullptr);
    EXPECT_EQ(editor->GetPointList()->GetCoordsCount(), 3);

    // The project's kind catalogue (the root's, with two more line kinds); the dialog offers its line kinds.
    auto* catalogue =
        static_cast<TDunelDruhy*>(World->GetObjectModel()->FindElementClass(TDunelDruhy::StaticClass()));
    ASSERT_NE(catalogue, nullptr) << "the root ships a kind catalogue";
    for (auto [code, name, colour, symbol] : {std::tuple{3, "Cesta", 4, 103}, std::tuple{5, "Potok", 9, 105}})
    {
        auto* kind = kernel::NewElement<TDunelDruh>();
        kind->SetName(name);
        kind->SetKOD(code);
        kind->SetBarva(colour);
        kind->SetZnacka(symbol);
        catalogue->GetL()->AddElement(kind);
    }
    auto* dialog = dynamic_cast<TDunelLineDialog*>(editor->GetDialog());
    ASSERT_NE(dialog, nullptr);
    dialog->SetDruhyList("ALL");

    // A right click opens the line dialog; the operator chooses "Potok" and ends the line there.
    canceller.Stop();
    std::string caption;
    testsupport::WhenModalOpens([&caption](QWidget* modal) {
        caption = modal->windowTitle().toStdString();
        auto* kinds = modal->findChild<QComboBox*>("ComboDruh");
        ASSERT_NE(kinds, nullptr);
        EXPECT_EQ(kinds->count(), 7) << "the root's five line kinds and the two added";
        const int potok = kinds->findText("Potok[5]");
        ASSERT_GE(potok, 0);
        kinds->setCurrentIndex(potok);
        emit kinds->activated(potok);
        QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    });
    QTest::mouseClick(form->GetImage(), Qt::RightButton, Qt::NoModifier, pixels[2]);
    Pump();
    EXPECT_EQ(caption, "Nová linie");
    EXPECT_EQ(Failures(), std::vector<std::string>{});

    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* layer = dynamic_cast<TEntity*>(data->FindElementName("Kresba"));
    ASSERT_NE(layer, nullptr) << "the drawing layer";
    ASSERT_EQ(layer->ElementsCount(), 1);
    auto* line = dynamic_cast<TDunelLineElement*>(layer->Get(0));
    ASSERT_NE(line, nullptr);
    auto* geometry = dynamic_cast<TPolyElement*>(line->GetGeometry());
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(line->GetDruh(), 5);
    EXPECT_EQ(line->GetBarva(), 9) << "the kind's colour";
    EXPECT_EQ(line->GetZnacka(), 105) << "the kind's symbol";
    ASSERT_EQ(geometry->GetCoordsCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(geometry->GetX(i), clicked[i].X, 1e-6);
        EXPECT_NEAR(geometry->GetY(i), clicked[i].Y, 1e-6);
    }
    EXPECT_EQ(editor->GetPointList() ? editor->GetPointList()->GetCoordsCount() : 0, 0) << "a new line is begun";
}

TEST_F(ShippedRoot, TheStandAreaToolHandsTheStandGroupUnderAClickToItsDialog)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    // The stand map in the window: the tool builds the areas of what the window shows.
    TEntity* groups = StandMapInView();
    ASSERT_NE(groups, nullptr);
    const int groupCount = groups->ElementsCount();
    ASSERT_GT(groupCount, 0);

    TMevraAction* areas = TriggerAction("Editace", "Plochy porostů");
    ASSERT_NE(areas, nullptr);
    EXPECT_FALSE(areas->icon().isNull());
    auto* editor = dynamic_cast<TPolyLineAreaEditorNoFrame*>(window->GetActiveTool());
    ASSERT_NE(editor, nullptr) << "the area tool stays chosen in the map window";
    ASSERT_NE(editor->GetBuiltAreas(), nullptr) << "the areas of the stand lines in view";
    ASSERT_NE(editor->GetOldAreas(), nullptr);

    // A stand group the window shows whole (the tool builds the areas of the lines in view only).
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const std::vector<GroupInView> inView = GroupsWholeInView(*window, *groups, 1);
    ASSERT_EQ(inView.size(), 1u);
    TGeometryElement* group = inView.front().group;
    const QPoint pixel = inView.front().pixel;

    canceller.Stop();
    auto* standGroup = dynamic_cast<Tgis_PorostniSkupina*>(group);
    ASSERT_NE(standGroup, nullptr) << "the stand map's areas are the stand groups of the forest model";
    std::string caption;
    testsupport::WhenModalOpens([&caption](QWidget* modal) {
        caption = modal->windowTitle().toStdString();
        QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    });
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
    Pump();
    EXPECT_EQ(caption, "Porostní skupina");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(groups->ElementsCount(), groupCount) << "the stand group stays where it was";
    EXPECT_NE(standGroup->Get_Porost(), nullptr) << "and in its stand";
    EXPECT_EQ(editor->GetEditedArea(), nullptr);

    // Without the stand group (out of the layer and its stand) the click takes the area its lines enclose; the
    // path typed into the stand dialog and OK make a new stand group of it in that stand, coloured by its age
    // class, and the project is changed.
    Tgis_Porost* stand = standGroup->Get_Porost();
    Tgis_Dilec* dilec = stand->Get_Dilec();
    const std::string path[] = {std::to_string(dilec->Get_LHC()->GetCislo()), std::to_string(dilec->Get_LS()->GetCislo()),
                                std::to_string(dilec->Get_Oddeleni()->GetCislo()), dilec->GetName(), stand->GetName()};
    groups->RemoveElement(group);
    standGroup->Set_Porost(nullptr);
    tool->GetProject()->SetModified(false);
    caption.clear();
    testsupport::WhenModalOpens([&caption, &path](QWidget* modal) {
        caption = modal->windowTitle().toStdString();
        const char* fields[] = {"ed_LHC", "ed_LS", "ed_Oddeleni", "ed_Dilec", "ed_Porost"};
        for (int i = 0; i < 5; ++i)
            modal->findChild<QComboBox*>(fields[i])->setEditText(QString::fromStdString(path[i]));
        modal->findChild<QComboBox*>("ed_Skupina")->setEditText("9z");
        QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    });
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
    Pump();
    EXPECT_EQ(caption, "Nová plocha porostní skupiny");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    ASSERT_EQ(groups->ElementsCount(), groupCount);
    auto* added = dynamic_cast<Tgis_PorostniSkupina*>(groups->Get(groupCount - 1));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetName(), "9z");
    ASSERT_NE(added->Get_Porost(), nullptr);
    // The stand the typed path names (the demo's map may hold a designation twice, so it is checked by name).
    Tgis_Porost* placed = added->Get_Porost();
    EXPECT_EQ(placed->GetName(), path[4]);
    EXPECT_EQ(placed->Get_Dilec()->GetName(), path[3]);
    EXPECT_EQ(std::to_string(placed->Get_Oddeleni()->GetCislo()), path[2]);
    EXPECT_EQ(std::to_string(placed->Get_LS()->GetCislo()), path[1]);
    EXPECT_EQ(std::to_string(placed->Get_LHC()->GetCislo()), path[0]);
    EXPECT_EQ(added->GetVEK_ST(), 9);
    EXPECT_EQ(added->GetBarva(), 12) << "the tenth colour of the shipped colour list";
    auto* area = dynamic_cast<TAreaElement*>(added->GetGeometry());
    ASSERT_NE(area, nullptr);
    EXPECT_NEAR(std::abs(area->GetArea()), std::abs(dynamic_cast<TAreaElement*>(group->GetGeometry())->GetArea()),
                1e-6);
    EXPECT_TRUE(tool->GetProject()->GetModified()) << "message 29 reached the main tool";
    if (kernel::OwnersOf(*group).empty())
        kernel::Free(group);
}

TEST_F(ShippedRoot, ThePointToolPlacesADunelPointIntoThePointLayerThroughThePointDialog)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TMevraAction* points = TriggerAction("Editace", "Body");
    ASSERT_NE(points, nullptr);
    EXPECT_FALSE(points->icon().isNull());
    auto* editor = dynamic_cast<TPointEditor*>(window->GetActiveTool());
    ASSERT_NE(editor, nullptr) << "the point tool stays chosen in the map window";
    ASSERT_NE(editor->GetLevel(), nullptr) << "the project's point layer";
    EXPECT_EQ(editor->GetInterpretName(), "TSelectedGeometryInterpret");

    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const QPoint pixel(form->GetImageWidth() / 2, form->GetImageHeight() / 2);
    const TDoubleCoord clicked = window->GetProjection()->GetModelPoint(pixel.x(), pixel.y());
    canceller.Stop();
    std::string caption;
    testsupport::WhenModalOpens([&caption](QWidget* modal) {
        caption = modal->windowTitle().toStdString();
        QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    });
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
    Pump();
    EXPECT_EQ(caption, "Nový") << "the point dialog of a new point";
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* layer = dynamic_cast<TEntity*>(data->FindElementName("Body"));
    ASSERT_EQ(layer, editor->GetLevel());
    ASSERT_EQ(layer->ElementsCount(), 1);
    auto* point = dynamic_cast<TDunelPointElement*>(layer->Get(0));
    ASSERT_NE(point, nullptr) << "a Dunel point";
    EXPECT_NEAR(point->GetRefX(), clicked.X, 1e-6);
    EXPECT_NEAR(point->GetRefY(), clicked.Y, 1e-6);
}

TEST_F(ShippedRoot, TheRasterToolLoadsTheDemosBackgroundFromItsFolderUnderTheMap)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TMevraAction* rasters = TriggerAction("Prohlížení", "Rastrový podklad");
    ASSERT_NE(rasters, nullptr);
    EXPECT_FALSE(rasters->icon().isNull());
    ASSERT_NE(dynamic_cast<TRasterManipulator*>(window->GetActiveTool()), nullptr);

    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    // The raster's grid line 100 m west of the forest, beside the map's filled stands, as a column of the window;
    // the demo draws black and white rasters in yellow.
    // The window may still settle to its size, which moves the map: the line is found anew at every look.
    auto yellowOnTheLine = [&] {
        const TPoint top = window->GetProjection()->GetPagePoint(-700550, -1099750);
        const TPoint bottom = window->GetProjection()->GetPagePoint(-700550, -1100250);
        const QImage& image = form->GetImage()->GetBitmap().GetImage();
        int yellow = 0;
        for (int y = std::max(0, top.Y); y < std::min(image.height(), bottom.Y); ++y)
        {
            const QRgb pixel = top.X >= 0 && top.X < image.width() ? image.pixel(top.X, y) : 0;
            if (qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) < 80)
                ++yellow;
        }
        // A share of the line's rows: at least half of them must show the grid.
        return bottom.Y > top.Y ? 2.0 * yellow / (bottom.Y - top.Y) : 0.0;
    };
    EXPECT_EQ(yellowOnTheLine(), 0.0);

    // A right click opens the dialog of all rasters with the demo's folder; its button loads the rasters.
    canceller.Stop();
    std::string folder;
    testsupport::WhenModalOpens([&folder](QWidget* modal) {
        auto* field = modal->findChild<QLineEdit*>("ed_Directory");
        auto* load = modal->findChild<QPushButton*>("b_Load");
        ASSERT_TRUE(field && load) << "the raster dialog is the modal window";
        folder = field->text().toStdString();
        QTest::mouseClick(load, Qt::LeftButton);
    });
    auto* manipulator = dynamic_cast<TRasterManipulator*>(window->GetActiveTool());
    ASSERT_NE(manipulator, nullptr);
    ASSERT_NE(manipulator->GetDialog(), nullptr);
    QTest::mouseClick(form->GetImage(), Qt::RightButton, Qt::NoModifier,
                      QPoint(form->GetImageWidth() / 2, form->GetImageHeight() / 2));
    Pump();
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(folder, "Data\\Rastry") << "the root's folder of rasters";

    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* layer = dynamic_cast<TEntity*>(data->FindElementName("Rastry"));
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->ElementsCount(), 1);
    auto* raster = dynamic_cast<TRaster*>(layer->Get(0));
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(fs::path(raster->GetFileName()).filename(), "Podklad.tif");
    EXPECT_TRUE(raster->IsDrawable()) << raster->GetErrorText();
    EXPECT_EQ(raster->GetColor(), 65535);
    // The window redraws on a request it takes when its queue runs: the picture is looked at once it has come.
    testsupport::ProcessEventsUntil([&] {
        kernel::PumpMessages();
        return yellowOnTheLine() > 1.0;
    });
    EXPECT_GT(yellowOnTheLine(), 1.0) << "the raster's grid is drawn over more than half of the line";
}

TEST_F(ShippedRoot, ACitLoadedWithTheFoldersRastersIsPickedAndShiftedByTwoClicksToItsNewPlace)
{
    // Beside the demo's GeoTIFF: a colour JPEG with its world file east of the forest, and a bilevel CIT, 2 m a
    // pixel, whose ink is a 20 m square inside the grid cell west of the forest.
    const std::string rasters = scene.root + "Data/Rastry/";
    QImage photo(30, 20, QImage::Format_RGB32);
    photo.fill(qRgb(0, 128, 0));
    ASSERT_TRUE(photo.save(QString::fromStdString(rasters + "Barevny.jpg"), "JPG"));
    std::ofstream(rasters + "Barevny.jgw") << raster::WorldFileText({5, 5, -698997.5, -1099502.5});
    std::vector<std::uint8_t> rows(2 * 10, 0xFF);
    for (std::size_t y = 0; y < 10; ++y)
        rows[2 * y + 1] = 0xC0;
    std::string bytes, error;
    ASSERT_TRUE(raster::EncodeCit(10, 10, rows, raster::PixelPlacement{2, 2, -700529, -1099721}, bytes, error));
    std::ofstream(rasters + "Znacka.cit", std::ios::binary) << bytes;

    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    Trigger(ActionCaptioned(window->GetTasks()->Actions(), "Prohlížení"));
    Trigger(ActionCaptioned(window->GetTaskTools()->Actions(), "Rastrový podklad"));
    auto* manipulator = dynamic_cast<TRasterManipulator*>(window->GetActiveTool());
    ASSERT_NE(manipulator, nullptr);
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    canceller.Stop();
    testsupport::WhenModalOpens(
        [](QWidget* modal) { QTest::mouseClick(modal->findChild<QPushButton*>("b_Load"), Qt::LeftButton); });
    QTest::mouseClick(form->GetImage(), Qt::RightButton, Qt::NoModifier,
                      QPoint(form->GetImageWidth() / 2, form->GetImageHeight() / 2));
    Pump();
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* layer = dynamic_cast<TEntity*>(data->FindElementName("Rastry"));
    ASSERT_NE(layer, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < layer->ElementsCount(); ++i)
        if (auto* raster = dynamic_cast<TRaster*>(layer->Get(i)); raster && raster->GetStatus() == 0)
            names.push_back(fs::path(raster->GetFileName()).filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"Barevny.jpg", "Podklad.tif", "Znacka.cit"}));

    // Whether the window shows yellow (the demo's ink for black and white rasters) over most of the 7 × 7 pixels
    // around a map point; the picked raster's hatched frame crosses some of them.
    auto yellowAt = [&](double x, double y) {
        const TPoint at = window->GetProjection()->GetPagePoint(x, y);
        const QImage& image = form->GetImage()->GetBitmap().GetImage();
        int yellow = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                if (image.rect().contains(at.X + dx, at.Y + dy))
                {
                    const QRgb pixel = image.pixel(at.X + dx, at.Y + dy);
                    yellow += qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) < 80;
                }
        return yellow > 49 / 2;
    };
    auto click = [&](double x, double y) {
        const TPoint at = window->GetProjection()->GetPagePoint(x, y);
        QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, QPoint(at.X, at.Y));
        Pump();
    };
    testsupport::ProcessEventsUntil([&] {
        kernel::PumpMessages();
        return yellowAt(-700520, -1099730);
    });
    EXPECT_TRUE(yellowAt(-700520, -1099730)) << "the CIT's square";
    EXPECT_FALSE(yellowAt(-700480, -1099730));
    auto yellowInTheWindow = [&] {
        const QImage& image = form->GetImage()->GetBitmap().GetImage();
        int yellow = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
            {
                const QRgb pixel = image.pixel(x, y);
                yellow += qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) < 80;
            }
        return yellow;
    };
    const int before = yellowInTheWindow();

    // A click on the square picks the CIT, the upper raster there; its dialog starts the shift, two points give
    // it 40 m east, a third click confirms.
    testsupport::WhenModalOpens(
        [](QWidget* modal) { QTest::mouseClick(modal->findChild<QPushButton*>("b_Shift"), Qt::LeftButton); });
    click(-700520, -1099730);
    ASSERT_EQ(manipulator->GetShiftStep(), 1);
    click(-700520, -1099730);
    click(-700480, -1099730);
    click(-700480, -1099730);
    EXPECT_EQ(manipulator->GetShiftStep(), 0);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(rasters + "shcit_Znacka.cit"));
    testsupport::ProcessEventsUntil([&] {
        kernel::PumpMessages();
        return yellowAt(-700480, -1099730) && !yellowAt(-700520, -1099730);
    });
    EXPECT_TRUE(yellowAt(-700480, -1099730)) << "the square at its new place";
    EXPECT_FALSE(yellowAt(-700520, -1099730)) << "and no longer at the old one";
    // The rest of the picture stays: the background's grid is drawn again with the moved square.
    EXPECT_GT(yellowInTheWindow(), before * 9 / 10);

    // Saved and loaded again, the project shows the shifted copy where it was put.
    tool->SaveProjectData();
    tool->SetReloadProjectDATA(true);
    Pump();
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    layer = dynamic_cast<TEntity*>(data->FindElementName("Rastry"));
    ASSERT_NE(layer, nullptr);
    TRaster* reloaded = nullptr;
    for (int i = 0; i < layer->ElementsCount(); ++i)
        if (auto* raster = dynamic_cast<TRaster*>(layer->Get(i));
            raster && fs::path(raster->GetFileName()).filename() == "shcit_Znacka.cit")
            reloaded = raster;
    ASSERT_NE(reloaded, nullptr);
    EXPECT_TRUE(reloaded->IsDrawable()) << reloaded->GetErrorText();
    EXPECT_NEAR(reloaded->GetMinX(), -700490, 1.0);
    testsupport::ProcessEventsUntil([&] {
        kernel::PumpMessages();
        return yellowAt(-700480, -1099730) && !yellowAt(-700520, -1099730);
    });
    EXPECT_TRUE(yellowAt(-700480, -1099730)) << "after the reload";
    EXPECT_FALSE(yellowAt(-700520, -1099730)) << "after the reload";
}

TEST_F(ShippedRoot, ClosingTheMainWindowAsksOnceAndEndsTheLoop)
{
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    tool->GetMainForm()->close();
    Pump();
    // Qt's own handling of the quit runs here: it must not ask the window to close again.
    QCoreApplication::processEvents();
    Pump();
    EXPECT_TRUE(scene.application->Terminated());
    int questions = 0;
    for (const testsupport::RecordingNotifier::Shown& shown : scene.notifier->GetShown())
        if (shown.text == "Opravdu ukončit aplikaci ?")
            ++questions;
    EXPECT_EQ(questions, 1);
}

namespace {

/// The error elements of the project's layer "Chyby" (its collections' children).
std::vector<TErrorGeometryElement*> ShownErrors()
{
    std::vector<TErrorGeometryElement*> errors;
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    auto* layer = data ? dynamic_cast<TEntity*>(data->FindElementName("Chyby")) : nullptr;
    for (int i = 0; layer && i < layer->ElementsCount(); ++i)
        if (auto* collection = dynamic_cast<TEntity*>(layer->Get(i)))
            for (int j = 0; j < collection->ElementsCount(); ++j)
                if (auto* error = dynamic_cast<TErrorGeometryElement*>(collection->Get(j)))
                    errors.push_back(error);
    return errors;
}

/// The pure red pixels of the map window's image: the error interpret draws its boxes in them.
int RedPixels(TGraphicForm& window)
{
    const QImage& image = window.GetGraphicForm()->GetImage()->GetBitmap().GetImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += (image.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
    return red;
}

constexpr const char* kConditionCheck = "local lesnik = require(\"Lesnik\")\n"
                                        "lesnik.KontrolaPodminkou(lesnik.Data():FindElementByName(\"Porosty\"), "
                                        "\"Skupina <> '2'\", \"Skupina\")\n";

} // namespace

TEST_F(ShippedRoot, TheConditionCheckMarksTheFaultyStandsInTheMapAndTheNextRunDropsARepairedOne)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    const int redBefore = RedPixels(*window);
    RunScript(kConditionCheck);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    std::vector<TErrorGeometryElement*> errors = ShownErrors();
    ASSERT_EQ(errors.size(), 6u) << "the stand groups named 2";
    EXPECT_EQ(errors.front()->GetName(), ": 2");
    EXPECT_GT(RedPixels(*window), redBefore) << "the map window draws the faults' red boxes";

    // The forester repairs one group; the next run keeps the other faults and drops that one.
    TGeometry* repaired = errors.front()->GetGeometry();
    for (int i = 0; i < repaired->GetOwnersCount(); ++i)
        if (auto* group = dynamic_cast<TGeometryElement*>(repaired->GetOwnerEntity(i));
            group && !dynamic_cast<TErrorGeometryElement*>(group))
            group->SetPropertyStringByName("Skupina", "3");
    RunScript(kConditionCheck);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    errors = ShownErrors();
    EXPECT_EQ(errors.size(), 5u);
    for (const TErrorGeometryElement* error : errors)
        EXPECT_NE(error->GetGeometry(), repaired);

    // Kontroly → Chyby lists what is left in the property editor.
    RunScript("require(\"Lesnik\").ZobrazitChyby()\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

TEST_F(ShippedRoot, TheAngleCheckRunsOnTheStandsAndTheCloseVertexRepairLeavesNoShortSegment)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    // Kontroly → Úhly over the stand groups of the demo project, with the right angles of the plan as faults.
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "lesnik.KontrolaUhlu(lesnik.Data():FindElementByName(\"Porosty\"), \"91\", \"180\")\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(tool->GetText().rfind("Kontrola úhlů (Porosty): ", 0), 0u) << tool->GetText();
    const std::vector<TErrorGeometryElement*> corners = ShownErrors();
    ASSERT_FALSE(corners.empty()) << "stand groups have corners sharper than 91°";
    for (const TErrorGeometryElement* corner : corners)
        EXPECT_TRUE(corner->HasPosition()) << "each sharp corner is marked at its vertex";

    // Kontroly → Seznam chyb lists the corners under their check in a window beside the map; choosing one brings
    // the map to it.
    TMevraAction* list = TriggerAction("Kontroly", "Seznam chyb");
    ASSERT_NE(list, nullptr);
    TGeometryListForm* lister = nullptr;
    for (int i = 0; i < tool->ToolsCount(); ++i)
        if (auto* candidate = dynamic_cast<TGeometryListForm*>(tool->GetTool(i)))
            lister = candidate;
    ASSERT_NE(lister, nullptr);
    TGeometryList_Form* listForm = lister->GetListForm();
    ASSERT_NE(listForm, nullptr);
    EXPECT_TRUE(listForm->isVisible());
    ASSERT_EQ(listForm->List->count(), static_cast<int>(corners.size()) + 1);
    EXPECT_EQ(listForm->List->item(0)->text().toStdString(),
              "Kontrola úhlů (" + std::to_string(corners.size()) + ")");
    EXPECT_EQ(listForm->List->item(1)->text().toStdString().rfind("1. ", 0), 0u);
    const TDoubleRect whole = window->GetProjection()->GetModelView();
    listForm->List->setCurrentRow(1);
    Pump();
    const TDoubleRect view = window->GetProjection()->GetModelView();
    const TElement* first = listForm->ElementAt(1);
    auto* marked = dynamic_cast<const TErrorGeometryElement*>(first);
    ASSERT_NE(marked, nullptr);
    const TDoubleRect extent = marked->GetRect()->GetDoubleRect();
    EXPECT_LE(view.MinX, extent.MinX);
    EXPECT_GE(view.MaxX, extent.MaxX);
    // The fault shares its stand's geometry: the view fits that stand, closer than the project's view. How much
    // closer depends on the window's shape, which the layout may still be settling.
    EXPECT_LT(view.MaxX - view.MinX, 0.9 * (whole.MaxX - whole.MinX)) << "the view comes close to the fault";
    listForm->close();
    Pump();

    // A layer of lines with two vertices 5 cm apart, as a digitizer leaves them.
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* lines = kernel::NewElement<TPolyLineCollection>();
    lines->SetName("Linie");
    data->AddElement(lines);
    auto* line = kernel::NewElement<TPolyLineElement>();
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{
             {-700000, -1100000}, {-700010, -1100000}, {-700010.05, -1100000}, {-700020, -1100010}})
        line->AddXY(x, y);
    line->RecalculateRect();
    auto* object = kernel::NewElement<TGeometryElement>();
    object->SetGeometry(line);
    lines->AddAndUpdateRect(object);

    // Kontroly → Blízké vrcholy: the short segment is found, repaired, and the check run again finds nothing.
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "lesnik.OpravaBlizkychVrcholu(lesnik.Data():FindElementByName(\"Linie\"), \"0,1\")\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(line->GetCoordsCount(), 3);
    EXPECT_EQ(line->GetX(1), -700010.05);
    EXPECT_EQ(tool->GetText(), "Kontrola délek úseků (Linie): 0 chyb");
    for (const TErrorGeometryElement* error : ShownErrors())
        EXPECT_NE(error->GetGeometry(), line);

    // Kontroly → Krátké linie: a line of 30 cm between two others goes, and the line at its start now ends where
    // it ended.
    const auto addLine = [&](double x0, double x1) {
        auto* geometry = kernel::NewElement<TPolyLineElement>();
        geometry->AddXY(x0, -1100100);
        geometry->AddXY(x1, -1100100);
        geometry->RecalculateRect();
        auto* lineObject = kernel::NewElement<TGeometryElement>();
        lineObject->SetGeometry(geometry);
        lines->AddAndUpdateRect(lineObject);
        return geometry;
    };
    TPolyLineElement* west = addLine(-700100, -700110);
    addLine(-700100, -700099.7);
    addLine(-700099.7, -700090);
    ASSERT_EQ(lines->ElementsCount(), 4);
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "lesnik.OpravaKratkychLinii(lesnik.Data():FindElementByName(\"Linie\"), \"1\")\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(lines->ElementsCount(), 3);
    EXPECT_EQ(west->GetX(0), -700099.7);
    EXPECT_EQ(tool->GetText(), "Kontrola délek úseků (Linie): 0 chyb");

    // Kontroly → Překryvy: a line laid over part of the east line is the one fault, also when checked again (each
    // run compares the lines afresh).
    addLine(-700095, -700085);
    for (int run = 0; run < 2; ++run)
    {
        RunScript("local lesnik = require(\"Lesnik\")\n"
                  "lesnik.KontrolaPrekryvu(lesnik.Data():FindElementByName(\"Linie\"), \"0,01\")\n");
        EXPECT_EQ(Failures(), std::vector<std::string>{});
        EXPECT_EQ(tool->GetText(), "Kontrola překryvů linií (Linie): 1 chyba") << "run " << run;
    }
}

TEST_F(ShippedRoot, TheLayerChecksFindABorderWithoutItsLineANearMissAndNoSharpNode)
{
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    // A stand map of 2 × 2 stands kept as border lines and as the areas built from them.
    auto* lines = kernel::NewElement<TPolyLineCollection>();
    lines->SetName("Hranice porostů");
    data->AddElement(lines);
    const double x0 = -700000, y0 = -1100000;
    const auto addLine = [&](double xa, double ya, double xb, double yb) {
        auto* geometry = kernel::NewElement<TPolyLineElement>();
        geometry->AddXY(x0 + xa, y0 + ya);
        geometry->AddXY(x0 + xb, y0 + yb);
        geometry->RecalculateRect();
        auto* object = kernel::NewElement<TGeometryElement>();
        object->SetGeometry(geometry);
        lines->AddAndUpdateRect(object);
        return object;
    };
    TGeometryElement* border = nullptr;
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j < 2; ++j)
        {
            addLine(j * 100, i * 100, (j + 1) * 100, i * 100);
            TGeometryElement* vertical = addLine(i * 100, j * 100, i * 100, (j + 1) * 100);
            if (i == 1 && j == 0)
                border = vertical;
        }
    auto* areas = kernel::NewElement<TGeometryElementCollection>();
    areas->SetName("Plochy porostů");
    data->AddElement(areas);
    {
        auto builder = kernel::MakeElement<TAreasFromClearLines>();
        builder->SetInput(lines);
        builder->DoIt();
        kernel::ElementPtr<TElement> built(builder->GetOutput());
        auto* list = dynamic_cast<TEntity*>(built.get());
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->ElementsCount(); ++i)
        {
            auto* object = kernel::NewElement<TGeometryElement>();
            object->SetGeometry(dynamic_cast<TGeometry*>(list->Get(i)));
            areas->AddAndUpdateRect(object);
        }
    }
    ASSERT_EQ(areas->ElementsCount(), 4);
    // The border between the two lower stands loses its line; a new line ends 20 cm short of another.
    border->SetGeometry(nullptr);
    addLine(150, 20, 150, 99.8);

    // Kontroly → Linie a plochy: the border without its line, and the area the lines now enclose, which the area
    // layer lacks.
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "lesnik.KontrolaLiniiPloch(lesnik.Data():FindElementByName(\"Plochy porostů\"), "
              "lesnik.Data():FindElementByName(\"Hranice porostů\"))\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(tool->GetText(), "Kontrola linií a ploch (Plochy porostů): 2 chyby");
    std::vector<std::string> found;
    for (const TErrorGeometryElement* error : ShownErrors())
        found.push_back(error->GetOwnerEntity(0)->GetName() + ": " + error->GetName());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found,
              (std::vector<std::string>{"Chybějící plochy:  Are: 20000", "Hranice bez linií: TErrorGeometryElement"}));

    // Kontroly → Přiblížení linií: the near miss, on both lines, also when checked again.
    for (int run = 0; run < 2; ++run)
    {
        RunScript("local lesnik = require(\"Lesnik\")\n"
                  "lesnik.KontrolaPriblizeni(lesnik.Data():FindElementByName(\"Hranice porostů\"), \"0,5\")\n");
        EXPECT_EQ(Failures(), std::vector<std::string>{});
        EXPECT_EQ(tool->GetText(), "Kontrola přiblížení linií (Hranice porostů): 2 chyby") << "run " << run;
    }

    // Kontroly → Úhly v uzlech: the corners of the plan are right angles.
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "lesnik.KontrolaUhluVUzlech(lesnik.Data():FindElementByName(\"Hranice porostů\"), \"5\")\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(tool->GetText(), "Kontrola úhlů v uzlech (Hranice porostů): 0 chyb");
}

TEST_F(ShippedRoot, TheCadastralTaskReadsAVfkFileIntoTheProjectsParcelModel)
{
    const std::string file = scene.root + "katastr.vfk";
    std::ofstream(file, std::ios::binary) << cadastraltest::VfkWriter::TwoParcels().Bytes();
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "assert(lesnik.ImportVFK([[" +
              file + "]]) == 0)\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* parts = dynamic_cast<TEntity*>(data->FindElementName("Parcely KN"));
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->ElementsCount(), 2);
    auto* model = dynamic_cast<Tgis_ParcelModel*>(data->FindElementName("Model parcel KN"));
    ASSERT_NE(model, nullptr);
    EXPECT_NE(model->FindKatastr(600001), nullptr);
    auto* lines = dynamic_cast<TEntity*>(data->FindElementName("Hranice parcel KN"));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->ElementsCount(), 7);

    // What was read is shown: the project's extent takes the parcels in and the current map draws their layers.
    auto* dataEntity = dynamic_cast<TRectEntity*>(data);
    auto* partsEntity = dynamic_cast<TRectEntity*>(parts);
    ASSERT_TRUE(dataEntity && partsEntity);
    const TRectangle* extent = dataEntity->GetRect();
    const TRectangle* parcels = partsEntity->GetRect();
    EXPECT_LE(extent->GetMinX(), parcels->GetMinX());
    EXPECT_LE(extent->GetMinY(), parcels->GetMinY());
    EXPECT_GE(extent->GetMaxX(), parcels->GetMaxX());
    EXPECT_GE(extent->GetMaxY(), parcels->GetMaxY());
    RunScript("local mapy = World.ObjectModel:FindElementByName(\"MAPS\")\n"
              "local mapa = mapy and mapy.ActualMap\n"
              "assert(mapa, \"no current map\")\n"
              "assert(mapa:FindElementByName(\"Parcely KN\"), \"parcels not in the map\")\n"
              "assert(mapa:FindElementByName(\"Hranice parcel KN\"), \"borders not in the map\")\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

TEST_F(ShippedRoot, TheCadastralTaskReadsADxfDrawingAndWritesTheLayersAsShapefiles)
{
    cadastraltest::DxfWriter drawing;
    drawing.Section("ENTITIES").Line(-700100, -1100100, -700000, -1100000);
    drawing.Polyline({{-700100, -1100000}, {-700000, -1100000}, {-700000, -1100100}}, true).EndSection();
    const std::string file = scene.root + "vykres.dxf";
    std::ofstream(file, std::ios::binary) << drawing.Finished();
    const std::string folder = scene.root + "shp";
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "assert(lesnik.ImportDXF([[" +
              file +
              "]]) == 2)\n"
              "assert(lesnik.ExportSHP([[" +
              folder + "]]) > 0)\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    const std::string shp = folder + "/Linie DXF.shp";
    ASSERT_TRUE(std::filesystem::exists(shp));
    std::ifstream in(shp, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    lumaro::ShpReader reader(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_EQ(reader.Header().GetShapeType(), 3);
    std::vector<std::size_t> points;
    lumaro::ShpRecord record;
    while (reader.Next(record))
        points.push_back(lumaro::ReadPolyContent(record.content).points.size());
    EXPECT_EQ(points, (std::vector<std::size_t>{2, 4}));
    EXPECT_TRUE(std::filesystem::exists(folder + "/Linie DXF.dbf"));
    // GDAL reads the drawing's vertices from the shapefile, the closed polyline with its first vertex again.
    FILE* pipe = ::popen(("ogrinfo -ro -al -q '" + shp + "' 2>/dev/null").c_str(), "r");
    std::string ogr;
    char buffer[256];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        ogr += buffer;
    if (pipe)
        ::pclose(pipe);
    if (ogr.empty())
        GTEST_SKIP() << "ogrinfo is not installed";
    EXPECT_NE(ogr.find("LINESTRING (-700100 -1100100,-700000 -1100000)"), std::string::npos) << ogr;
    EXPECT_NE(ogr.find("LINESTRING (-700100 -1100000,-700000 -1100000,-700000 -1100100,-700100 -1100000)"),
              std::string::npos)
        << ogr;
}

/// The shipped Katastr → Export SHP over the demo project, read back with GDAL's ogrinfo.
class ShippedShapefileExport : public ShippedRoot
{
protected:
    /// Each record's values of the fields, and GDAL's area of its polygon as "GEOS", by ogrinfo's SQL.
    static std::vector<std::map<std::string, std::string>> Records(const std::string& shp, const std::string& fields)
    {
        const std::string layer = fs::path(shp).stem().string();
        FILE* pipe = ::popen(("ogrinfo -ro -q -sql \"SELECT " + fields + ", OGR_GEOM_AREA AS GEOS FROM \\\"" + layer +
                              "\\\"\" '" + shp + "' 2>&1")
                                 .c_str(),
                             "r");
        std::vector<std::map<std::string, std::string>> records;
        char buffer[4096];
        while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        {
            const std::string line(buffer);
            if (line.rfind("OGRFeature", 0) == 0)
                records.emplace_back();
            const std::size_t type = line.find(" (");
            const std::size_t equals = line.find(") = ");
            if (!records.empty() && line.rfind("  ", 0) == 0 && type != std::string::npos && equals != std::string::npos)
            {
                std::string value = line.substr(equals + 4);
                while (!value.empty() && (value.back() == '\n' || value.back() == '\r'))
                    value.pop_back();
                records.back()[line.substr(2, type - 2)] = value;
            }
        }
        if (pipe)
            ::pclose(pipe);
        return records;
    }
};

TEST_F(ShippedShapefileExport, StandGroupsAndParcelsCarryTheirKeysPositiveAreasAndSJtsk)
{
    if (std::system("command -v ogrinfo >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ogrinfo is not installed";
    TEntity* groups = StandMapInView();
    ASSERT_NE(groups, nullptr);
    const std::string folder = scene.root + "shp";
    RunScript("local lesnik = require(\"Lesnik\")\nassert(lesnik.ExportSHP([[" + folder + "]]) > 0)\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});

    const std::string standShp = folder + "/" + groups->GetName() + ".shp";
    ASSERT_TRUE(fs::exists(standShp)) << standShp;
    const auto stands = Records(standShp, "LHC, ODD, DIL, PSK, PLOCHA");
    ASSERT_GT(stands.size(), 0u);
    for (const auto& record : stands)
    {
        EXPECT_NE(record.at("LHC"), "(null)");
        EXPECT_NE(record.at("ODD"), "(null)");
        EXPECT_NE(record.at("PSK"), "(null)");
        const double area = std::stod(record.at("PLOCHA"));
        EXPECT_GT(area, 0);
        EXPECT_NEAR(area, std::stod(record.at("GEOS")), 0.01);
    }

    const std::string parcelShp = folder + "/Parcely.shp";
    ASSERT_TRUE(fs::exists(parcelShp));
    const auto parcels = Records(parcelShp, "PARCELA, KU_KOD, PLOCHA");
    ASSERT_GT(parcels.size(), 0u);
    for (const auto& record : parcels)
    {
        EXPECT_NE(record.at("PARCELA"), "(null)");
        EXPECT_NE(record.at("KU_KOD"), "0");
        EXPECT_GT(std::stod(record.at("PLOCHA")), 0);
        EXPECT_NEAR(std::stod(record.at("PLOCHA")), std::stod(record.at("GEOS")), 0.01);
    }

    FILE* pipe = ::popen(("ogrinfo -ro -so -al '" + parcelShp + "' 2>&1").c_str(), "r");
    std::string info;
    char buffer[256];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        info += buffer;
    if (pipe)
        ::pclose(pipe);
    EXPECT_NE(info.find("ID[\"EPSG\",5514]"), std::string::npos) << info;
}

TEST_F(ShippedRoot, TheAreaReconstructionRebuildsTheStandsFromTheirLinesAndKeepsTheObjectCutOff)
{
    // Two stands sharing a line, as digitised lines and an area layer of their own plain outlines.
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* lines = kernel::NewElement<TPolyLineCollection>();
    lines->SetName("Linie");
    data->AddElement(lines);
    const double x = -700000, y = -1100000;
    TDunelLineElement* divider = nullptr;
    for (const std::vector<std::pair<double, double>>& points :
         {std::vector<std::pair<double, double>>{{x + 100, y}, {x, y}, {x, y + 100}, {x + 100, y + 100}},
          std::vector<std::pair<double, double>>{{x + 100, y + 100}, {x + 200, y + 100}, {x + 200, y}, {x + 100, y}},
          std::vector<std::pair<double, double>>{{x + 100, y}, {x + 100, y + 100}}})
    {
        auto* line = kernel::NewElement<TPolyLineElement>();
        for (const auto& [px, py] : points)
            line->AddXY(px, py);
        line->RecalculateRect();
        divider = kernel::NewElement<TDunelLineElement>();
        divider->SetGeometry(line);
        lines->AddAndUpdateRect(divider);
    }
    auto* areas = kernel::NewElement<TGeometryElementCollection>();
    areas->SetName("Plochy");
    data->AddElement(areas);
    std::vector<TGeometryElement*> stands;
    for (double left : {x, x + 100})
    {
        auto* area = kernel::NewElement<TAreaElement>();
        for (const auto& [px, py] :
             std::vector<std::pair<double, double>>{{left, y}, {left, y + 100}, {left + 100, y + 100}, {left + 100, y}})
            area->AddXY(px, py);
        area->RecalculateRect();
        area->SetAbsRefX(left + 50);
        area->SetAbsRefY(y + 50);
        auto* stand = kernel::NewElement<TGeometryElement>();
        stand->SetName(left == x ? "1a" : "1b");
        stand->SetGeometry(area);
        areas->AddAndUpdateRect(stand);
        stands.push_back(stand);
    }

    // Zpracování → Rekonstrukce ploch after the line between the stands was deleted.
    kernel::Free(divider);
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "lesnik.RekonstrukcePloch(lesnik.Data():FindElementByName(\"Plochy\"), \"Linie\")\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(tool->GetText(), "Rekonstrukce ploch (Plochy): hotovo");
    auto* merged = dynamic_cast<TAreaElement*>(stands[0]->GetGeometry());
    ASSERT_NE(merged, nullptr);
    EXPECT_NEAR(std::abs(merged->GetArea()), 20000, 1e-6);
    EXPECT_EQ(merged->GetRefX(), x + 50) << "the label point stays";
    auto* kept = dynamic_cast<TAreaElement*>(stands[1]->GetGeometry());
    ASSERT_NE(kept, nullptr) << "the second stand keeps its old area";
    EXPECT_NEAR(std::abs(kept->GetArea()), 10000, 1e-6);

    // Zpracování → Duplicity and Čištění vrstvy run over the same layers.
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "lesnik.OdstraneniDuplicit(lesnik.Data():FindElementByName(\"Plochy\"), \"\")\n"
              "lesnik.CisteniVrstvy(lesnik.Data():FindElementByName(\"Linie\"))\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(tool->GetText(), "Čištění vrstvy (Linie): odstraněno 0 objektů");
    EXPECT_EQ(areas->ElementsCount(), 1) << "the old area of 1b lies inside the merged area of 1a: a duplicate";

    // Zpracování → Překryv vrstev of the stands with a second layer; a second run leaves the first one's layer.
    auto* parcelLines = kernel::NewElement<TPolyLineCollection>();
    parcelLines->SetName("Hranice");
    data->AddElement(parcelLines);
    auto* parcels = kernel::NewElement<TGeometryElementCollection>();
    parcels->SetName("Pozemky");
    data->AddElement(parcels);
    {
        auto* ring = kernel::NewElement<TPolyLineElement>();
        for (const auto& [px, py] : std::vector<std::pair<double, double>>{
                 {x + 150, y + 20}, {x + 150, y + 60}, {x + 250, y + 60}, {x + 250, y + 20}, {x + 150, y + 20}})
            ring->AddXY(px, py);
        ring->RecalculateRect();
        auto* ringObject = kernel::NewElement<TDunelLineElement>();
        ringObject->SetGeometry(ring);
        parcelLines->AddAndUpdateRect(ringObject);
        auto* area = kernel::NewElement<TPolyLineAreaElement>();
        area->AddPolyLine(ring, true);
        area->RecalculateRect();
        auto* parcel = kernel::NewElement<TGeometryElement>();
        parcel->SetName("P1");
        parcel->SetGeometry(area);
        parcels->AddAndUpdateRect(parcel);
    }
    const std::string overlay = "local lesnik = require(\"Lesnik\")\n"
                                "local data = lesnik.Data()\n"
                                "local pocet = lesnik.PrekryvVrstev(data:FindElementByName(\"Plochy\"), \"Linie\", "
                                "\"Pozemky\", \"Hranice\")\n";
    RunScript(overlay + "assert(pocet == 3)\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(tool->GetText(), "Překryv vrstev (Plochy, Pozemky): 3 ploch");
    RunScript(overlay + "assert(pocet == nil)\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    int overlays = 0;
    for (int i = 0; i < data->ElementsCount(); ++i)
        overlays += data->Get(i)->GetName() == "Překryv";
    EXPECT_EQ(overlays, 1);
}

TEST_F(ShippedRoot, TheCadastralTaskListsTheParcelsAgainstTheStandMapInAnOpenedWorkbook)
{
    testsupport::ScopedRecordingProcesses processes;
    const std::string file = scene.root + "katastr.vfk";
    std::ofstream(file, std::ios::binary) << cadastraltest::VfkWriter::TwoParcels().Bytes();
    const std::string workbook = scene.root + "soupis_parcel.xlsx";
    // Without the stand map the list names the missing detail lines and writes nothing.
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "assert(lesnik.ImportVFK([[" +
              file +
              "]]) == 0)\n"
              "lesnik.SoupisParcel([[" +
              workbook + "]])\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{"Vrstva Linií DETailu není definována nebo je prázdná!"});
    scene.notifier->Clear();
    EXPECT_FALSE(std::filesystem::exists(workbook));

    RunScript("local lesnik = require(\"Lesnik\")\n"
              "MainTool.ExecuteScript = \"Ryx\\\\Ulohy\\\\Porostni_Mapa.zarvo\"\n"
              "assert(lesnik.LesniModel(), \"porostní mapa nevznikla\")\n"
              "assert(lesnik.SoupisParcel([[" +
              workbook + "]]))\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    ASSERT_TRUE(std::filesystem::exists(workbook));
    const persistence::Workbook book = persistence::ReadWorkbook(workbook);
    ASSERT_EQ(book.sheets.size(), 1u);
    EXPECT_EQ(book.sheets[0].name, "Soupis parcel");
    ASSERT_EQ(processes->GetStarted().size(), 1u);
    EXPECT_EQ(processes->GetStarted()[0].arguments.back(), workbook) << "the written workbook is opened";
}

TEST_F(ShippedRoot, TheNodeEditorMovesANodeOfTheStandMapWithItsLines)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TriggerAction("Lesní mapa", "Porostní mapa");
    TMevraAction* nodes = TriggerAction("Editace", "Editace uzlů");
    ASSERT_NE(nodes, nullptr);
    EXPECT_FALSE(nodes->icon().isNull());
    EXPECT_FALSE(nodes->GetHint().empty());
    auto* editor = dynamic_cast<TNodeEditor*>(window->GetActiveTool());
    ASSERT_NE(editor, nullptr) << "the node editor stays chosen in the map window";
    ASSERT_NE(editor->GetSnapTool(), nullptr);
    ASSERT_NE(editor->GetNodeTree(), nullptr) << "the stand-group lines make a network";

    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    // A node of the network with three lines or more, and the view fitted to 200 m around it.
    TNode* node = app_tests::NodeWithBranches(*editor->GetNodeTree(), 3);
    ASSERT_NE(node, nullptr);
    auto around = kernel::MakeElement<TRectEntity>();
    around->SetByDoubleRect({node->GetX() - 100, node->GetY() - 100, node->GetX() + 100, node->GetY() + 100});
    window->SetElementForProjection(around.get());
    Pump();
    const TPageProjection* projection = window->GetProjection();
    const auto pixelOf = [projection](double x, double y) { return PixelOfPoint(projection, x, y); };
    const int branches = node->GetBranchCount();
    ASSERT_GT(branches, 0);
    const QPoint from = pixelOf(node->GetX(), node->GetY());
    const QPoint to = from + QPoint(6, 4);
    tool->GetProject()->SetModified(false);

    QTest::mouseMove(form->GetImage(), from);
    Pump();
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, from);
    Pump();
    ASSERT_EQ(editor->GetState(), gs_SecondPhase) << "the node is picked up";
    QTest::mouseMove(form->GetImage(), to);
    Pump();
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, to);
    Pump();
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(editor->GetState(), gs_Pointing);
    // Every line end at the node went with it.
    const TDoubleCoord target = projection->GetModelPoint(to.x(), to.y());
    EXPECT_NEAR(node->GetX(), target.X, 1e-6);
    EXPECT_NEAR(node->GetY(), target.Y, 1e-6);
    int ends = 0;
    for (int i = 0; i < node->ElementsCount(); ++i)
        if (auto* branch = dynamic_cast<TNodeBranch*>(node->Get(i)))
        {
            const TPolyLineElement* line = branch->GetLine();
            const int index = branch->GetLineBegin() ? 0 : line->GetCoordsCount() - 1;
            EXPECT_NEAR(line->GetX(index), target.X, 1e-6);
            EXPECT_NEAR(line->GetY(index), target.Y, 1e-6);
            ++ends;
        }
    EXPECT_EQ(ends, branches);
    EXPECT_TRUE(tool->GetProject()->GetModified()) << "the move is a change of the project";
}

TEST_F(ShippedRoot, TheLineEditingToolPicksAStandLineAndPutsItBack)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TriggerAction("Lesní mapa", "Porostní mapa");
    TMevraAction* lines = TriggerAction("Editace", "Úprava linie");
    ASSERT_NE(lines, nullptr);
    EXPECT_FALSE(lines->icon().isNull());
    auto* editor = dynamic_cast<TPolyLineEditorNoFrame*>(window->GetActiveTool());
    ASSERT_NE(editor, nullptr) << "the level-bound editor stays chosen in the map window";
    ASSERT_NE(editor->GetLevelTree(), nullptr);
    TEntity* level = editor->GetLevel();
    ASSERT_NE(level, nullptr);
    ASSERT_GT(level->ElementsCount(), 0);

    // The view on the middle of the first line; a click there picks it out of its layer.
    auto* line = dynamic_cast<TRectEntity*>(level->Get(0));
    ASSERT_NE(line, nullptr);
    window->SetElementForProjection(line);
    Pump();
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const TPolyElement* points = nullptr;
    if (auto* object = dynamic_cast<TGeometryElement*>(line))
        points = dynamic_cast<TPolyElement*>(object->GetGeometry());
    ASSERT_NE(points, nullptr);
    ASSERT_GT(points->GetCoordsCount(), 1);
    const TPageProjection* projection = window->GetProjection();
    // The middle of the first segment.
    const double x = (points->GetX(0) + points->GetX(1)) / 2;
    const double y = (points->GetY(0) + points->GetY(1)) / 2;
    const QPoint pixel = PixelOfPoint(projection, x, y);
    QTest::mouseMove(form->GetImage(), pixel);
    Pump();
    ASSERT_EQ(editor->GetPointed(), line);
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
    Pump();
    ASSERT_EQ(editor->GetState(), gs_Editing);
    EXPECT_EQ(level->IndexOf(line), -1);
    editor->Commit();
    Pump();
    EXPECT_GE(level->IndexOf(line), 0) << "back in its layer";
    EXPECT_EQ(editor->GetState(), gs_Pointing);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

TEST_F(ShippedRoot, TheLineSelectionChoosesStandLinesByAClickAndByADraggedBand)
{
    using graphic_window_probes::SendMouse;
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TriggerAction("Lesní mapa", "Porostní mapa");
    TMevraAction* selection = TriggerAction("Editace", "Výběr linií");
    ASSERT_NE(selection, nullptr);
    EXPECT_FALSE(selection->icon().isNull());
    auto* selector = dynamic_cast<TPolyLineSelectorNoFrame*>(window->GetActiveTool());
    ASSERT_NE(selector, nullptr) << "the selector stays chosen in the map window";
    EXPECT_EQ(selector->GetError(), 0);
    TEntity* level = selector->GetLevel();
    TEntity* chosen = selector->GetSelectLevel();
    ASSERT_NE(level, nullptr);
    ASSERT_NE(chosen, nullptr);
    ASSERT_GT(level->ElementsCount(), 1);

    // A click on the middle of the first line's first segment chooses that line.
    auto* line = dynamic_cast<TGeometryElement*>(level->Get(0));
    ASSERT_NE(line, nullptr);
    window->SetElementForProjection(line);
    Pump();
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    auto* points = dynamic_cast<TPolyElement*>(line->GetGeometry());
    ASSERT_NE(points, nullptr);
    const TPageProjection* projection = window->GetProjection();
    const double x = (points->GetX(0) + points->GetX(1)) / 2;
    const double y = (points->GetY(0) + points->GetY(1)) / 2;
    const QPoint pixel = PixelOfPoint(projection, x, y);
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
    Pump();
    ASSERT_EQ(chosen->ElementsCount(), 1);
    EXPECT_EQ(chosen->Get(0), line);
    EXPECT_GE(level->IndexOf(line), 0) << "a chosen line stays in its layer";

    // A band over the whole window, which shows the whole stand map, adds every line it meets.
    window->SetElementForProjection(level);
    Pump();
    const int w = form->GetImageWidth();
    const int h = form->GetImageHeight();
    SendMouse(form->GetImage(), QEvent::MouseButtonPress, {2, 2}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(form->GetImage(), QEvent::MouseMove, {3, 2}, Qt::NoButton, Qt::LeftButton);
    SendMouse(form->GetImage(), QEvent::MouseMove, {w / 2, h / 2}, Qt::NoButton, Qt::LeftButton);
    SendMouse(form->GetImage(), QEvent::MouseMove, {w - 2, h - 2}, Qt::NoButton, Qt::LeftButton);
    SendMouse(form->GetImage(), QEvent::MouseButtonRelease, {w - 2, h - 2}, Qt::LeftButton, Qt::NoButton);
    Pump();
    EXPECT_GT(chosen->ElementsCount(), 1);
    EXPECT_GE(chosen->IndexOf(line), 0);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

TEST_F(ShippedRoot, TheLineDividerCutsAStandLineAtAVertex)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TriggerAction("Lesní mapa", "Porostní mapa");
    TMevraAction* divide = TriggerAction("Editace", "Dělení linie");
    ASSERT_NE(divide, nullptr);
    EXPECT_FALSE(divide->icon().isNull());
    auto* divider = dynamic_cast<TPolyLineDivider*>(window->GetActiveTool());
    ASSERT_NE(divider, nullptr) << "the divider stays chosen in the map window";
    TEntity* level = divider->GetLevel();
    ASSERT_NE(level, nullptr);

    // The first line, given an inner vertex in the middle of its first segment when it has none; the view on it.
    ASSERT_GT(level->ElementsCount(), 0);
    auto* line = dynamic_cast<TGeometryElement*>(level->Get(0));
    ASSERT_NE(line, nullptr);
    auto* points = dynamic_cast<TPolyElement*>(line->GetGeometry());
    ASSERT_NE(points, nullptr);
    ASSERT_GE(points->GetCoordsCount(), 2);
    if (points->GetCoordsCount() == 2)
        points->InsertXY(1, (points->GetX(0) + points->GetX(1)) / 2, (points->GetY(0) + points->GetY(1)) / 2);
    const int lines = level->ElementsCount();
    const int vertices = points->GetCoordsCount();
    window->SetElementForProjection(line);
    Pump();
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const TPageProjection* projection = window->GetProjection();
    const auto pixelOf = [projection](double x, double y) { return PixelOfPoint(projection, x, y); };
    const QPoint onLine = pixelOf((points->GetX(0) + points->GetX(1)) / 2, (points->GetY(0) + points->GetY(1)) / 2);
    QTest::mouseMove(form->GetImage(), onLine);
    Pump();
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, onLine);
    Pump();
    ASSERT_EQ(divider->GetDivided(), points);
    const QPoint atVertex = pixelOf(points->GetX(1), points->GetY(1));
    QTest::mouseMove(form->GetImage(), atVertex);
    Pump();
    EXPECT_EQ(divider->GetSplitIndex(), 1);
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, atVertex);
    Pump();
    EXPECT_EQ(level->ElementsCount(), lines + 1) << "the cut-off part is a line of its own";
    EXPECT_EQ(points->GetCoordsCount(), vertices - 1);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

TEST_F(ShippedRoot, TheRoadToolDrawsAnAxisWithACompanionLineOnEachSide)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TMevraAction* roads = TriggerAction("Editace", "Silnice");
    ASSERT_NE(roads, nullptr);
    EXPECT_FALSE(roads->icon().isNull());
    auto* editor = dynamic_cast<TMultiParalelLineEditor*>(window->GetActiveTool());
    ASSERT_NE(editor, nullptr) << "the road tool stays chosen in the map window";
    TEntity* layer = editor->GetLevel();
    ASSERT_NE(layer, nullptr) << "the drawing layer";
    EXPECT_EQ(editor->GetLevel1(), layer);
    EXPECT_EQ(editor->GetDistance(), 3.0);
    ASSERT_NE(editor->GetDialog(), nullptr);
    const int before = layer->ElementsCount();

    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const int w = form->GetImageWidth();
    const int h = form->GetImageHeight();
    for (const QPoint& pixel : {QPoint(w / 4, h / 4), QPoint(w / 2, h / 3), QPoint(w / 2, 2 * h / 3)})
    {
        QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
        Pump();
    }
    ASSERT_NE(editor->GetPointList(), nullptr);
    ASSERT_EQ(editor->GetPointList()->GetCoordsCount(), 3);
    // Ending the road as the dialog's OK does.
    editor->SetModified(true);
    editor->Commit();
    Pump();
    EXPECT_EQ(layer->ElementsCount(), before + 3) << "the axis and its two companion lines";
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

TEST_F(ShippedRoot, TheBorderZipTakesItsFirstPickOnTheStandMap)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TriggerAction("Lesní mapa", "Porostní mapa");
    TMevraAction* zip = TriggerAction("Editace", "Zip hranic");
    ASSERT_NE(zip, nullptr);
    EXPECT_FALSE(zip->icon().isNull());
    auto* editor = dynamic_cast<TLineBorderZip*>(window->GetActiveTool());
    ASSERT_NE(editor, nullptr) << "the zip stays chosen in the map window";
    ASSERT_NE(editor->GetNodeTree(), nullptr) << "the stand-group lines make border A";

    TNode* node = nullptr;
    editor->GetNodeTree()->ForEachOverRectangle(-1e12, -1e12, 1e12, 1e12, [&](TElement* element) {
        node = dynamic_cast<TNode*>(element);
        return !node;
    });
    ASSERT_NE(node, nullptr);
    auto around = kernel::MakeElement<TRectEntity>();
    // Off the middle of the window: the clicks of the other tools' tests were there, and two clicks on one place in
    // a short time would read as a double click.
    around->SetByDoubleRect({node->GetX() - 60, node->GetY() - 60, node->GetX() + 140, node->GetY() + 140});
    window->SetElementForProjection(around.get());
    Pump();
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const TPageProjection* projection = window->GetProjection();
    const QPoint pixel = PixelOfPoint(projection, node->GetX(), node->GetY());
    QTest::mouseMove(form->GetImage(), pixel);
    Pump();
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
    Pump();
    EXPECT_EQ(editor->GetStep(), 2) << "A1 is taken";
    QTest::mouseClick(form->GetImage(), Qt::RightButton, Qt::NoModifier, pixel);
    Pump();
    EXPECT_EQ(editor->GetStep(), 1);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

TEST_F(ShippedRoot, TheTerrainTaskTriangulatesTheContoursOfAHillIntoTerrainTriangles)
{
    TMevraAction* processing = ActionCaptioned(Window()->GetTasks()->Actions(), "Zpracování");
    ASSERT_NE(processing, nullptr);
    Trigger(processing);
    ASSERT_NE(ActionCaptioned(Window()->GetTaskTools()->Actions(), "Trojúhelníková síť"), nullptr);

    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    // A hill of three contour rings around its summit, a spot height on the summit.
    const double cx = -700500, cy = -1100500;
    auto withHeight = [](TGeometry* geometry, const std::string& height) {
        auto* object = kernel::NewElement<TPropertyGeometryElement>();
        object->SetProperties(kernel::NewElement<TDynamicProperties>());
        object->SetPropertyStringByName("VYSKA", height);
        object->SetGeometry(geometry);
        return object;
    };
    auto* contours = kernel::NewElement<TPolyLineCollection>();
    contours->SetName("Vrstevnice");
    data->AddElement(contours);
    for (int ring = 1; ring <= 3; ++ring)
    {
        auto* line = kernel::NewElement<TPolyLineElement>();
        const int n = 6 + 2 * ring;
        for (int k = 0; k <= n; ++k)
        {
            const double angle = 2 * std::numbers::pi * (k % n) / n + 0.3 * ring;
            line->AddXY(cx + 30.0 * ring * std::cos(angle), cy + 30.0 * ring * std::sin(angle));
        }
        line->RecalculateRect();
        contours->AddAndUpdateRect(withHeight(line, std::to_string(400 - 10 * ring)));
    }
    auto* spots = kernel::NewElement<TPointCollection>();
    spots->SetName("Koty");
    data->AddElement(spots);
    auto* summit = kernel::NewElement<TPointElement>();
    summit->SetMinX(cx + 2);
    summit->SetMinY(cy + 3);
    spots->AddAndUpdateRect(withHeight(summit, "395,5"));

    RunScript("local lesnik = require(\"Lesnik\")\n"
              "local data = lesnik.Data()\n"
              "local pocet = lesnik.TrojuhelnikovaSit(data:FindElementByName(\"Vrstevnice\"), \"VYSKA\", "
              "\"Koty\", \"VYSKA\", \"60\")\n"
              "assert(pocet and pocet > 0, \"síť nevznikla\")\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    auto* terrain = dynamic_cast<TEntity*>(data->FindElementName("Terén"));
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(tool->GetText(), "Trojúhelníková síť (Vrstevnice): " + std::to_string(terrain->ElementsCount()) +
                                   " trojúhelníků");
    // Every triangle falls away from the summit: its slope and orientation are those of its plane.
    using Triangle = std::vector<double>; // the corners' x, y, z, then slope and orientation
    std::vector<Triangle> before;
    double area = 0;
    for (int i = 0; i < terrain->ElementsCount(); ++i)
    {
        auto* triangle = dynamic_cast<TTerrainGeometryElement*>(terrain->Get(i));
        ASSERT_NE(triangle, nullptr);
        auto* ring = dynamic_cast<TAreaElement*>(triangle->GetGeometry());
        ASSERT_NE(ring, nullptr);
        double x[3], y[3], z[3];
        for (int k = 0; k < 3; ++k)
        {
            x[k] = ring->GetX(k);
            y[k] = ring->GetY(k);
            z[k] = ring->GetCoordElement(k)->GetZ();
        }
        area += std::abs(ring->GetArea());
        before.push_back({x[0], y[0], z[0], x[1], y[1], z[1], x[2], y[2], z[2], triangle->GetSlope(),
                          triangle->GetOrientation()});
        // The plane's normal; the steepest descent runs against its gradient.
        const double nx = (y[1] - y[0]) * (z[2] - z[0]) - (z[1] - z[0]) * (y[2] - y[0]);
        const double ny = (z[1] - z[0]) * (x[2] - x[0]) - (x[1] - x[0]) * (z[2] - z[0]);
        const double nz = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
        const double gx = -nx / nz, gy = -ny / nz;
        if (std::hypot(gx, gy) < 1e-9)
            continue; // a flat triangle between two points of one contour
        EXPECT_NEAR(triangle->GetSlope(), std::atan(std::hypot(gx, gy)), 1e-9);
        double downhill = std::atan2(-gy, -gx);
        if (downhill < 0)
            downhill += 2 * std::numbers::pi;
        EXPECT_NEAR(triangle->GetOrientation(), downhill, 1e-9);
        EXPECT_GE(triangle->GetMaxZ(), triangle->GetMinZ());
    }
    // The triangles tile the outermost ring without overlapping: their areas add up to the ring's.
    auto* outer = dynamic_cast<TPolyElement*>(dynamic_cast<TGeometryElement*>(contours->Get(2))->GetGeometry());
    double ringArea = 0;
    for (int k = 0; k + 1 < outer->GetCoordsCount(); ++k)
        ringArea += outer->GetX(k) * outer->GetY(k + 1) - outer->GetX(k + 1) * outer->GetY(k);
    EXPECT_NEAR(area, std::abs(ringArea) / 2, 1e-6);

    // Saved and loaded again, the project gives the same triangles with the same slopes and orientations.
    tool->SaveProjectData();
    // A change after the save that the reload must undo: it shows the triangles come from the file.
    dynamic_cast<TTerrainGeometryElement*>(terrain->Get(0))->SetSlope(99);
    tool->SetReloadProjectDATA(true);
    Pump();
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    terrain = dynamic_cast<TEntity*>(data->FindElementName("Terén"));
    ASSERT_NE(terrain, nullptr);
    ASSERT_EQ(terrain->ElementsCount(), static_cast<int>(before.size()));
    for (int i = 0; i < terrain->ElementsCount(); ++i)
    {
        auto* triangle = dynamic_cast<TTerrainGeometryElement*>(terrain->Get(i));
        ASSERT_NE(triangle, nullptr);
        auto* ring = dynamic_cast<TAreaElement*>(triangle->GetGeometry());
        ASSERT_NE(ring, nullptr);
        Triangle after;
        for (int k = 0; k < 3; ++k)
            after.insert(after.end(), {ring->GetX(k), ring->GetY(k), ring->GetCoordElement(k)->GetZ()});
        after.insert(after.end(), {triangle->GetSlope(), triangle->GetOrientation()});
        for (std::size_t k = 0; k < after.size(); ++k)
            EXPECT_NEAR(after[k], before[static_cast<std::size_t>(i)][k], 1e-9) << "triangle " << i << " value " << k;
    }
}

TEST_F(ShippedRoot, TheDataTaskReadsTheDemoUnitFromItsFstFilesAndTheCheckComparesItWithTheStandMap)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    // The folder dialog is cancelled: nothing is read.
    TMevraAction* fst = TriggerAction("Data", "Import FST");
    ASSERT_NE(fst, nullptr);
    EXPECT_FALSE(fst->icon().isNull());
    // The demo's FST folder chosen, as the dialog offers it.
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "assert(lesnik.OtevritLesniCelek(lesnik.Cesta(lesnik.SlozkaFST)), \"celek z FST nevznikl\")\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    TLesniCelek* unit = nullptr;
    for (int i = 0; i < World->ElementsCount(); ++i)
        if (auto* found = dynamic_cast<TLesniCelek*>(World->Get(i)))
            unit = found;
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetZdroj(), TLesniCelek::kStandard98);
    EXPECT_EQ(unit->GetSeznamOddeleni().size(), 30U);

    TMevraAction* check = TriggerAction("Kontroly", "Grafika a TAX");
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->icon().isNull());
    // The stand map built from the demo's map files, then compared with the unit's FST files: every stand group
    // of the one is on the other.
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "MainTool.ExecuteScript = \"Ryx\\\\Ulohy\\\\Porostni_Mapa.zarvo\"\n"
              "local soulad = lesnik.KontrolaGrafikyATaxu(lesnik.Cesta(lesnik.SlozkaFST))\n"
              "assert(soulad == 100, \"soulad \" .. tostring(soulad))\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* result = dynamic_cast<TEntity*>(data->FindElementName("Kontrola Ryx RUR"));
    ASSERT_NE(result, nullptr);
    auto* missing = dynamic_cast<TEntity*>(result->FindElementName("Chybí v Grafice"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->ElementsCount(), 0);
}

namespace {

/// The stand-line level of a project's data: "Porostni_linie" under "DATA".
TEntity* StandLines(TEntity* owner)
{
    auto* data = owner ? dynamic_cast<TEntity*>(owner->FindElementName("DATA")) : nullptr;
    return data ? dynamic_cast<TEntity*>(data->FindElementName("Porostni_linie")) : nullptr;
}

/// Whether some line of the level has a vertex at the point.
bool HasVertexAt(TEntity* level, double x, double y)
{
    for (int i = 0; level && i < level->ElementsCount(); ++i)
    {
        const TPolyElement* points = dynamic_cast<TPolyElement*>(level->Get(i));
        if (auto* object = dynamic_cast<TGeometryElement*>(level->Get(i)))
            points = dynamic_cast<TPolyElement*>(object->GetGeometry());
        for (int k = 0; points && k < points->GetCoordsCount(); ++k)
            if (std::abs(points->GetX(k) - x) < 1e-6 && std::abs(points->GetY(k) - y) < 1e-6)
                return true;
    }
    return false;
}

} // namespace

TEST_F(ShippedRoot, TheLineEditorsChangeTheMainAndAnAuxiliaryProjectAndBothKeepTheirLinesSaved)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TEntity* model = World->GetObjectModel();
    TriggerAction("Lesní mapa", "Porostní mapa");
    Trigger(ActionCaptioned(window->GetTasks()->Actions(), "Editace"));
    TEntity* mainLines = StandLines(model);
    ASSERT_NE(mainLines, nullptr);

    // An auxiliary project beside the main one, whose stand lines are one line east of the stand map.
    auto* projects = kernel::NewElement<TOwnerEntity>();
    projects->SetName("PomocneProjekty");
    model->AddElement(projects);
    auto* aux = kernel::NewElement<TMevraLHCProject>();
    aux->SetName("Pomocny");
    projects->AddElement(aux);
    auto* auxLines = kernel::NewElement<TRectEntity>();
    auxLines->SetName("Porostni_linie");
    aux->AddElement(auxLines);
    auto* mainExtent = dynamic_cast<TRectEntity*>(mainLines);
    ASSERT_NE(mainExtent, nullptr);
    const double east = mainExtent->GetMaxX() + 300;
    const double north = (mainExtent->GetMinY() + mainExtent->GetMaxY()) / 2;
    auto* auxLine = kernel::NewElement<TPolyLineElement>();
    for (const auto& [x, y] : {std::pair{east, north}, {east + 60, north + 10}, {east + 120, north}})
        auxLine->AddXY(x, y);
    auxLine->RecalculateRect();
    auxLines->AddAndUpdateRect(auxLine);

    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);

    // The node editor: a node of the main project picked up and dropped a few pixels away.
    Trigger(ActionCaptioned(window->GetTaskTools()->Actions(), "Editace uzlů"));
    auto* nodes = dynamic_cast<TNodeEditor*>(window->GetActiveTool());
    ASSERT_NE(nodes, nullptr);
    ASSERT_NE(nodes->GetNodeTree(), nullptr);
    TNode* node = app_tests::NodeWithBranches(*nodes->GetNodeTree(), 3);
    ASSERT_NE(node, nullptr);
    // The view on 200 m around the node.
    auto around = kernel::MakeElement<TRectEntity>();
    around->SetByDoubleRect({node->GetX() - 40, node->GetY() - 140, node->GetX() + 160, node->GetY() + 60});
    window->SetElementForProjection(around.get());
    Pump();
    const TPageProjection* projection = window->GetProjection();
    const QPoint from = PixelOfPoint(projection, node->GetX(), node->GetY());
    const QPoint to = from + QPoint(7, 5);
    tool->GetProject()->SetModified(false);
    QTest::mouseMove(form->GetImage(), from);
    Pump();
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, from);
    Pump();
    ASSERT_EQ(nodes->GetState(), gs_SecondPhase);
    QTest::mouseMove(form->GetImage(), to);
    Pump();
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, to);
    Pump();
    const TDoubleCoord moved = projection->GetModelPoint(to.x(), to.y());
    ASSERT_NEAR(node->GetX(), moved.X, 1e-6);
    EXPECT_TRUE(tool->GetProject()->GetModified());

    // The level-bound editor: the auxiliary project's line picked, a vertex dragged, the line put back.
    Trigger(ActionCaptioned(window->GetTaskTools()->Actions(), "Úprava linie"));
    auto* lines = dynamic_cast<TPolyLineEditorNoFrame*>(window->GetActiveTool());
    ASSERT_NE(lines, nullptr);
    window->SetElementForProjection(auxLine);
    Pump();
    projection = window->GetProjection();
    const QPoint middle = PixelOfPoint(projection, east + 30, north + 5);
    QTest::mouseMove(form->GetImage(), middle);
    Pump();
    ASSERT_EQ(lines->GetPointed(), auxLine) << "the auxiliary project's line is among the editor's lines";
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, middle);
    Pump();
    ASSERT_EQ(lines->GetState(), gs_Editing);
    EXPECT_EQ(lines->GetActualProjectName(), "Pomocny");
    EXPECT_FALSE(aux->GetModified());
    const QPoint vertex = PixelOfPoint(projection, east + 60, north + 10);
    const QPoint dropped = vertex + QPoint(0, 12);
    QTest::mouseMove(form->GetImage(), vertex);
    Pump();
    {
        using graphic_window_probes::SendMouse;
        QWidget* image = form->GetImage();
        SendMouse(image, QEvent::MouseButtonPress, vertex, Qt::LeftButton, Qt::LeftButton);
        Pump();
        SendMouse(image, QEvent::MouseMove, vertex + QPoint(0, 1), Qt::NoButton, Qt::LeftButton);
        SendMouse(image, QEvent::MouseMove, vertex + QPoint(0, 6), Qt::NoButton, Qt::LeftButton);
        SendMouse(image, QEvent::MouseMove, dropped, Qt::NoButton, Qt::LeftButton);
        Pump();
        SendMouse(image, QEvent::MouseButtonRelease, dropped, Qt::LeftButton, Qt::NoButton);
        Pump();
    }
    lines->Commit();
    Pump();
    const TDoubleCoord newVertex = projection->GetModelPoint(dropped.x(), dropped.y());
    const double pixelSize = std::abs(projection->GetModelPoint(0, 1).Y - projection->GetModelPoint(0, 0).Y);
    EXPECT_GE(auxLines->IndexOf(auxLine), 0) << "back in the auxiliary project's level";
    ASSERT_EQ(auxLine->GetCoordsCount(), 3);
    EXPECT_NEAR(auxLine->GetY(1), newVertex.Y, 1.5 * pixelSize) << "the vertex went where it was dropped";
    EXPECT_TRUE(aux->GetModified()) << "closing the auxiliary project would ask to save it";
    EXPECT_EQ(Failures(), std::vector<std::string>{});

    // Closing the main project asks to save it; saved and read again, both projects keep the moved geometry.
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    tool->CheckProjectForSave();
    Pump();
    const std::vector<std::string> texts = scene.notifier->Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Projekt " + tool->GetProject()->GetName() +
                                                        " změněn - přejete si ho uložit ?"),
              texts.end());
    EXPECT_FALSE(tool->GetProject()->GetModified());
    tool->LoadProjectData();
    Pump();
    EXPECT_NE(StandLines(model), mainLines) << "the data were read again";
    EXPECT_TRUE(HasVertexAt(StandLines(model), moved.X, moved.Y));

    const std::string auxFile = scene.root + "Projekty/Pomocny.mev";
    const double auxX = auxLine->GetX(1);
    const double auxY = auxLine->GetY(1);
    {
        auto saver = kernel::MakeElement<TSave>();
        saver->SetInput(aux);
        saver->SetFileName(auxFile);
        saver->DoIt();
    }
    auto loader = kernel::MakeElement<TLoad>();
    loader->SetFileName(auxFile);
    loader->DoIt();
    kernel::ElementPtr<TElement> reread(loader->GetOutput());
    ASSERT_NE(reread.get(), nullptr);
    auto* rereadProject = dynamic_cast<TMevraLHCProject*>(reread.get());
    ASSERT_NE(rereadProject, nullptr);
    EXPECT_TRUE(HasVertexAt(dynamic_cast<TEntity*>(rereadProject->FindElementName("Porostni_linie")),
                            auxX, auxY));
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

TEST_F(ShippedRoot, TheLabelsTaskLabelsEveryStandGroupAndARefreshKeepsAMovedLabel)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* stands = dynamic_cast<TEntity*>(data->FindElementName("Porosty"));
    ASSERT_NE(stands, nullptr);

    const QImage before = window->GetGraphicForm()->GetImage()->GetBitmap().GetImage().copy();

    // Popisy → Popisy porostů: every stand group gets a label that reads its designation, at its label point.
    TMevraAction* create = TriggerAction("Popisy", "Popisy porostů");
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    auto* layer = dynamic_cast<TGeometryAnnotationCollection*>(data->FindElementName("Popisy"));
    ASSERT_NE(layer, nullptr);
    ASSERT_GE(layer->ElementsCount(), stands->ElementsCount());
    for (int i = 0; i < layer->ElementsCount(); ++i)
    {
        auto* label = dynamic_cast<TGeometryTextAnnotation*>(layer->Get(i));
        ASSERT_NE(label, nullptr);
        auto* stand = dynamic_cast<TGeometryElement*>(label->GetAnnotatedElement());
        ASSERT_NE(stand, nullptr);
        EXPECT_EQ(label->GetText(), stand->GetName());
        EXPECT_FALSE(label->GetText().empty());
        // Centred on the stand group's label point (which the demo project keeps at a corner of each area).
        TGeometry* area = label->MainGeometry();
        EXPECT_NEAR(label->GetCenterX(), area->GetRefX(), label->GetWidth());
        EXPECT_NEAR(label->GetCenterY(), area->GetRefY(), label->GetHeight());
    }
    EXPECT_EQ(tool->GetText(), "Popisy porostů: " + std::to_string(layer->ElementsCount()) + " popisů");

    // The map window draws the labels: the pixels inside a label's box changed to the colour of its style.
    Pump();
    const QImage& after = window->GetGraphicForm()->GetImage()->GetBitmap().GetImage();
    ASSERT_EQ(after.size(), before.size());
    int lettered = 0;
    const auto* shown = static_cast<TGeometryTextAnnotation*>(layer->Get(layer->GetLastIndex()));
    const TPoint corner = window->GetProjection()->GetPagePoint(shown->GetMinX(), shown->GetMaxY());
    const TPoint far = window->GetProjection()->GetPagePoint(shown->GetMaxX(), shown->GetMinY());
    for (int y = std::max(0, corner.Y); y <= std::min(after.height() - 1, far.Y); ++y)
        for (int x = std::max(0, corner.X); x <= std::min(after.width() - 1, far.X); ++x)
            lettered +=
                after.pixel(x, y) != before.pixel(x, y) && device::FromQRgb(after.pixel(x, y)) == DejBarvicku(0);
    EXPECT_GT(lettered, 0) << "label " << shown->GetText() << " at pixels " << corner.X << "," << corner.Y << " - "
                           << far.X << "," << far.Y;

    // The forester moves a label off its stand; the refresh keeps it there and draws its leader line.
    auto* moved = dynamic_cast<TGeometryTextAnnotation*>(layer->Get(0));
    moved->Move(0, 2000);
    const double refY = moved->GetRefY();
    const int count = layer->ElementsCount();
    Trigger(create);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(layer->ElementsCount(), count);
    EXPECT_EQ(layer->Get(0), moved);
    EXPECT_DOUBLE_EQ(moved->GetRefY(), refY);
    EXPECT_NE(moved->FindElementClass<TAnnotationAbscissa>(), nullptr);

    // Popisy → Popisy do Dunelu: one Dunel text a label and the moved label's leader as a line; then Texty na
    // linie vectorises those texts.
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "assert(lesnik.PopisyDoDunelu() == " +
              std::to_string(count) +
              ")\n"
              "assert(lesnik.TextyNaLinie(lesnik.Data():FindElementByName(\"Texty popisů\")) > 0)\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    auto* leaders = dynamic_cast<TEntity*>(data->FindElementName("Linie popisů"));
    ASSERT_NE(leaders, nullptr);
    EXPECT_EQ(leaders->ElementsCount(), 1);
    auto* strokes = dynamic_cast<TEntity*>(data->FindElementName("Texty v liniích"));
    ASSERT_NE(strokes, nullptr);
    EXPECT_GE(strokes->ElementsCount(), count) << "a ring or more a label";
}

TEST_F(ShippedRoot, TheTextToolWritesANewDunelTextIntoTheTextLayerWhereTheMapIsClicked)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TMevraAction* texts = TriggerAction("Editace", "Texty");
    ASSERT_NE(texts, nullptr);
    EXPECT_FALSE(texts->icon().isNull());
    auto* editor = dynamic_cast<TSimpleTextEditor*>(window->GetActiveTool());
    ASSERT_NE(editor, nullptr) << "the text tool stays chosen in the map window";
    ASSERT_NE(editor->GetLevel(), nullptr) << "the project's text layer";
    ASSERT_NE(editor->GetDialog(), nullptr);

    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const QPoint pixel(form->GetImageWidth() / 2, form->GetImageHeight() / 2);
    const TDoubleCoord clicked = window->GetProjection()->GetModelPoint(pixel.x(), pixel.y());
    canceller.Stop();
    tool->GetProject()->SetModified(false);
    std::string offered;
    bool removable = true;
    testsupport::WhenModalOpens([&](QWidget* modal) {
        auto* edit = modal->findChild<QLineEdit*>("Edit");
        offered = edit->text().toStdString();
        removable = modal->findChild<QPushButton*>("b_Remove")->isEnabled();
        edit->setText(QString::fromUtf8("Porost 7b – smrk"));
        QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    });
    // The operator points at the place first: hovering tells the editor that no text is there.
    QTest::mouseMove(form->GetImage(), pixel);
    Pump();
    EXPECT_EQ(editor->GetInput(), nullptr);
    EXPECT_EQ(editor->GetCursorIndex(), TSimpleTextEditor::pc_NewText);
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
    Pump();
    EXPECT_EQ(offered, "Nový text");
    EXPECT_FALSE(removable) << "a new text cannot be deleted yet";
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* layer = dynamic_cast<TEntity*>(data->FindElementName("Texty"));
    ASSERT_EQ(layer, editor->GetLevel());
    ASSERT_EQ(layer->ElementsCount(), 1);
    auto* text = dynamic_cast<TDunelTextElement*>(layer->Get(0));
    ASSERT_NE(text, nullptr) << "a Dunel text";
    EXPECT_EQ(text->GetText(), "Porost 7b – smrk");
    EXPECT_NEAR(text->GetStartPoint()->GetX(), clicked.X, 1e-6);
    EXPECT_NEAR(text->GetStartPoint()->GetY(), clicked.Y, 1e-6);
    EXPECT_DOUBLE_EQ(text->GetDirection(), 0.0);
    EXPECT_GT(text->GetRect()->GetWidth(), 0.0) << "measured by the font, so it can be picked again";
    EXPECT_TRUE(tool->GetProject()->GetModified()) << "message 29 reached the main tool";
}

TEST_F(ShippedRoot, TheKindPairOverlapAndParcelChecksMarkTheirFaultsAndTheKindRepairMendsAKind)
{
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    const double x = -700000, y = -1100000;
    // Two Dunel lines: a road drawn as a road, and a road drawn in the colour and symbol of a brook.
    auto* lines = kernel::NewElement<TPolyLineCollection>();
    lines->SetName("Linie Dunelu");
    data->AddElement(lines);
    std::vector<TDunelLineElement*> drawn;
    for (auto [offset, colour, symbol] : {std::tuple{0.0, 4, 103}, std::tuple{50.0, 9, 105}})
    {
        auto* geometry = kernel::NewElement<TPolyLineElement>();
        geometry->AddXY(x, y + offset);
        geometry->AddXY(x + 100, y + offset);
        geometry->RecalculateRect();
        auto* line = kernel::NewElement<TDunelLineElement>();
        line->SetGeometry(geometry);
        line->SetDruh(3);
        line->SetBarva(colour);
        line->SetZnacka(symbol);
        lines->AddAndUpdateRect(line);
        drawn.push_back(line);
    }
    const std::string kinds = "local lesnik = require(\"Lesnik\")\n"
                              "lesnik.KontrolaDruhu(lesnik.Data():FindElementByName(\"Linie Dunelu\"))\n";

    // Without a kind catalogue (the root's taken away) the check says what it needs.
    World->GetObjectModel()->FreeElement(World->GetObjectModel()->FindElementClass(TDunelDruhy::StaticClass()));
    RunScript(kinds);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    ASSERT_EQ(scene.notifier->GetShown().size(), 1u);
    EXPECT_NE(scene.notifier->GetShown()[0].text.find("katalog druhů"), std::string::npos);
    scene.notifier->Clear();

    // Kontroly → Druhy Dunelu with the catalogue finds the brook-coloured road; Oprava druhů makes it a brook.
    auto* catalogue = kernel::NewElement<TDunelDruhy>();
    World->GetObjectModel()->AddElement(catalogue);
    for (auto [code, name, colour, symbol] : {std::tuple{3, "Cesta", 4, 103}, std::tuple{5, "Potok", 9, 105}})
    {
        auto* kind = kernel::NewElement<TDunelDruh>();
        kind->SetName(name);
        kind->SetKOD(code);
        kind->SetBarva(colour);
        kind->SetZnacka(symbol);
        catalogue->GetL()->AddElement(kind);
    }
    RunScript(kinds);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(tool->GetText(), "Kontrola druhů (Linie Dunelu): 1 chyba");
    RunScript("require(\"Lesnik\").OpravaDruhu()\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(tool->GetText(), "Oprava druhů (Linie Dunelu): zbývá 0 chyb");
    EXPECT_EQ(drawn[0]->GetDruh(), 3);
    EXPECT_EQ(drawn[1]->GetDruh(), 5);
    RunScript(kinds);
    EXPECT_EQ(tool->GetText(), "Kontrola druhů (Linie Dunelu): 0 chyb");

    // Kontroly → Páry spojek: an opening connector mark without its closing partner; marks of another kind are
    // not looked at.
    auto* marks = kernel::NewElement<TPointCollection>();
    marks->SetName("Spojky");
    data->AddElement(marks);
    for (auto [druh, presnost] : {std::pair{7, 10}, std::pair{8, 10}, std::pair{8, 11}})
    {
        auto* point = kernel::NewElement<TPointElement>();
        point->SetMinX(x + 10 * druh);
        point->SetMinY(y + presnost);
        auto* mark = kernel::NewElement<TDunelPointElement>();
        mark->SetGeometry(point);
        mark->SetDruh(druh);
        mark->SetPresnost(presnost);
        marks->AddAndUpdateRect(mark);
    }
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "lesnik.KontrolaParuSpojek(lesnik.Data():FindElementByName(\"Spojky\"), \"7\")\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(tool->GetText(), "Kontrola párů spojek (Spojky): 1 chyba");

    // Kontroly → Překryvy ploch: the second of two overlapping stands is marked once.
    auto* areas = kernel::NewElement<TGeometryElementCollection>();
    areas->SetName("Plochy");
    data->AddElement(areas);
    for (double left : {0.0, 50.0})
    {
        auto* area = kernel::NewElement<TAreaElement>();
        for (const auto& [px, py] : std::vector<std::pair<double, double>>{
                 {x + left, y}, {x + left, y + 100}, {x + left + 100, y + 100}, {x + left + 100, y}})
            area->AddXY(px, py);
        area->RecalculateRect();
        area->SetAbsRefX(x + left + 60);
        area->SetAbsRefY(y + 50);
        auto* stand = kernel::NewElement<TGeometryElement>();
        stand->SetName(left == 0 ? "1a" : "1b");
        stand->SetGeometry(area);
        areas->AddAndUpdateRect(stand);
    }
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "lesnik.KontrolaPrekryvuPloch(lesnik.Data():FindElementByName(\"Plochy\"))\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(tool->GetText(), "Kontrola překryvů ploch (Plochy): 1 chyba");

    // Kontroly → Parcely ve skupinách over the demo's parcels, each parcel in one group.
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "lesnik.KontrolaParcel(lesnik.Data():FindElementByName(\"Parcely\"))\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(tool->GetText(), "Kontrola parcel (Parcely): 0 chyb");
}

TEST_F(ShippedRoot, TheProcessingTaskMergesAreaLayersBuildsAreasAtPointsAndSaysWhatTheHatchingToolsLack)
{
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    const double x = -700000, y = -1100000;
    const auto square = [&](double left, double bottom) {
        auto* ring = kernel::NewElement<TPolyLineElement>();
        for (const auto& [px, py] : std::vector<std::pair<double, double>>{
                 {left, bottom}, {left, bottom + 100}, {left + 100, bottom + 100}, {left + 100, bottom}, {left, bottom}})
            ring->AddXY(x + px, y + py);
        ring->RecalculateRect();
        return ring;
    };
    // Two area layers of one square each, overlapping by half.
    for (auto [name, left] : {std::pair{"Porosty A", 0.0}, std::pair{"Porosty B", 50.0}})
    {
        auto* layer = kernel::NewElement<TGeometryElementCollection>();
        layer->SetName(name);
        data->AddElement(layer);
        auto* area = kernel::NewElement<TPolyLineAreaElement>();
        area->AddPolyLine(square(left, 0), true);
        area->RecalculateRect();
        auto* object = kernel::NewElement<TGeometryElement>();
        object->SetName(name);
        object->SetGeometry(area);
        layer->AddAndUpdateRect(object);
    }

    // Zpracování → Sloučení vrstev ploch: the part of A only, the overlap and the part of B only; a second run
    // leaves the first one's layer.
    const std::string merge = "local lesnik = require(\"Lesnik\")\n"
                              "local pocet = lesnik.SlouceniVrstevPloch(lesnik.Data():FindElementByName(\"Porosty A\"), "
                              "\"Porosty B\")\n";
    RunScript(merge + "assert(pocet == 3, tostring(pocet))\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(tool->GetText(), "Sloučení vrstev ploch (Porosty A, Porosty B): 3 ploch");
    RunScript(merge + "assert(pocet == nil)\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    scene.notifier->Clear();

    // Zpracování → Plochy z linií a bodů: of two squares side by side only the one holding a point becomes an
    // object, with the point as its label point.
    auto* lines = kernel::NewElement<TPolyLineCollection>();
    lines->SetName("Linie");
    data->AddElement(lines);
    for (double left : {200.0, 300.0})
    {
        auto* line = kernel::NewElement<TGeometryElement>();
        line->SetGeometry(square(left, 0));
        lines->AddAndUpdateRect(line);
    }
    auto* points = kernel::NewElement<TPointCollection>();
    points->SetName("Značky");
    data->AddElement(points);
    auto* point = kernel::NewElement<TPointElement>();
    point->SetMinX(x + 250);
    point->SetMinY(y + 40);
    auto* label = kernel::NewElement<TDunelPointElement>();
    label->SetGeometry(point);
    points->AddAndUpdateRect(label);
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "local pocet = lesnik.PlochyZLiniiABodu(lesnik.Data():FindElementByName(\"Linie\"), \"Značky\")\n"
              "assert(pocet == 1, tostring(pocet))\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    auto* built = dynamic_cast<TEntity*>(data->FindElementName("Plochy z bodů"));
    ASSERT_NE(built, nullptr);
    ASSERT_EQ(built->ElementsCount(), 1);
    auto* area = dynamic_cast<TAreaElement*>(dynamic_cast<TGeometryElement*>(built->Get(0))->GetGeometry());
    ASSERT_NE(area, nullptr);
    EXPECT_NEAR(std::abs(area->GetArea()), 10000, 1e-6);
    EXPECT_EQ(area->GetRefX(), x + 250);

    // The demo has no hatching layer: the hatching repair and the first-storey layer say so and change nothing.
    const int layers = data->ElementsCount();
    for (const char* call : {"OpravaSraf(nil, \"0.1\")", "Vrstva1Etaze()"})
    {
        SCOPED_TRACE(call);
        scene.notifier->Clear();
        RunScript(std::string("require(\"Lesnik\").") + call + "\n");
        EXPECT_EQ(Failures(), std::vector<std::string>{});
        ASSERT_EQ(scene.notifier->GetShown().size(), 1u);
        EXPECT_NE(scene.notifier->GetShown()[0].text.find("šraf"), std::string::npos);
    }
    EXPECT_EQ(data->ElementsCount(), layers);
}

TEST_F(ShippedRoot, TheCadastralTaskOpensTheSynchronisationsAndTheParcelDialogAndNamesTheMissingTypologyMap)
{
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    // Katastr → Synchronizace parcel and vlastníků, Lesní mapa → Synchronizace porostů: each opens its dialog on
    // the demo's models (cancelled here).
    for (const char* kind : {"parcely", "vlastnici", "porosty"})
    {
        SCOPED_TRACE(kind);
        canceller.titles.clear();
        RunScript(std::string("assert(require(\"Lesnik\").SynchronizaceTabulky(\"") + kind + "\"))\n");
        EXPECT_EQ(Failures(), std::vector<std::string>{});
        EXPECT_EQ(canceller.titles.size(), 1u);
    }

    // Katastr → Parcela: a click inside a demo parcel opens its dialog, a click beside the map none.
    auto* parcels = dynamic_cast<TEntity*>(data->FindElementName("Parcely"));
    ASSERT_NE(parcels, nullptr);
    ASSERT_GT(parcels->ElementsCount(), 0);
    auto* part = dynamic_cast<TGeometryElement*>(parcels->Get(0));
    ASSERT_NE(part, nullptr);
    const TRectangle* extent = part->GetGeometry()->GetRect();
    ASSERT_NE(extent, nullptr);
    canceller.titles.clear();
    RunScript("require(\"Lesnik\").DialogParcely(" + std::to_string((extent->GetMinX() + extent->GetMaxX()) / 2) + ", " +
              std::to_string((extent->GetMinY() + extent->GetMaxY()) / 2) + ")\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    ASSERT_EQ(canceller.titles.size(), 1u);
    EXPECT_EQ(canceller.titles[0].rfind("Parcela ", 0), 0u) << canceller.titles[0];
    canceller.titles.clear();
    RunScript("require(\"Lesnik\").DialogParcely(0, 0)\n");
    EXPECT_EQ(canceller.titles, std::vector<std::string>{});
    EXPECT_EQ(tool->GetText(), "Na tomto místě není žádná parcela.");

    // Katastr → Soupis typologie: the demo has no typology map, and nothing is written.
    scene.notifier->Clear();
    RunScript("assert(not require(\"Lesnik\").SoupisTypologie([[" + scene.root + "typ.xlsx]]))\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    ASSERT_EQ(scene.notifier->GetShown().size(), 1u);
    EXPECT_NE(scene.notifier->GetShown()[0].text.find("typologickou mapu"), std::string::npos);
    EXPECT_FALSE(fs::exists(scene.root + "typ.xlsx"));
}

TEST_F(ShippedRoot, TheBuiltStandMapComesIntoViewWithItsLinesOverItsAreas)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TriggerAction("Lesní mapa", "Porostní mapa");
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* lines = dynamic_cast<TRectEntity*>(data->FindElementName("Porostni_linie"));
    ASSERT_NE(lines, nullptr);
    ASSERT_GT(lines->ElementsCount(), 0);

    // The demo's stand map lies beside its parcels and stands: the whole view takes it in.
    const TDoubleRect view = window->GetProjection()->GetModelView();
    EXPECT_LE(view.MinX, lines->GetMinX());
    EXPECT_LE(view.MinY, lines->GetMinY());
    EXPECT_GE(view.MaxX, lines->GetMaxX());
    EXPECT_GE(view.MaxY, lines->GetMaxY());

    // Every layer of areas lies under the stand lines: inside the stand map the white fill is crossed by the
    // lines' dark pixels, each of the ten rows of stand groups at least once per column of pixels.
    const QImage& image = window->GetGraphicForm()->GetImage()->GetBitmap().GetImage();
    const TPoint low = window->GetProjection()->GetPagePoint(lines->GetMinX(), lines->GetMinY());
    const TPoint high = window->GetProjection()->GetPagePoint(lines->GetMaxX(), lines->GetMaxY());
    const int left = std::min(low.X, high.X) + 3, right = std::max(low.X, high.X) - 3;
    const int top = std::min(low.Y, high.Y) + 3, bottom = std::max(low.Y, high.Y) - 3;
    ASSERT_LT(left, right);
    ASSERT_LT(top, bottom);
    int crossedColumns = 0;
    for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x)
    {
        int dark = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
            dark += qGray(image.pixel(x, y)) < 64;
        crossedColumns += dark >= 8;
    }
    EXPECT_GT(crossedColumns, (right - left) / 2) << "the stand lines are drawn over the areas";
}

TEST_F(ShippedRoot, TheFellingAreaToolStoresTheStandGroupUnderAClickAsAFelling)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TriggerAction("Lesní mapa", "Porostní mapa");
    TMevraAction* fellings = TriggerAction("Editace", "Plochy těžeb");
    ASSERT_NE(fellings, nullptr);
    EXPECT_FALSE(fellings->icon().isNull());
    auto* editor = dynamic_cast<TEditorSRFPloch*>(window->GetActiveTool());
    ASSERT_NE(editor, nullptr) << "the felling-area tool stays chosen in the map window";
    ASSERT_NE(editor->GetDialog(), nullptr);
    TRectEntityQTree* frames = editor->GetTree("Frame QT");
    ASSERT_NE(frames, nullptr) << "the stand groups are the frames";
    EXPECT_NE(editor->GetTree("Target QT"), nullptr) << "the felling layer is made when missing";
    EXPECT_NE(editor->GetTree("SLU QT"), nullptr);
    EXPECT_NE(editor->GetTree("Construct QT"), nullptr);

    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* groups = dynamic_cast<TEntity*>(data->FindElementName("Porostni_skupiny"));
    ASSERT_NE(groups, nullptr);
    ASSERT_GT(groups->ElementsCount(), 0);
    auto* group = dynamic_cast<TGeometryElement*>(groups->Get(0));
    ASSERT_NE(group, nullptr);
    auto* area = dynamic_cast<TAreaElement*>(group->GetGeometry());
    if (auto* multi = dynamic_cast<TMultiAreaElement*>(group->GetGeometry()))
        area = multi->GetAreaElement(0);
    ASSERT_NE(area, nullptr);
    window->SetElementForProjection(group);
    Pump();
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const TPageProjection* projection = window->GetProjection();
    const QPoint inside = PixelOfPoint(projection, area->GetRefX(), area->GetRefY());
    QTest::mouseMove(form->GetImage(), inside);
    Pump();
    EXPECT_TRUE(editor->GetInFrame()) << "the cursor is inside a stand group";

    // A click offers the piece the stand group's border closes (no connector or drawn lines cross it yet); the
    // felling-area dialog's OK stores it as a felling in the layer Tezby.
    auto* fellingLayer = dynamic_cast<TEntity*>(data->FindElementName("Tezby"));
    ASSERT_NE(fellingLayer, nullptr);
    const int before = fellingLayer->ElementsCount();
    canceller.Stop();
    std::string caption;
    testsupport::WhenModalOpens([&caption](QWidget* modal) {
        caption = modal->windowTitle().toStdString();
        modal->findChild<QLineEdit*>("ed_Zpusob")->setText("2");
        modal->findChild<QLineEdit*>("ed_Nalehavost")->setText("1");
        QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    });
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, inside);
    Pump();
    EXPECT_EQ(caption, "Nová plocha");
    ASSERT_EQ(fellingLayer->ElementsCount(), before + 1);
    auto* felling = dynamic_cast<TGeometryElement*>(fellingLayer->Get(before));
    ASSERT_NE(felling, nullptr);
    auto* fellingArea = dynamic_cast<TAreaElement*>(felling->GetGeometry());
    ASSERT_NE(fellingArea, nullptr);
    EXPECT_NEAR(std::abs(fellingArea->GetArea()), std::abs(area->GetArea()), 1e-6 * std::abs(area->GetArea()));
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

TEST_F(ShippedRoot, TheLabelEditorDragsALabelOfTheStandLabelsAndItStaysAnchoredToItsStand)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    Trigger(ActionCaptioned(window->GetTasks()->Actions(), "Popisy"));
    Trigger(ActionCaptioned(window->GetTaskTools()->Actions(), "Popisy porostů"));
    auto* layer = dynamic_cast<TGeometryAnnotationCollection*>(data->FindElementName("Popisy"));
    ASSERT_NE(layer, nullptr);

    TMevraAction* labels = ActionCaptioned(window->GetTaskTools()->Actions(), "Úprava popisů");
    ASSERT_NE(labels, nullptr);
    EXPECT_FALSE(labels->icon().isNull());
    Trigger(labels);
    auto* editor = dynamic_cast<TGeometryTextAnnotationEditor*>(window->GetActiveTool());
    ASSERT_NE(editor, nullptr) << "the label editor stays chosen in the map window";
    ASSERT_EQ(editor->GetLevel(), layer) << "the layer made after start is found when the tool is chosen";
    ASSERT_NE(editor->GetDialog(), nullptr);

    // A label whose middle the window shows, away from the edges so that the drag stays inside.
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    TGeometryTextAnnotation* label = nullptr;
    QPoint from;
    for (int i = 0; i < layer->ElementsCount() && !label; ++i)
    {
        auto* candidate = static_cast<TGeometryTextAnnotation*>(layer->Get(i));
        const TPoint pixel = window->GetProjection()->GetPagePoint(candidate->GetCenterX(), candidate->GetCenterY());
        if (pixel.X > 20 && pixel.Y > 20 && pixel.X < form->GetImageWidth() - 60 &&
            pixel.Y < form->GetImageHeight() - 60)
        {
            label = candidate;
            from = QPoint(pixel.X, pixel.Y);
        }
    }
    ASSERT_NE(label, nullptr) << "no label in the view";
    TGeometry* stand = label->MainGeometry();
    ASSERT_NE(stand, nullptr);
    const double refX = label->GetRefX();
    const double refY = label->GetRefY();
    tool->GetProject()->SetModified(false);

    QWidget* image = form->GetImage();
    QTest::mouseMove(image, from);
    Pump();
    ASSERT_EQ(editor->GetInput(), label) << "pointing picks the label";
    const QPoint to = from + QPoint(40, 40);
    using graphic_window_probes::SendMouse;
    QTest::mousePress(image, Qt::LeftButton, Qt::NoModifier, from);
    SendMouse(image, QEvent::MouseMove, from + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseMove, from + QPoint(20, 20), Qt::NoButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    QTest::mouseRelease(image, Qt::LeftButton, Qt::NoModifier, to);
    for (int pass = 0; pass < 3; ++pass)
        Pump();

    const TDoubleCoord start = window->GetProjection()->GetModelPoint(from.x(), from.y());
    const TDoubleCoord end = window->GetProjection()->GetModelPoint(to.x(), to.y());
    EXPECT_NEAR(label->GetRefX(), refX + end.X - start.X, std::abs(end.X - start.X) / 10);
    EXPECT_NEAR(label->GetRefY(), refY + end.Y - start.Y, std::abs(end.Y - start.Y) / 10);
    EXPECT_GE(layer->IndexOf(label), 0);
    EXPECT_EQ(label->MainGeometry(), stand) << "still anchored to its stand";
    EXPECT_NE(label->FindElementClass<TAnnotationAbscissa>(), nullptr) << "a leader line back to the stand";
    EXPECT_TRUE(tool->GetProject()->GetModified()) << "message 29 reached the main tool";
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

namespace {

/// The places the error elements of the layer "Chyby" mark, by the name of their collection: an element's fault
/// position where it has one, else the middle of its geometry.
std::map<std::string, std::vector<TDoubleRect>> ErrorPlaces(TEntity* data)
{
    std::map<std::string, std::vector<TDoubleRect>> places;
    auto* layer = data ? dynamic_cast<TEntity*>(data->FindElementName("Chyby")) : nullptr;
    for (int c = 0; layer && c < layer->ElementsCount(); ++c)
    {
        auto* collection = dynamic_cast<TEntity*>(layer->Get(c));
        for (int i = 0; collection && i < collection->ElementsCount(); ++i)
        {
            auto* error = dynamic_cast<TErrorGeometryElement*>(collection->Get(i));
            if (!error)
                continue;
            TDoubleRect at{error->GetErrX(), error->GetErrY(), error->GetErrX(), error->GetErrY()};
            if (auto* geometry = dynamic_cast<TRectEntity*>(error->GetGeometry()))
                at = {geometry->GetMinX(), geometry->GetMinY(), geometry->GetMaxX(), geometry->GetMaxY()};
            places[collection->GetName()].push_back(at);
        }
    }
    return places;
}

} // namespace

TEST_F(ShippedRoot, TheChecksFindEachFaultPlantedInTheDemosStandMapAtItsPlaceAndNothingElse)
{
    using demodata::MapPlace;
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "MainTool.ExecuteScript = \"Ryx\\\\Ulohy\\\\Porostni_Mapa.zarvo\"\n"
              "assert(lesnik.LesniModel(), \"porostní mapa nevznikla\")\n");
    ASSERT_EQ(Failures(), std::vector<std::string>{});
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* groups = dynamic_cast<TEntity*>(data->FindElementName("Porostni_skupiny"));
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->ElementsCount(), 300) << "no planted fault costs a stand group";

    // The checks of the task Kontroly with the values their dialogs offer, over the stand lines and areas.
    const std::string layers = "local lesnik = require(\"Lesnik\")\n"
                               "local linie = lesnik.Data():FindElementByName(\"Porostni_linie\")\n"
                               "local plochy = lesnik.Data():FindElementByName(\"Porostni_skupiny\")\n";
    for (const char* run : {"lesnik.KontrolaLiniiPloch(plochy, linie)", "lesnik.KontrolaPrekryvu(linie, \"0,01\")",
                            "lesnik.KontrolaPriblizeni(linie, \"0,5\")", "lesnik.KontrolaUhluVUzlech(linie, \"5\")",
                            "lesnik.KontrolaDelek(linie, \"0,5\")", "lesnik.KontrolaBoduPloch(plochy)"})
    {
        SCOPED_TRACE(run);
        RunScript(layers + run + "\n");
        EXPECT_EQ(Failures(), std::vector<std::string>{});
        scene.notifier->Clear();
    }
    const auto middle = [](MapPlace a, MapPlace b) { return MapPlace{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    struct Expected
    {
        const char* collection; // the check's error collection (the button of Kontroly in brackets)
        MapPlace place;
    };
    const Expected expected[] = {
        {"Linie mimo plochy" /* Linie a plochy */, middle(demodata::kDanglingLineStart, demodata::kDanglingLineEnd)},
        {"Kontrola překryvů linií" /* Překryvy */, middle(demodata::kOverlapStart, demodata::kOverlapEnd)},
        {"Chybějící plochy" /* Linie a plochy */, {demodata::kSliverBend.x, demodata::kSliverBend.y - 0.1}},
        {"Přiblížení linií" /* Přiblížení linií */, demodata::kSliverBend},
        {"Úhly v uzlech" /* Úhly v uzlech */, demodata::kSliverStart},
        {"Chybějící plochy" /* Linie a plochy */, demodata::kMisplacedLabelArea},
        {"Přiblížení linií" /* Přiblížení linií */, demodata::kStripBend},
    };
    const std::map<std::string, std::vector<TDoubleRect>> found = ErrorPlaces(data);
    // An error element marks a fault where its extent, widened by a metre, holds the fault's place.
    const auto marks = [](const TDoubleRect& at, MapPlace place) {
        return place.x >= at.MinX - 1 && place.x <= at.MaxX + 1 && place.y >= at.MinY - 1 && place.y <= at.MaxY + 1;
    };
    for (const Expected& fault : expected)
    {
        SCOPED_TRACE(std::string(fault.collection) + " at " + std::to_string(fault.place.x) + ", " +
                     std::to_string(fault.place.y));
        const auto places = found.find(fault.collection);
        ASSERT_NE(places, found.end());
        EXPECT_TRUE(std::any_of(places->second.begin(), places->second.end(),
                                [&](const TDoubleRect& at) { return marks(at, fault.place); }));
    }
    // Elsewhere the map is clean: every error element marks one of the planted faults.
    for (const auto& [collection, places] : found)
        for (const TDoubleRect& at : places)
            EXPECT_TRUE(std::any_of(std::begin(expected), std::end(expected),
                                    [&](const Expected& fault) { return marks(at, fault.place); }))
                << collection << " at " << at.MinX << ", " << at.MinY << " - " << at.MaxX << ", " << at.MaxY;
}

TEST_F(ShippedRoot, TheLabelsFromTextsActionTurnsAnOldDunelTextOnAStandGroupIntoItsLabel)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* stands = dynamic_cast<TEntity*>(data->FindElementName("Porosty"));
    ASSERT_NE(stands, nullptr);
    Trigger(ActionCaptioned(window->GetTasks()->Actions(), "Popisy"));
    TMevraAction* fromTexts = ActionCaptioned(window->GetTaskTools()->Actions(), "Popisy z textů");
    ASSERT_NE(fromTexts, nullptr);
    EXPECT_FALSE(fromTexts->icon().isNull());

    // The demo project carries no Dunel texts: the action says so and makes no layer.
    fromTexts->trigger();
    Pump();
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    ASSERT_EQ(scene.notifier->GetShown().size(), 1u);
    EXPECT_NE(scene.notifier->GetShown()[0].text.find("žádné texty Dunelu"), std::string::npos);
    EXPECT_EQ(data->FindElementName("Popisy z textů"), nullptr);
    scene.notifier->Clear();

    // An old map's text lies on a stand group and names it; another names no stand.
    TGeometryElement* stand = nullptr;
    double x = 0, y = 0;
    for (int i = 0; i < stands->ElementsCount() && !stand; ++i)
        if (auto* candidate = dynamic_cast<TGeometryElement*>(stands->Get(i));
            candidate && candidate->GetGeometry() && !candidate->GetName().empty())
        {
            x = candidate->GetGeometry()->GetCenterX();
            y = candidate->GetGeometry()->GetCenterY();
            if (candidate->GetSimpleGeometryByXY(x, y, 0))
                stand = candidate;
        }
    ASSERT_NE(stand, nullptr) << "a stand group whose centre lies on it";
    RunScript("require(\"Lesnik\").VrstvaTextu()\n");
    auto* texts = dynamic_cast<TRectEntity*>(data->FindElementName("Texty"));
    ASSERT_NE(texts, nullptr);
    for (auto [value, dx] : {std::tuple{stand->GetName(), 0.0}, std::tuple{std::string("nic"), 100000.0}})
    {
        auto* text = kernel::NewElement<TDunelTextElement>();
        text->SetGeometry(kernel::NewElement<TTextElement>());
        text->SetText(value);
        text->SetDruh(1);
        text->SetHeight(2);
        text->SetStartPoint(kernel::NewElement<T2DCoordinate>(x + dx - 2, y - 1));
        texts->AddElement(text);
    }

    Trigger(fromTexts);
    auto* layer = dynamic_cast<TGeometryAnnotationCollection*>(data->FindElementName("Popisy z textů"));
    ASSERT_NE(layer, nullptr);
    EXPECT_GE(layer->ElementsCount(), stands->ElementsCount()) << "stand groups no text names get hidden labels";
    std::vector<TGeometryTextAnnotation*> shown;
    for (int i = 0; i < layer->ElementsCount(); ++i)
        if (auto* label = dynamic_cast<TGeometryTextAnnotation*>(layer->Get(i)); label && label->GetVisible())
            shown.push_back(label);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->GetAnnotatedElement(), stand);
    EXPECT_EQ(shown[0]->GetText(), stand->GetName());
    EXPECT_NEAR(shown[0]->GetRefX(), x - 2, 1e-6) << "the label starts where the text did";
    EXPECT_EQ(tool->GetText(), "Popisy z textů: 1 popisů z textů, 1 textů a 0 linií nepoužito");
}

TEST_F(ShippedRoot, TheBuiltStandMapJoinsTheCurrentThematicMapWithItsLabelsOnTop)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    auto* maps = dynamic_cast<TThematicMaps*>(World->GetObjectModel()->FindElementName("MAPS"));
    ASSERT_NE(maps, nullptr);
    TThematicMap* map = maps->GetActualMap();
    ASSERT_NE(map, nullptr);
    // Labels made before the stand map stay over what the stand map brings.
    Trigger(ActionCaptioned(window->GetTasks()->Actions(), "Popisy"));
    Trigger(ActionCaptioned(window->GetTaskTools()->Actions(), "Popisy porostů"));
    Trigger(ActionCaptioned(window->GetTasks()->Actions(), "Lesní mapa"));
    Trigger(ActionCaptioned(window->GetTaskTools()->Actions(), "Porostní mapa"));
    // A second build is refused and adds no layer twice.
    Trigger(ActionCaptioned(window->GetTaskTools()->Actions(), "Porostní mapa"));

    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < map->ElementsCount(); ++i)
    {
        auto* layer = dynamic_cast<TThematicLayer*>(map->Get(i));
        ASSERT_NE(layer, nullptr);
        names.push_back(layer->GetLayerName());
        SCOPED_TRACE(names.back());
        // Each layer of the map draws its layer of the data.
        ASSERT_EQ(layer->ElementsCount(), 1);
        EXPECT_EQ(layer->Get(0), data->FindElementName(names.back()));
    }
    // The layers the project had keep their places; the stand map's follow, in the order they are drawn.
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "Porosty");
    const auto first = std::find(names.begin(), names.end(), "Porostni_skupiny");
    const std::vector<std::string> added(first, names.end());
    std::vector<std::string> expected{"Porostni_skupiny"};
    for (const char* unit : {"Porosty", "Dilce", "Oddeleni", "LS"})
        if (auto* areas = dynamic_cast<TEntity*>(data->FindElementName(std::string("Plochy_") + unit));
            areas && areas->ElementsCount() > 0)
            expected.push_back(std::string("Plochy_") + unit);
    expected.push_back("Porostni_linie");
    for (const char* unit : {"Porosty", "Dilce", "Oddeleni", "LS"})
        if (auto* borders = dynamic_cast<TEntity*>(data->FindElementName(std::string("Hranice_") + unit));
            borders && borders->ElementsCount() > 0)
            expected.push_back(std::string("Hranice_") + unit);
    expected.push_back("Popisy");
    EXPECT_EQ(added, expected);
    EXPECT_GE(expected.size(), 5u) << "the units' outlines are drawn too";
}

TEST_F(ShippedRoot, TheElementKillerDeletesTheStandLineUnderAClickForGood)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    Trigger(ActionCaptioned(window->GetTasks()->Actions(), "Lesní mapa"));
    Trigger(ActionCaptioned(window->GetTaskTools()->Actions(), "Porostní mapa"));
    Trigger(ActionCaptioned(window->GetTasks()->Actions(), "Editace"));
    const std::vector<TMevraAction*> actions = window->GetTaskTools()->Actions();
    ASSERT_FALSE(actions.empty());
    TMevraAction* killer = ActionCaptioned(actions, "Mazání prvků");
    ASSERT_NE(killer, nullptr);
    EXPECT_FALSE(killer->icon().isNull());
    EXPECT_FALSE(killer->GetHint().empty());
    Trigger(killer);
    auto* editor = dynamic_cast<TSelectElementKiller*>(window->GetActiveTool());
    ASSERT_NE(editor, nullptr) << "the killer stays chosen in the map window";
    auto* selector = dynamic_cast<TPolyLineSelector*>(editor->GetSelectTool());
    ASSERT_NE(selector, nullptr) << "lines are picked through a frame";
    ASSERT_NE(dynamic_cast<TLevelFrameSelector*>(selector->GetFrameSelector()), nullptr);
    EXPECT_EQ(CursorsWithoutPicture(*window), std::vector<std::string>{});

    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* lines = dynamic_cast<TEntity*>(data->FindElementName("Porostni_linie"));
    ASSERT_NE(lines, nullptr);
    const auto objectsWithLine = [lines] {
        int count = 0;
        for (int i = 0; i < lines->ElementsCount(); ++i)
            if (auto* other = dynamic_cast<TGeometryElement*>(lines->Get(i)); other && other->GetGeometry())
                ++count;
        return count;
    };
    const int before = objectsWithLine();
    ASSERT_GT(before, 0);
    // The stand lines are map objects; the killer picks and deletes the line itself, their geometry.
    auto* object = dynamic_cast<TGeometryElement*>(lines->Get(0));
    ASSERT_NE(object, nullptr);
    auto* line = dynamic_cast<TPolyLineElement*>(object->GetGeometry());
    ASSERT_NE(line, nullptr);
    ASSERT_GE(line->GetCoordsCount(), 2);
    const double x = (line->GetX(0) + line->GetX(1)) / 2, y = (line->GetY(0) + line->GetY(1)) / 2;
    auto around = kernel::MakeElement<TRectEntity>();
    around->SetByDoubleRect({x - 100, y - 100, x + 100, y + 100});
    window->SetElementForProjection(around.get());
    Pump();
    const TPageProjection* projection = window->GetProjection();
    const QPoint on = PixelOfPoint(projection, x, y);

    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    kernel::Ref<TPolyLineElement> watch(line);
    QTest::mouseMove(form->GetImage(), on);
    Pump();
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, on);
    Pump();
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(object->GetGeometry(), nullptr) << "the clicked line left its map object";
    int withLine = 0;
    for (int i = 0; i < lines->ElementsCount(); ++i)
        if (auto* other = dynamic_cast<TGeometryElement*>(lines->Get(i)); other && other->GetGeometry())
        {
            EXPECT_NE(other->GetGeometry(), watch.Get());
            ++withLine;
        }
    EXPECT_EQ(withLine, before - 1) << "one line went, the others stay";
    EXPECT_EQ(window->GetActiveTool(), editor) << "the killer waits for the next click";
}

TEST_F(ShippedRoot, TheShapeToolClosesADrawnShapeAndStoresItInTheDrawingLayer)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    Trigger(ActionCaptioned(window->GetTasks()->Actions(), "Editace"));
    TMevraAction* shapes = ActionCaptioned(window->GetTaskTools()->Actions(), "Kreslení tvaru");
    ASSERT_NE(shapes, nullptr);
    EXPECT_FALSE(shapes->icon().isNull());
    Trigger(shapes);
    auto* editor = dynamic_cast<TShapeEditor*>(window->GetActiveTool());
    ASSERT_NE(editor, nullptr) << "the shape editor stays chosen in the map window";
    ASSERT_NE(editor->GetDialog(), nullptr);
    ASSERT_NE(editor->GetStoreTool(), nullptr);

    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const int w = form->GetImageWidth();
    const int h = form->GetImageHeight();
    const QPoint pixels[] = {{w / 4, h / 4}, {w / 2, h / 4}, {w / 2, h / 2}};
    for (const QPoint& pixel : pixels)
    {
        QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
        Pump();
    }
    ASSERT_NE(editor->GetPointList(), nullptr);
    ASSERT_EQ(editor->GetPointList()->GetCoordsCount(), 3);

    // A right click: the dialog closes the shape; another: the dialog ends it into the layer Kresba.
    canceller.Stop();
    std::vector<std::string> captions;
    for (const char* button : {"b_Close", "b_OK"})
    {
        testsupport::WhenModalOpens([&captions, button](QWidget* modal) {
            captions.push_back(modal->windowTitle().toStdString());
            QTest::mouseClick(modal->findChild<QPushButton*>(button), Qt::LeftButton);
        });
        QTest::mouseClick(form->GetImage(), Qt::RightButton, Qt::NoModifier, pixels[2]);
        Pump();
    }
    EXPECT_EQ(captions.size(), 2u);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* layer = dynamic_cast<TEntity*>(data->FindElementName("Kresba"));
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->ElementsCount(), 1);
    auto* shape = dynamic_cast<TGeometryElement*>(layer->Get(0));
    ASSERT_NE(shape, nullptr);
    auto* ring = dynamic_cast<TPolyElement*>(shape->GetGeometry());
    ASSERT_NE(ring, nullptr);
    ASSERT_EQ(ring->GetCoordsCount(), 4) << "the shape is closed on its first vertex";
    EXPECT_EQ(ring->GetX(3), ring->GetX(0));
    EXPECT_EQ(ring->GetY(3), ring->GetY(0));
    EXPECT_GT(std::abs(ring->GetArea()), 0.0);
}

TEST_F(ShippedRoot, TheUnitFinderOpensFromTheStandMapTaskWithTheUnitsOfTheMap)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    Trigger(ActionCaptioned(window->GetTasks()->Actions(), "Lesní mapa"));
    Trigger(ActionCaptioned(window->GetTaskTools()->Actions(), "Porostní mapa"));
    const std::vector<TMevraAction*> actions = window->GetTaskTools()->Actions();
    ASSERT_FALSE(actions.empty());
    TMevraAction* find = ActionCaptioned(actions, "Hledat jednotku");
    ASSERT_EQ(actions.back(), find) << "the finder is the task's last action";
    EXPECT_FALSE(find->icon().isNull());
    EXPECT_FALSE(find->GetHint().empty());
    Trigger(find);

    auto* views = dynamic_cast<TTechnology*>(window->GetToolByName("POHLEDY"));
    ASSERT_NE(views, nullptr);
    auto* finder = dynamic_cast<TLHCFinderFrame*>(views->GetToolByName("HLEDAT"));
    ASSERT_NE(finder, nullptr) << "the finder sits on the window's bar of views";
    ASSERT_TRUE(finder->GetActive());
    TLHCFinder_Form* form = finder->FinderForm();
    ASSERT_NE(form, nullptr);
    QComboBox* units = form->Box("ed_LHC");
    ASSERT_NE(units, nullptr);
    EXPECT_GE(units->count(), 1) << "the stand map's forest unit is offered";
    finder->SetActive(false);
    Pump();
    EXPECT_FALSE(finder->GetActive());
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

TEST_F(ShippedRoot, TheConnectorMarkToolsMakeAStandBorderAMarkAndPlaceAHalfMarkPair)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    Trigger(ActionCaptioned(window->GetTasks()->Actions(), "Lesní mapa"));
    Trigger(ActionCaptioned(window->GetTaskTools()->Actions(), "Porostní mapa"));
    Trigger(ActionCaptioned(window->GetTasks()->Actions(), "Editace"));
    TMevraAction* marksAction = ActionCaptioned(window->GetTaskTools()->Actions(), "Spojky");
    ASSERT_NE(marksAction, nullptr);
    EXPECT_FALSE(marksAction->icon().isNull());
    Trigger(marksAction);
    auto* marks = dynamic_cast<TSluckovani*>(window->GetActiveTool());
    ASSERT_NE(marks, nullptr) << "the connector-mark tool stays chosen in the map window";
    ASSERT_NE(dynamic_cast<TSluckovaniDialog*>(marks->GetDialog()), nullptr);
    ASSERT_NE(marks->GetDetTree(), nullptr) << "the stand borders of LIN_DET";
    ASSERT_NE(marks->GetSluTree(), nullptr);
    EXPECT_NE(marks->GetSymbols(), nullptr) << "the shipped point symbols";

    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* det = dynamic_cast<TEntity*>(data->FindElementName("LIN_DET"));
    auto* slu = dynamic_cast<TEntity*>(data->FindElementName("SLU"));
    ASSERT_NE(det, nullptr);
    ASSERT_NE(slu, nullptr);
    // The stand border with the longest first segment, so that points on it lie apart on the screen.
    TDunelLineElement* border = nullptr;
    double longest = 0.0;
    for (int i = 0; i < det->ElementsCount(); ++i)
        if (auto* line = dynamic_cast<TDunelLineElement*>(det->Get(i)))
            if (auto* points = dynamic_cast<TPolyElement*>(line->GetGeometry()); points && points->GetCoordsCount() >= 2)
                if (const double length = std::hypot(points->GetX(1) - points->GetX(0), points->GetY(1) - points->GetY(0));
                    length > longest)
                {
                    longest = length;
                    border = line;
                }
    ASSERT_NE(border, nullptr);
    ASSERT_GT(longest, 8.0);
    auto* points = dynamic_cast<TPolyElement*>(border->GetGeometry());
    const auto along = [points](double t) {
        return TDoubleCoord{points->GetX(0) + t * (points->GetX(1) - points->GetX(0)),
                            points->GetY(0) + t * (points->GetY(1) - points->GetY(0))};
    };
    window->SetElementForProjection(border);
    Pump();
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const TPageProjection* projection = window->GetProjection();
    const auto pixelOf = [projection](const TDoubleCoord& p) { return PixelOfPoint(projection, p.X, p.Y); };

    // The stand border under a click becomes a connector mark of SLU with the mark symbol shown.
    const QPoint middle = pixelOf(along(0.5));
    QTest::mouseMove(form->GetImage(), middle);
    Pump();
    EXPECT_EQ(marks->GetCursorIndex(), 1) << "the border may become a mark";
    canceller.Stop();
    testsupport::WhenModalOpens([](QWidget* modal) {
        modal->findChild<QCheckBox*>("cb_Slucka")->click();
        QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    });
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, middle);
    Pump();
    ASSERT_GE(slu->IndexOf(border), 0);
    EXPECT_LT(det->IndexOf(border), 0);
    EXPECT_EQ(border->GetSymbol(), 1030);
    // And back: the next click, without a move, turns the mark into a stand border again.
    ASSERT_EQ(marks->GetCursorIndex(), 2) << "the mark under the cursor would go back";
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, middle);
    Pump();
    EXPECT_GE(det->IndexOf(border), 0);
    EXPECT_EQ(border->GetSymbol(), 0);

    // The half-marks: the first on the border at a quarter, the second at three quarters of its first segment.
    TMevraAction* halvesAction = ActionCaptioned(window->GetTaskTools()->Actions(), "Půlspojky");
    ASSERT_NE(halvesAction, nullptr);
    EXPECT_FALSE(halvesAction->icon().isNull());
    Trigger(halvesAction);
    auto* halves = dynamic_cast<TPulslucky*>(window->GetActiveTool());
    ASSERT_NE(halves, nullptr) << "the half-mark tool stays chosen in the map window";
    const int before = slu->ElementsCount();
    const QPoint quarter = pixelOf(along(0.25));
    const QPoint threeQuarters = pixelOf(along(0.75));
    QTest::mouseMove(form->GetImage(), quarter);
    Pump();
    EXPECT_EQ(halves->GetCursorIndex(), 3) << "a new pair starts on the border";
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, quarter);
    Pump();
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, quarter);
    Pump();
    QTest::mouseMove(form->GetImage(), threeQuarters);
    Pump();
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, threeQuarters);
    Pump();
    ASSERT_EQ(slu->ElementsCount(), before + 2);
    auto* first = dynamic_cast<TDunelPointElement*>(slu->Get(before));
    auto* second = dynamic_cast<TDunelPointElement*>(slu->Get(before + 1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetPresnost(), 10);
    EXPECT_EQ(second->GetPresnost(), 11);
    EXPECT_EQ(first->GetZnacka(), 1030);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

/// The least size a window lets itself be made: what its layout needs, or more where it is held at a minimum.
QSize LeastSize(const QWidget& window)
{
    return window.minimumSizeHint().expandedTo(window.minimumSize());
}

TEST_F(ShippedRoot, DraggingALabelRedrawsOnlyAroundItAndTheStandMapElsewhereStaysDrawn)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    Trigger(ActionCaptioned(window->GetTasks()->Actions(), "Popisy"));
    Trigger(ActionCaptioned(window->GetTaskTools()->Actions(), "Popisy porostů"));
    auto* layer = dynamic_cast<TGeometryAnnotationCollection*>(data->FindElementName("Popisy"));
    ASSERT_NE(layer, nullptr);
    Trigger(ActionCaptioned(window->GetTaskTools()->Actions(), "Úprava popisů"));
    auto* editor = dynamic_cast<TGeometryTextAnnotationEditor*>(window->GetActiveTool());
    ASSERT_NE(editor, nullptr);

    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    // The window's resize after it was shown settles first (on a slow run it would settle between the two
    // pictures and centre the view on the window's new size): the user drags on a window that has its size.
    form->SetSizeMoveSettleTime(0);
    ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return !form->GetInSizeMove(); }));
    Pump();
    QPoint from;
    for (int i = 0; i < layer->ElementsCount() && from.isNull(); ++i)
    {
        auto* candidate = static_cast<TGeometryTextAnnotation*>(layer->Get(i));
        const TPoint pixel = window->GetProjection()->GetPagePoint(candidate->GetCenterX(), candidate->GetCenterY());
        if (pixel.X > 20 && pixel.Y > 20 && pixel.X < form->GetImageWidth() - 60 &&
            pixel.Y < form->GetImageHeight() - 60)
            from = QPoint(pixel.X, pixel.Y);
    }
    ASSERT_FALSE(from.isNull()) << "no label in the view";
    const QPoint to = from + QPoint(40, 40);
    for (int pass = 0; pass < 3; ++pass)
        Pump();

    // The stand map far from the label: every pixel more than 150 px from where the drag starts and ends.
    auto farFromTheEdit = [&](const QPoint& pixel) {
        return (pixel - from).manhattanLength() > 150 && (pixel - to).manhattanLength() > 150;
    };
    const QImage before = form->GetImage()->GetBitmap().GetImage().copy();
    std::set<QRgb> farColours;
    for (int y = 0; y < before.height(); y += 3)
        for (int x = 0; x < before.width(); x += 3)
            if (farFromTheEdit(QPoint(x, y)))
                farColours.insert(before.pixel(x, y));
    ASSERT_GE(farColours.size(), 2u) << "the stand map is drawn away from the label";

    QWidget* image = form->GetImage();
    QTest::mouseMove(image, from);
    Pump();
    using graphic_window_probes::SendMouse;
    QTest::mousePress(image, Qt::LeftButton, Qt::NoModifier, from);
    SendMouse(image, QEvent::MouseMove, from + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseMove, from + QPoint(20, 20), Qt::NoButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    QTest::mouseRelease(image, Qt::LeftButton, Qt::NoModifier, to);
    for (int pass = 0; pass < 3; ++pass)
        Pump();

    const QImage after = form->GetImage()->GetBitmap().GetImage();
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    int probed = 0;
    for (int y = 0; y < before.height(); y += 3)
        for (int x = 0; x < before.width(); x += 3)
            if (farFromTheEdit(QPoint(x, y)))
            {
                ++probed;
                changed += after.pixel(x, y) != before.pixel(x, y);
            }
    EXPECT_EQ(changed, 0) << "of " << probed << " pixels of the stand map away from the dragged label";
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

TEST_F(ShippedRoot, TheMainWindowAndTheMapWindowFitASmallScreenInEveryTask)
{
    constexpr int kScreenWidth = 1024;
    constexpr int kScreenHeight = 768;
    TMainForm* main = tool->GetMainForm();
    TGraphicForm* window = Window();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(window, nullptr);
    TGraphic_Form* map = window->GetGraphicForm();
    ASSERT_NE(map, nullptr);
    main->show();
    for (const char* monitor : {"CoordMonitor_Frame", "ScaleMonitor_Frame"})
        EXPECT_NE(map->GetStatusBarControl()->findChild<QWidget*>(QString::fromLatin1(monitor)), nullptr)
            << monitor << " sits in the map's status bar, where it takes its room";

    const std::string longText(400, 'W');
    for (TMevraAction* task : window->GetTasks()->Actions())
    {
        SCOPED_TRACE(task->text().toStdString());
        Trigger(task);
        // Texts far longer than a panel, in the map's three panels, are cut, not let to widen the window; what a
        // script reads back is the whole text.
        window->SetText(longText);
        window->SetText1(longText);
        window->SetText2(longText);
        QApplication::processEvents();
        EXPECT_EQ(window->GetText2(), longText);
        for (QWidget* form : {static_cast<QWidget*>(main), static_cast<QWidget*>(map)})
        {
            SCOPED_TRACE(form->objectName().toStdString());
            EXPECT_LE(LeastSize(*form).width(), kScreenWidth);
            EXPECT_LE(LeastSize(*form).height(), kScreenHeight);
        }
        // The task bars float beside the docked map as windows of their own: they too stay on the screen.
        for (TExtendedToolGroup* group : {window->GetTasks(), window->GetTaskTools()})
            if (QWidget* bar = group->GetToolBar(); bar && bar->isWindow())
                EXPECT_LE(bar->frameGeometry().right(), kScreenWidth) << bar->objectName().toStdString();
    }

    main->resize(kScreenWidth, kScreenHeight);
    if (map->isWindow())
        map->resize(kScreenWidth, kScreenHeight);
    Pump();
    QApplication::processEvents();
    EXPECT_EQ(main->width(), kScreenWidth);
    const QWidget* image = map->GetImage();
    EXPECT_GE(image->width(), kScreenWidth / 2) << "the map keeps most of the window's width";
    EXPECT_GE(image->height(), kScreenHeight / 3) << "the map keeps a good part of the window's height";
}

namespace {

/// The dialog of a processing action: the layer chosen in its list, its edits filled in order, and OK.
std::function<void(QWidget*)> AnswerLayerDialog(std::string layer, std::vector<std::string> texts = {})
{
    return [layer, texts](QWidget* modal) {
        auto* layers = modal->findChild<QComboBox*>();
        ASSERT_NE(layers, nullptr) << modal->windowTitle().toStdString();
        layers->setCurrentText(QString::fromStdString(layer));
        std::size_t next = 0;
        for (QLineEdit* edit : modal->findChildren<QLineEdit*>())
            if (edit->parent() != layers && next < texts.size())
                edit->setText(QString::fromStdString(texts[next++]));
        QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    };
}

/// The children of an entity, in order.
std::vector<TElement*> ChildrenOf(const TEntity& entity)
{
    std::vector<TElement*> children;
    for (int i = 0; i < entity.ElementsCount(); ++i)
        children.push_back(entity.Get(i));
    return children;
}

} // namespace

TEST_F(ShippedRoot, TheSpatialFiltersChooseTheParcelsInTheStandsAndUnderAClickedRectangle)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* parcels = dynamic_cast<TEntity*>(data->FindElementName("Parcely"));
    auto* stands = dynamic_cast<TEntity*>(data->FindElementName("Porosty"));
    ASSERT_TRUE(parcels && stands);
    canceller.Stop();

    // Zpracování → Filtr podle ploch, by label points: the parcel parts whose label point lies in a stand, and
    // they stay in their layer.
    const int parcelCount = parcels->ElementsCount();
    testsupport::WhenModalOpens(AnswerLayerDialog("Parcely", {"Porosty", "ano"}));
    TMevraAction* byAreas = TriggerAction("Zpracování", "Filtr podle ploch");
    ASSERT_NE(byAreas, nullptr);
    EXPECT_FALSE(byAreas->icon().isNull());
    auto* selection = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("Vyber"));
    ASSERT_NE(selection, nullptr);
    std::vector<TElement*> inStands;
    for (TElement* element : ChildrenOf(*parcels))
    {
        auto* part = dynamic_cast<TGeometryElement*>(element);
        const TGeometry* geometry = part ? part->GetGeometry() : nullptr;
        if (!geometry)
            continue;
        for (TElement* stand : ChildrenOf(*stands))
        {
            auto* standObject = dynamic_cast<TGeometryElement*>(stand);
            auto* area = standObject ? dynamic_cast<TAreaElement*>(standObject->GetGeometry()) : nullptr;
            if (area && area->IsHitByXY(geometry->GetRefX(), geometry->GetRefY(), 0))
            {
                inStands.push_back(element);
                break;
            }
        }
    }
    ASSERT_GT(inStands.size(), 0u);
    ASSERT_LT(inStands.size(), static_cast<std::size_t>(parcelCount)) << "the parcels reach beyond the forest";
    EXPECT_EQ(ChildrenOf(*selection), inStands);
    EXPECT_EQ(parcels->ElementsCount(), parcelCount);
    EXPECT_EQ(tool->GetText(), "Filtr podle ploch (Parcely podle Porosty): vybráno " +
                                   std::to_string(inStands.size()) + " objektů");

    // Zpracování → Filtr obdélníkem: a rectangle clicked corner by corner over the middle of the map window chooses
    // the parcel parts whose extent it meets, in place of the selection before.
    TMevraAction* byRect = TriggerAction("Zpracování", "Filtr obdélníkem");
    ASSERT_NE(byRect, nullptr);
    EXPECT_FALSE(byRect->icon().isNull());
    ASSERT_NE(dynamic_cast<TSimpleGraphicEditor*>(window->GetActiveTool()), nullptr);
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const QPoint from(form->GetImageWidth() * 2 / 5, form->GetImageHeight() * 2 / 5);
    const QPoint to(form->GetImageWidth() * 3 / 5, form->GetImageHeight() * 3 / 5);
    const TDoubleCoord corner1 = window->GetProjection()->GetModelPoint(from.x(), from.y());
    const TDoubleCoord corner2 = window->GetProjection()->GetModelPoint(to.x(), to.y());
    std::vector<TElement*> underRect;
    for (TElement* element : ChildrenOf(*parcels))
        if (auto* part = dynamic_cast<TRectEntity*>(element);
            part && part->IsOverRegion(std::min(corner1.X, corner2.X), std::min(corner1.Y, corner2.Y),
                                       std::max(corner1.X, corner2.X), std::max(corner1.Y, corner2.Y)))
            underRect.push_back(element);
    ASSERT_GT(underRect.size(), 0u);
    ASSERT_LT(underRect.size(), static_cast<std::size_t>(parcelCount));
    testsupport::WhenModalOpens(AnswerLayerDialog("Parcely"));
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, from);
    Pump();
    EXPECT_EQ(tool->GetText(), "Filtr obdélníkem: klepněte na protější roh obdélníku.");
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, to);
    Pump();
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(ChildrenOf(*selection), underRect);
    EXPECT_EQ(tool->GetText(), "Filtr obdélníkem (Parcely): vybráno " + std::to_string(underRect.size()) + " objektů");
}

TEST_F(ShippedRoot, TheConversionsTurnLineSymbolsIntoPointsAndDrawnLinesIntoPlainLines)
{
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    canceller.Stop();

    // Zpracování → Značky linií na body: of two drawn lines only the one with a line symbol gives a point, of its
    // symbol and colour, at its label point and turned across it.
    RunScript("assert(require(\"Lesnik\").VrstvaKresby())\n");
    auto* drawing = dynamic_cast<TEntity*>(data->FindElementName("Kresba"));
    ASSERT_NE(drawing, nullptr);
    TDunelLineElement* marked = nullptr;
    for (int symbol : {0, 12})
    {
        auto* polyline = kernel::NewElement<TPolyLineElement>();
        polyline->AddXY(-700400, -1100200 + symbol);
        polyline->AddXY(-700300, -1100100 + symbol);
        polyline->RecalculateRect();
        polyline->SetAngle(std::numbers::pi / 4);
        auto* line = kernel::NewElement<TDunelLineElement>();
        line->SetGeometry(polyline);
        line->SetSymbol(symbol);
        line->SetBarva(5);
        drawing->AddElement(line);
        marked = line;
    }
    testsupport::WhenModalOpens(AnswerLayerDialog("Kresba"));
    TMevraAction* symbols = TriggerAction("Zpracování", "Značky linií na body");
    ASSERT_NE(symbols, nullptr);
    EXPECT_FALSE(symbols->icon().isNull());
    auto* points = dynamic_cast<TEntity*>(data->FindElementName("Značky linií"));
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->ElementsCount(), 1);
    auto* point = dynamic_cast<TDunelPointElement*>(points->Get(0));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetZnacka(), 12);
    EXPECT_EQ(point->GetBarva(), 5);
    ASSERT_NE(point->GetGeometry(), nullptr);
    EXPECT_DOUBLE_EQ(point->GetGeometry()->GetMinX(), marked->GetRefX());
    EXPECT_DOUBLE_EQ(point->GetGeometry()->GetMinY(), marked->GetRefY());
    EXPECT_DOUBLE_EQ(point->GetGeometry()->GetAngle(), 3 * std::numbers::pi / 4);
    EXPECT_EQ(tool->GetText(), "Značky linií na body (Kresba): 1 bodů");

    // Zpracování → Objekty na linie: the drawn lines, as the map draws them, become plain Dunel lines of kind 1,
    // colour 13 and no symbol over the same ground; the drawn lines stay.
    testsupport::WhenModalOpens(AnswerLayerDialog("Kresba"));
    TMevraAction* toLines = TriggerAction("Zpracování", "Objekty na linie");
    ASSERT_NE(toLines, nullptr);
    EXPECT_FALSE(toLines->icon().isNull());
    auto* lines = dynamic_cast<TRectEntity*>(data->FindElementName("Jednoduché linie"));
    ASSERT_NE(lines, nullptr);
    ASSERT_GE(lines->ElementsCount(), 2);
    for (TElement* element : ChildrenOf(*lines))
    {
        auto* line = dynamic_cast<TDunelLineElement*>(element);
        ASSERT_NE(line, nullptr);
        auto* polyline = dynamic_cast<TPolyElement*>(line->GetGeometry());
        ASSERT_NE(polyline, nullptr);
        EXPECT_EQ(std::make_tuple(line->GetDruh(), line->GetBarva(), line->GetZnacka()), std::make_tuple(1, 13, 0));
        for (int i = 0; i < polyline->GetCoordsCount(); ++i)
        {
            EXPECT_NEAR(polyline->GetX(i), -700350, 60.0) << "over the drawn lines";
            EXPECT_NEAR(polyline->GetY(i), -1100144, 66.0) << "over the drawn lines";
        }
    }
    EXPECT_EQ(drawing->ElementsCount(), 2);
}

TEST_F(ShippedRoot, TheLineSelectionsChooseTheOuterBorderAndTheCompartmentBordersAndTheSelectionMoves)
{
    TriggerAction("Lesní mapa", "Porostní mapa");
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* lines = dynamic_cast<TEntity*>(data->FindElementName("LIN_DET"));
    auto* groups = dynamic_cast<TRectEntity*>(data->FindElementName("Porostni_skupiny"));
    auto* compartmentBorders = dynamic_cast<TEntity*>(data->FindElementName("Hranice_Oddeleni"));
    ASSERT_TRUE(lines && groups && compartmentBorders);
    const int lineCount = lines->ElementsCount();
    ASSERT_GT(lineCount, 0);
    canceller.Stop();

    // Zpracování → Hranice ploch, the outer border only: every stand line lying on the outline of the stand map is
    // chosen, and of the lines inside it no more than those beside the planted areas without a stand group.
    const auto onOutline = [groups](const TPolyElement& line) {
        const auto near = [](double a, double b) { return std::abs(a - b) < 1e-6; };
        bool west = true, east = true, south = true, north = true;
        for (int i = 0; i < line.GetCoordsCount(); ++i)
        {
            west = west && near(line.GetX(i), groups->GetMinX());
            east = east && near(line.GetX(i), groups->GetMaxX());
            south = south && near(line.GetY(i), groups->GetMinY());
            north = north && near(line.GetY(i), groups->GetMaxY());
        }
        return west || east || south || north;
    };
    std::set<TElement*> outline;
    for (TElement* element : ChildrenOf(*lines))
        if (auto* line = dynamic_cast<TGeometryElement*>(element))
            if (auto* polyline = dynamic_cast<TPolyElement*>(line->GetGeometry()); polyline && onOutline(*polyline))
                outline.insert(element);
    ASSERT_GT(outline.size(), 0u);
    testsupport::WhenModalOpens(AnswerLayerDialog("LIN_DET", {"Porostni_skupiny", "ano"}));
    TMevraAction* borders = TriggerAction("Zpracování", "Hranice ploch");
    ASSERT_NE(borders, nullptr);
    EXPECT_FALSE(borders->icon().isNull());
    auto* selection = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("Vyber"));
    ASSERT_NE(selection, nullptr);
    const std::vector<TElement*> chosen = ChildrenOf(*selection);
    const std::set<TElement*> chosenSet(chosen.begin(), chosen.end());
    for (TElement* line : outline)
        EXPECT_EQ(chosenSet.count(line), 1u);
    // The hectare that the misplaced label point of 28a3 leaves without a stand group, and the sliver.
    const auto besideAFault = [](const TPolyElement& line) {
        const int last = line.GetCoordsCount() - 1;
        const double x = (line.GetX(0) + line.GetX(last)) / 2, y = (line.GetY(0) + line.GetY(last)) / 2;
        return std::hypot(x - demodata::kMisplacedLabelArea.x, y - demodata::kMisplacedLabelArea.y) < 60 ||
               std::hypot(x - demodata::kSliverBend.x, y - demodata::kSliverBend.y) < 1;
    };
    for (TElement* element : chosen)
        if (!outline.count(element))
        {
            auto* line = dynamic_cast<TGeometryElement*>(element);
            auto* polyline = line ? dynamic_cast<TPolyElement*>(line->GetGeometry()) : nullptr;
            ASSERT_NE(polyline, nullptr);
            EXPECT_TRUE(besideAFault(*polyline)) << "an inner line borders one stand group only beside a planted "
                                                    "area without a stand group, not at "
                                                 << polyline->GetX(0) << " " << polyline->GetY(0);
        }

    // Zpracování → Linie podle vrstev: the stand lines whose line the compartments' borders share, in place of the
    // selection before.
    testsupport::WhenModalOpens(AnswerLayerDialog("LIN_DET", {"Hranice_Oddeleni", ""}));
    TMevraAction* byLayer = TriggerAction("Zpracování", "Linie podle vrstev");
    ASSERT_NE(byLayer, nullptr);
    EXPECT_FALSE(byLayer->icon().isNull());
    std::set<const TGeometry*> compartmentLines;
    for (TElement* element : ChildrenOf(*compartmentBorders))
        if (auto* border = dynamic_cast<TGeometryElement*>(element))
            compartmentLines.insert(border->GetGeometry());
    std::vector<TElement*> shared;
    for (TElement* element : ChildrenOf(*lines))
        if (auto* line = dynamic_cast<TGeometryElement*>(element); line && compartmentLines.count(line->GetGeometry()))
            shared.push_back(element);
    ASSERT_GT(shared.size(), 0u);
    ASSERT_LT(shared.size(), static_cast<std::size_t>(lineCount));
    EXPECT_EQ(ChildrenOf(*selection), shared);

    // Zpracování → Pseudohranice: the demo's stand map has no line with one stand group on both sides. Once a stand
    // group takes in the area of its neighbour (which leaves the layer), the lines between the two are such lines.
    const std::vector<std::string> pseudoAnswers{"Porostni_skupiny", "Tgis_PorostniSkupina"};
    testsupport::WhenModalOpens(AnswerLayerDialog("LIN_DET", pseudoAnswers));
    TMevraAction* pseudo = TriggerAction("Zpracování", "Pseudohranice");
    ASSERT_NE(pseudo, nullptr);
    EXPECT_FALSE(pseudo->icon().isNull());
    EXPECT_EQ(selection->ElementsCount(), 0);
    const auto groupAreas = [](const TGeometry& line) {
        std::vector<std::pair<TAreaElement*, Tgis_PorostniSkupina*>> sides;
        for (int i = 0; i < line.GetOwnersCount(); ++i)
            if (auto* area = dynamic_cast<TAreaElement*>(line.GetOwnerEntity(i)))
                for (int j = 0; j < area->GetOwnersCount(); ++j)
                    if (auto* group = dynamic_cast<Tgis_PorostniSkupina*>(area->GetOwnerEntity(j)))
                        sides.emplace_back(area, group);
        return sides;
    };
    std::vector<std::pair<TAreaElement*, Tgis_PorostniSkupina*>> pair;
    for (TElement* element : ChildrenOf(*lines))
        if (auto* line = dynamic_cast<TGeometryElement*>(element); line && line->GetGeometry() && pair.empty())
            if (auto sides = groupAreas(*line->GetGeometry()); sides.size() == 2 && sides[0].second != sides[1].second)
                pair = sides;
    ASSERT_EQ(pair.size(), 2u);
    auto [keptArea, kept] = pair[0];
    auto [takenArea, taken] = pair[1];
    kept->AddElement(takenArea);
    groups->RemoveElement(taken);
    std::vector<TElement*> between;
    for (TElement* element : ChildrenOf(*lines))
        if (auto* line = dynamic_cast<TGeometryElement*>(element); line && line->GetGeometry())
        {
            const auto sides = groupAreas(*line->GetGeometry());
            const auto has = [&sides](const TAreaElement* area) {
                return std::any_of(sides.begin(), sides.end(), [area](const auto& side) { return side.first == area; });
            };
            if (has(keptArea) && has(takenArea))
                between.push_back(element);
        }
    ASSERT_GT(between.size(), 0u);
    testsupport::WhenModalOpens(AnswerLayerDialog("LIN_DET", pseudoAnswers));
    TriggerAction("Zpracování", "Pseudohranice");
    EXPECT_EQ(ChildrenOf(*selection), between);

    // Zpracování → Linie podle vrstev once more, for the move below.
    testsupport::WhenModalOpens(AnswerLayerDialog("LIN_DET", {"Hranice_Oddeleni", ""}));
    TriggerAction("Zpracování", "Linie podle vrstev");
    ASSERT_EQ(ChildrenOf(*selection), shared);

    // Zpracování → Přenos výběru: the chosen lines, and only they, move into a new line layer.
    testsupport::WhenModalOpens(AnswerLayerDialog("LIN_DET", {"Hranice oddělení", ""}));
    TMevraAction* move = TriggerAction("Zpracování", "Přenos výběru");
    ASSERT_NE(move, nullptr);
    EXPECT_FALSE(move->icon().isNull());
    auto* moved = dynamic_cast<TEntity*>(data->FindElementName("Hranice oddělení"));
    ASSERT_NE(moved, nullptr);
    const std::vector<TElement*> movedLines = ChildrenOf(*moved);
    EXPECT_EQ(std::set<TElement*>(movedLines.begin(), movedLines.end()), std::set<TElement*>(shared.begin(), shared.end()));
    EXPECT_EQ(movedLines.size(), shared.size());
    EXPECT_EQ(lines->ElementsCount(), lineCount - static_cast<int>(shared.size()));
    for (TElement* line : shared)
        EXPECT_LT(lines->IndexOf(line), 0);
}

namespace {

double AreaOf(const TGeometryElement& object)
{
    auto* area = dynamic_cast<TAreaElement*>(object.GetGeometry());
    return area ? std::abs(area->GetArea()) : 0.0;
}

} // namespace

TEST_F(ShippedRoot, TheTypologyDistrictAndWaterToolsStoreTheAreasTheirDialogsDescribe)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TEntity* groups = StandMapInView();
    ASSERT_NE(groups, nullptr);
    TEntity* data = ProjectData();
    const std::vector<GroupInView> picked = GroupsWholeInView(*window, *groups, 2);
    ASSERT_EQ(picked.size(), 2u);
    TGraphic_Form* form = window->GetGraphicForm();
    canceller.Stop();
    std::string caption;
    // Chooses the Editace tool, answers its dialog at a click into the stand group by `fill` and OK; the layer
    // the tool stores into.
    const auto clickWith = [&](const char* action, const GroupInView& where, std::function<void(QWidget*)> fill) {
        caption.clear();
        testsupport::WhenModalOpens([&caption, fill](QWidget* modal) {
            caption = modal->windowTitle().toStdString();
            fill(modal);
            QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
        });
        QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, where.pixel);
        Pump();
        EXPECT_EQ(Failures(), std::vector<std::string>{}) << action;
    };
    const auto choose = [&](const char* caption) {
        TMevraAction* action = TriggerAction("Editace", caption);
        ASSERT_NE(action, nullptr);
        EXPECT_FALSE(action->icon().isNull());
        ASSERT_NE(dynamic_cast<TPolyLineAreaEditorNoFrame*>(window->GetActiveTool()), nullptr)
            << "the area tool stays chosen in the map window";
    };

    // Editace → Typologie: the area the stand lines enclose becomes a forest type of the layer Typologie, its
    // forest-type group read off the type.
    choose("Typologie");
    clickWith("Typologie", picked[0],
              [](QWidget* modal) { modal->findChild<QLineEdit*>("ed_LT")->setText("3B4"); });
    EXPECT_EQ(caption, "Nová plocha lesního typu");
    auto* typology = dynamic_cast<TEntity*>(data->FindElementName("Typologie"));
    ASSERT_NE(typology, nullptr);
    ASSERT_EQ(typology->ElementsCount(), 1);
    auto* type = dynamic_cast<Tgis_LT*>(typology->Get(0));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetLT(), "3B4");
    EXPECT_EQ(type->GetSLT(), "3B");
    EXPECT_NEAR(AreaOf(*type), AreaOf(*picked[0].group), 1e-6);

    // Editace → Revíry: two areas given one number make one district, which keeps the name it got first.
    choose("Revíry");
    for (const auto& [where, name] : {std::pair{picked[0], "Pod Horou"}, std::pair{picked[1], "Jiný název"}})
        clickWith("Revíry", where, [name = name](QWidget* modal) {
            modal->findChild<QSpinBox*>("ed_Cislo")->setValue(5);
            modal->findChild<QLineEdit*>("ed_Nazev")->setText(QString::fromUtf8(name));
        });
    EXPECT_EQ(caption, "Nová plocha revíru");
    auto* districts = dynamic_cast<TEntity*>(data->FindElementName("Reviry"));
    ASSERT_NE(districts, nullptr);
    ASSERT_EQ(districts->ElementsCount(), 1);
    auto* district = dynamic_cast<Tgis_LS*>(districts->Get(0));
    ASSERT_NE(district, nullptr);
    EXPECT_EQ(district->GetCislo(), 5);
    EXPECT_EQ(district->GetNazev(), "Pod Horou");
    EXPECT_NEAR(AreaOf(*district), AreaOf(*picked[0].group) + AreaOf(*picked[1].group), 1e-6);

    // Editace → Vodní plochy: a Dunel area of the water kind with the water body's name.
    choose("Vodní plochy");
    clickWith("Vodní plochy", picked[1],
              [](QWidget* modal) { modal->findChild<QLineEdit*>("ed_Name")->setText(QString::fromUtf8("Rybník Velký")); });
    EXPECT_EQ(caption, "Nová vodní plocha");
    auto* waters = dynamic_cast<TEntity*>(data->FindElementName("Vody"));
    ASSERT_NE(waters, nullptr);
    ASSERT_EQ(waters->ElementsCount(), 1);
    auto* water = dynamic_cast<TDunelAreaElement*>(waters->Get(0));
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(std::make_tuple(water->GetDruh(), water->GetBarva(), water->GetZnacka()), std::make_tuple(1, 10, 1));
    ASSERT_NE(water->GetProperties(), nullptr);
    EXPECT_EQ(water->GetProperties()->GetPropertyStringByName("REKA_NADRZ"), "Rybník Velký");
    EXPECT_NEAR(AreaOf(*water), AreaOf(*picked[1].group), 1e-6);
}

/// The map sheet of the stand map that Výstupy → Tisk do PDF prints, made from the root's template.
using ShippedMapSheet = ShippedRoot;

TEST_F(ShippedMapSheet, TheStandMapsSheetFramesTheMapAtAUsualScaleWithTheGridAndTheLegendOfItsLayers)
{
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "MainTool.ExecuteScript = \"Ryx\\\\Ulohy\\\\Porostni_Mapa.zarvo\"\n"
              "local data = lesnik.Data()\n"
              "local vlastniku = data.OwnersCount\n"
              "local list = lesnik.ListPorostniMapy()\n"
              "assert(list, \"mapový list nevznikl\")\n"
              "local ramec = list:FindElementByName(\"MAIN\")\n"
              "assert(ramec.Model == data, \"rám neukazuje data projektu\")\n"
              "local linie = data:FindElementByName(\"Porostni_linie\")\n"
              "assert(ramec.ModelMinX <= linie.MinX and ramec.ModelMaxX >= linie.MaxX, \"mapa přesahuje rám\")\n"
              "assert(ramec.ModelMinY <= linie.MinY and ramec.ModelMaxY >= linie.MaxY, \"mapa přesahuje rám\")\n"
              "local sitRamec = list:FindElementByName(\"SIT\")\n"
              "assert(sitRamec.ModelCenterX == ramec.ModelCenterX and sitRamec.ModelMinY == ramec.ModelMinY,\n"
              "    \"síť neleží na mapě\")\n"
              "local sit = sitRamec.Model:FindElementByClass(\"TCross\")\n"
              "local radky = list:FindElementByName(\"Legenda\"):FindElementByName(\"GES\")\n"
              "local popisky = {}\n"
              "for i = 0, radky.Count - 1 do popisky[#popisky + 1] = radky:Get(i).Value end\n"
              "MainTool.Text = string.format(\"%.3f x %.3f|%s|%s|%g|%s\", list.Width, list.Height,\n"
              "    list:FindElementByName(\"Meritko\").Text, list:FindElementByName(\"Projekt\").Text,\n"
              "    sit.Width / ramec.Scale, table.concat(popisky, \";\"))\n"
              "free(list)\n"
              "assert(data.OwnersCount == vlastniku, \"data projektu zůstala v listu\")\n"
              "assert(lesnik.Data() == data and data.Count > 0)\n");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_TRUE(scene.notifier->GetShown().empty()) << scene.notifier->GetShown().front().text;
    // The demo's stand map is 3 km wide: at 1 : 10 000 it fits the frame's 32 cm.
    EXPECT_EQ(tool->GetText(), "0.420 x 0.297|Měřítko 1 : 10 000|Ukázkový projekt|0.05|"
                               "Porostní skupiny;Porostní linie;Hranice dílců;Hranice oddělení;Hranice lesní správy");
}

TEST_F(ShippedMapSheet, ThePrintActionShowsTheSheetInTheWindowItsPrintDialogPrintsFrom)
{
    TriggerAction("Lesní mapa", "Porostní mapa");
    TriggerAction("Výstupy", "Tisk");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    const TDesktop* shown = nullptr;
    const QWidget* sheetWindow = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* form = dynamic_cast<TStandardImageForm*>(window); form && form->GetManager())
            if (auto* envelope = dynamic_cast<TEntity*>(form->GetManager()->GetInput()))
                if ((shown = dynamic_cast<TDesktop*>(envelope->FindElementClass(TDesktop::StaticClass()))))
                    sheetWindow = form;
    ASSERT_NE(shown, nullptr) << "a window shows the map sheet";
    EXPECT_EQ(shown->GetName(), "Porostní mapa");
    EXPECT_DOUBLE_EQ(shown->GetWidth(), 0.42);
    // Large enough to read the sheet in, and on a 1024 x 768 screen.
    const QRect frame = sheetWindow->frameGeometry();
    EXPECT_GE(frame.width(), 800);
    EXPECT_GE(frame.height(), 600);
    EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width()
                                                         << "x" << frame.height();
}

TEST_F(ShippedRoot, TheWaterAreaToolBuildsAnAreaFromTheStandLinesAndFilesItNamedInItsLayer)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TEntity* groups = StandMapInView();
    ASSERT_NE(groups, nullptr);
    TEntity* data = ProjectData();
    auto* lines = dynamic_cast<TEntity*>(data->FindElementName("Porostni_linie"));
    ASSERT_NE(lines, nullptr);
    const int lineCount = lines->ElementsCount();

    TMevraAction* water = TriggerAction("Editace", "Vodní plocha z kresby");
    ASSERT_NE(water, nullptr);
    EXPECT_FALSE(water->icon().isNull());
    EXPECT_FALSE(water->GetHint().empty());
    auto* editor = dynamic_cast<TPolyLineAreaEditor*>(window->GetActiveTool());
    ASSERT_NE(editor, nullptr) << "the area tool stays chosen in the map window";
    ASSERT_NE(dynamic_cast<TLevelFrameSelector*>(editor->GetFrameSelector()), nullptr);
    EXPECT_EQ(CursorsWithoutPicture(*window), std::vector<std::string>{});

    // A stand group in view whose label point the window shows: its lines close the area the click falls in.
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const std::vector<GroupInView> inView = GroupsWholeInView(*window, *groups, 1);
    ASSERT_EQ(inView.size(), 1u);
    auto* groupArea = dynamic_cast<TAreaElement*>(inView.front().group->GetGeometry());
    const QPoint pixel = inView.front().pixel;

    canceller.Stop();
    std::string caption;
    testsupport::WhenModalOpens([&caption](QWidget* modal) {
        caption = modal->windowTitle().toStdString();
        modal->findChild<QLineEdit*>("ed_Name")->setText("Horní rybník");
        QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    });
    QTest::mouseMove(form->GetImage(), pixel);
    Pump();
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
    Pump();
    EXPECT_EQ(caption, "Nová vodní plocha");
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    auto* waters = dynamic_cast<TEntity*>(data->FindElementName("Vody"));
    ASSERT_NE(waters, nullptr) << "the store script made the layer";
    ASSERT_EQ(waters->ElementsCount(), 1);
    auto* stored = dynamic_cast<TDunelAreaElement*>(waters->Get(0));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetBarva(), 10) << "light blue";
    ASSERT_NE(stored->GetProperties(), nullptr);
    EXPECT_EQ(stored->GetProperties()->GetPropertyStringByName("REKA_NADRZ"), "Horní rybník");
    auto* storedArea = dynamic_cast<TAreaElement*>(stored->GetGeometry());
    ASSERT_NE(storedArea, nullptr);
    EXPECT_NEAR(std::abs(storedArea->GetArea()), std::abs(groupArea->GetArea()), 1e-6);
    EXPECT_TRUE(storedArea->IsHitByXY(groupArea->GetRefX(), groupArea->GetRefY(), 0));
    EXPECT_EQ(lines->ElementsCount(), lineCount) << "the area is built of copies; the stand lines stay";
    auto* maps = dynamic_cast<TThematicMaps*>(World->GetObjectModel()->FindElementName("MAPS"));
    ASSERT_NE(maps, nullptr);
    ASSERT_NE(maps->GetActualMap(), nullptr);
    EXPECT_NE(maps->GetActualMap()->FindElementName("Vody"), nullptr) << "the current map shows the layer";
    EXPECT_TRUE(tool->GetProject()->GetModified());

    // A click on the water area opens it again with its name; Zrušit plochu removes it.
    std::string name;
    caption.clear();
    testsupport::WhenModalOpens([&caption, &name](QWidget* modal) {
        caption = modal->windowTitle().toStdString();
        name = modal->findChild<QLineEdit*>("ed_Name")->text().toStdString();
        QTest::mouseClick(modal->findChild<QPushButton*>("b_Delete"), Qt::LeftButton);
    });
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
    Pump();
    EXPECT_EQ(caption, "Vodní plocha");
    EXPECT_EQ(name, "Horní rybník");
    EXPECT_EQ(waters->ElementsCount(), 0);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(editor->GetEditedArea(), nullptr);
}

TEST_F(ShippedRoot, EveryToolOfEveryTaskGivesWayToTheNextToolAndToAnotherTask)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TriggerAction("Lesní mapa", "Porostní mapa");
    int tools = 0;
    const std::vector<TMevraAction*> tasks = window->GetTasks()->Actions();
    for (TMevraAction* task : tasks)
    {
        SCOPED_TRACE(task->text().toStdString());
        Trigger(task);
        std::string last;
        for (TMevraAction* action : window->GetTaskTools()->Actions())
            if (auto* toolAction = dynamic_cast<TToolAction*>(action);
                toolAction && dynamic_cast<TInterfaceTool*>(toolAction->GetTool()))
            {
                SCOPED_TRACE(action->text().toStdString());
                Trigger(action);
                EXPECT_EQ(window->GetActiveTool(), toolAction->GetTool()) << "the tool before it let it in";
                last = action->text().toStdString();
                ++tools;
            }
        if (last.empty())
            continue;
        // The last tool chosen lets the window go to another task (whose bar replaces this task's buttons).
        TMevraAction* other = task == tasks.front() ? tasks.back() : tasks.front();
        Trigger(other);
        EXPECT_EQ(ActionCaptioned(window->GetTaskTools()->Actions(), last.c_str()), nullptr)
            << "the task bar still shows " << last;
    }
    EXPECT_GE(tools, 20);
}

TEST_F(ShippedRoot, TheUnitFinderNamesTheStandGroupUnderTheMouseOnTheBuiltStandMap)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TEntity* groups = StandMapInView();
    ASSERT_NE(groups, nullptr);
    Trigger(ActionCaptioned(window->GetTaskTools()->Actions(), "Hledat jednotku"));
    auto* views = dynamic_cast<TTechnology*>(window->GetToolByName("POHLEDY"));
    ASSERT_NE(views, nullptr);
    auto* finder = dynamic_cast<TLHCFinderFrame*>(views->GetToolByName("HLEDAT"));
    ASSERT_NE(finder, nullptr);
    ASSERT_TRUE(finder->GetActive());

    // A stand group whose label point the window shows: the mouse goes there.
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const std::vector<GroupInView> inView = GroupsWholeInView(*window, *groups, 1);
    ASSERT_EQ(inView.size(), 1u);
    auto* group = dynamic_cast<Tgis_PorostniSkupina*>(inView.front().group);
    ASSERT_NE(group, nullptr);
    const QPoint pixel = inView.front().pixel;
    const std::array<std::string, 6> expected = mapmodels::finder::ForestLabels(group);
    ASSERT_EQ(expected[2], std::to_string(group->GetOddeleni()));

    QTest::mouseMove(form->GetImage(), pixel);
    Pump();
    TLHCFinder_Form* finderForm = finder->FinderForm();
    ASSERT_NE(finderForm, nullptr);
    const char* const labels[] = {"l_LHC", "l_LS", "l_Oddeleni", "l_Dilec", "l_Porost", "l_Skupina"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(finderForm->Label(labels[i])->text().toStdString(), expected[i]) << labels[i];
    finder->SetActive(false);
    Pump();
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

class ShippedRootDrawingTool : public ShippedRoot, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(ShippedRootDrawingTool, ShowsTheFigureBeingDrawnOnTheMapAfterEachClickAndAsTheMouseMoves)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    ASSERT_NE(TriggerAction("Editace", GetParam()), nullptr);
    ASSERT_NE(dynamic_cast<TPolyElementEditor*>(window->GetActiveTool()), nullptr);
    Pump();
    const int w = form->GetImageWidth();
    const int h = form->GetImageHeight();
    const QPoint pixels[] = {{w / 4, h / 4}, {w / 2, h / 4}, {w / 2, h / 2}};
    // Whether the picture differs from `before` near the middle of the segment from `a` to `b`: the feedback is a
    // line of one pixel drawn by XOR, so some pixel within one of the middle changes.
    const auto segmentShown = [](const QImage& before, const QImage& after, QPoint a, QPoint b) {
        const QPoint middle = (a + b) / 2;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (before.pixel(middle.x() + dx, middle.y() + dy) != after.pixel(middle.x() + dx, middle.y() + dy))
                    return true;
        return false;
    };
    const QImage before = form->GetImage()->GetBitmap().GetImage().copy();
    for (int i = 0; i < 3; ++i)
    {
        QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixels[i]);
        Pump();
        if (i > 0)
            EXPECT_TRUE(segmentShown(before, form->GetImage()->GetBitmap().GetImage(), pixels[i - 1], pixels[i]))
                << "segment " << i;
    }
    // The mouse moving over the map leaves the figure drawn.
    QTest::mouseMove(form->GetImage(), {3 * w / 4, 3 * h / 4});
    Pump();
    const QImage& moved = form->GetImage()->GetBitmap().GetImage();
    EXPECT_TRUE(segmentShown(before, moved, pixels[0], pixels[1]));
    EXPECT_TRUE(segmentShown(before, moved, pixels[1], pixels[2]));
    // A whole redraw of the map (another tool's change, a resize) draws the figure over the new picture again.
    window->SetElementForReView(nullptr);
    Pump();
    const QImage& redrawn = form->GetImage()->GetBitmap().GetImage();
    EXPECT_TRUE(segmentShown(before, redrawn, pixels[0], pixels[1]));
    EXPECT_TRUE(segmentShown(before, redrawn, pixels[1], pixels[2]));
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(ShippedRoot, ShippedRootDrawingTool, ::testing::Values("Kreslení linie", "Kreslení tvaru"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return info.index == 0 ? std::string("Line") : std::string("Shape");
                         });

TEST_F(ShippedRoot, TheMeasureMonitorEmptiesWhenTheMeasuringToolIsLeft)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    auto* monitors = dynamic_cast<TTechnology*>(window->GetToolByName("MONITORS"));
    ASSERT_NE(monitors, nullptr);
    auto* measure = dynamic_cast<TMeasureMonitorFrame*>(monitors->GetToolByName("MERENI"));
    ASSERT_NE(measure, nullptr);
    TriggerAction("Prohlížení", "Měření délky");
    ASSERT_NE(dynamic_cast<TMeasureLengthTool*>(window->GetActiveTool()), nullptr);
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const int w = form->GetImageWidth();
    const int h = form->GetImageHeight();
    for (const QPoint& pixel : {QPoint(w / 4, h / 4), QPoint(w / 2, h / 2)})
    {
        QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
        Pump();
    }
    const std::string measured = measure->GetShownText();
    EXPECT_EQ(measured.rfind("Délka: ", 0), 0u) << measured;

    TriggerAction("Editace", "Souřadnice bodu");
    EXPECT_EQ(measure->GetShownText(), "") << "the coordinate tool measures nothing";
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

// --- The road tool through its dialog ---

namespace {

class ShippedRoadTool : public ShippedRoot
{
protected:
    /// Answers the next road dialog: the kind at `kindIndex` of its central list (the satellite list follows), the
    /// distance typed, OK. The kinds the central list offered are kept in `offered`.
    void AnswerRoadDialog(int kindIndex, const char* distance)
    {
        canceller.Stop();
        testsupport::WhenModalOpens([this, kindIndex, distance](QWidget* modal) {
            auto* form = dynamic_cast<TMultiParalelLineDialog_Form*>(modal);
            ASSERT_NE(form, nullptr) << modal->windowTitle().toStdString();
            for (int i = 0; i < form->ComboDruh()->count(); ++i)
                offered.push_back(form->ComboDruh()->itemText(i).toStdString());
            ASSERT_LT(kindIndex, form->ComboDruh()->count());
            form->ComboDruh()->setCurrentIndex(kindIndex);
            emit form->ComboDruh()->activated(kindIndex);
            form->Distance()->setText(QString::fromUtf8(distance));
            QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
        });
    }

    /// The largest distance of the chain's vertices from the line, and the smallest.
    static std::pair<double, double> DistanceRange(const graphics::test::Geos& geos, const TPolyElement& chain,
                                                   const GEOSGeometry* line)
    {
        double low = 1e300, high = 0;
        for (int i = 0; i < chain.GetCoordsCount(); ++i)
        {
            double distance = 0;
            GEOSDistance_r(geos.Handle(), geos.Point(chain.GetX(i), chain.GetY(i)).get(), line, &distance);
            low = std::min(low, distance);
            high = std::max(high, distance);
        }
        return {high, low};
    }

    static std::vector<TDoubleCoord> Vertices(const TPolyElement& chain)
    {
        std::vector<TDoubleCoord> points;
        for (int i = 0; i < chain.GetCoordsCount(); ++i)
            points.push_back({chain.GetX(i), chain.GetY(i)});
        return points;
    }

    std::vector<std::string> offered;
};

} // namespace

TEST_F(ShippedRoadTool, TheDistanceTypedAndTheKindChosenInTheDialogGoIntoTheStoredCompanionLines)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(TriggerAction("Editace", "Silnice"), nullptr);
    auto* editor = dynamic_cast<TMultiParalelLineEditor*>(window->GetActiveTool());
    ASSERT_NE(editor, nullptr);
    TEntity* layer = editor->GetLevel();
    ASSERT_NE(layer, nullptr);
    const int before = layer->ElementsCount();
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const int w = form->GetImageWidth();
    const int h = form->GetImageHeight();
    const QPoint pixels[] = {{w / 4, h / 4}, {w / 2, h / 3}, {3 * w / 4, 2 * h / 3}};
    for (const QPoint& pixel : pixels)
    {
        QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
        Pump();
    }
    // The forest road, 10 m: the right button opens the road dialog, whose OK ends the road.
    AnswerRoadDialog(1, "10");
    QTest::mouseClick(form->GetImage(), Qt::RightButton, Qt::NoModifier, pixels[2]);
    Pump();
    EXPECT_EQ(offered, (std::vector<std::string>{"Silnice[21]", "Lesní cesta[23]"})) << "the shipped road kinds";
    EXPECT_EQ(Failures(), std::vector<std::string>{});

    ASSERT_EQ(layer->ElementsCount(), before + 3) << "the axis and its two companion lines";
    auto* axis = dynamic_cast<TDunelLineElement*>(layer->Get(before));
    ASSERT_NE(axis, nullptr);
    auto* axisPoints = dynamic_cast<TPolyElement*>(axis->GetGeometry());
    ASSERT_NE(axisPoints, nullptr);
    ASSERT_EQ(axisPoints->GetCoordsCount(), 3);
    EXPECT_EQ(axis->GetDruh(), 23);
    EXPECT_EQ(axis->GetBarva(), 6) << "the kind's colour from the catalogue";
    graphics::test::Geos geos;
    const auto axisLine = geos.LineString(Vertices(*axisPoints));
    for (int i = 1; i <= 2; ++i)
    {
        SCOPED_TRACE(i);
        auto* companion = dynamic_cast<TDunelLineElement*>(layer->Get(before + i));
        ASSERT_NE(companion, nullptr);
        EXPECT_EQ(companion->GetDruh(), 24) << "the forest road's edge kind";
        EXPECT_EQ(companion->GetBarva(), 6);
        auto* points = dynamic_cast<TPolyElement*>(companion->GetGeometry());
        ASSERT_NE(points, nullptr);
        const auto [far, near] = DistanceRange(geos, *points, axisLine.get());
        EXPECT_NEAR(far, 10.0, 1e-6);
        EXPECT_NEAR(near, 10.0, 1e-6);
    }
}

TEST_F(ShippedRoadTool, ThePickedLineModeLaysAParallelBesideAStandBorderAsGeosOffsetsIt)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TriggerAction("Lesní mapa", "Porostní mapa");
    ASSERT_NE(TriggerAction("Editace", "Paralela"), nullptr);
    auto* editor = dynamic_cast<TMultiParalelLineEditor*>(window->GetActiveTool());
    ASSERT_NE(editor, nullptr);
    TEntity* det = editor->GetLevel();
    TEntity* drawing = editor->GetLevel1();
    ASSERT_NE(det, nullptr) << "the stand borders";
    ASSERT_NE(drawing, nullptr) << "the drawing layer";
    EXPECT_EQ(det->GetName(), "LIN_DET");
    EXPECT_EQ(drawing->GetName(), "Kresba");
    EXPECT_EQ(editor->GetState(), gs_Pointing) << "the tool picks a line, it does not draw one";

    // The stand border with the longest first segment, fitted into the window.
    TDunelLineElement* border = nullptr;
    double longest = 0.0;
    for (int i = 0; i < det->ElementsCount(); ++i)
        if (auto* line = dynamic_cast<TDunelLineElement*>(det->Get(i)))
            if (auto* points = dynamic_cast<TPolyElement*>(line->GetGeometry()); points && points->GetCoordsCount() >= 2)
                if (const double length = std::hypot(points->GetX(1) - points->GetX(0), points->GetY(1) - points->GetY(0));
                    length > longest)
                {
                    longest = length;
                    border = line;
                }
    ASSERT_NE(border, nullptr);
    auto* points = dynamic_cast<TPolyElement*>(border->GetGeometry());
    const std::vector<TDoubleCoord> original = Vertices(*points);
    const int borders = det->ElementsCount();
    const int drawn = drawing->ElementsCount();
    window->SetElementForProjection(border);
    Pump();
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const TPageProjection* projection = window->GetProjection();
    const TDoubleCoord a{points->GetX(0), points->GetY(0)};
    const TDoubleCoord b{points->GetX(1), points->GetY(1)};
    const QPoint middle = PixelOfPoint(projection, (a.X + b.X) / 2, (a.Y + b.Y) / 2);
    QTest::mouseMove(form->GetImage(), middle);
    Pump();
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, middle);
    Pump();
    ASSERT_EQ(editor->GetPicked(), points);
    // The mouse to the right of the segment's direction, a little off the middle.
    const double length = std::hypot(b.X - a.X, b.Y - a.Y);
    const double off = window->GetProjection()->GetModelLength(15);
    const QPoint right = PixelOfPoint(projection, (a.X + b.X) / 2 + off * (b.Y - a.Y) / length,
                                      (a.Y + b.Y) / 2 - off * (b.X - a.X) / length);
    QTest::mouseMove(form->GetImage(), right);
    Pump();
    EXPECT_EQ(editor->GetSide(), 1);
    AnswerRoadDialog(0, "7,5");
    QTest::mouseClick(form->GetImage(), Qt::RightButton, Qt::NoModifier, right);
    Pump();
    EXPECT_EQ(Failures(), std::vector<std::string>{});

    EXPECT_EQ(det->ElementsCount(), borders) << "the stand borders are not changed";
    EXPECT_EQ(Vertices(*points).size(), original.size());
    for (std::size_t i = 0; i < original.size(); ++i)
    {
        EXPECT_EQ(points->GetX(static_cast<int>(i)), original[i].X);
        EXPECT_EQ(points->GetY(static_cast<int>(i)), original[i].Y);
    }
    ASSERT_EQ(drawing->ElementsCount(), drawn + 1) << "one parallel";
    auto* parallel = dynamic_cast<TDunelLineElement*>(drawing->Get(drawn));
    ASSERT_NE(parallel, nullptr);
    EXPECT_EQ(parallel->GetDruh(), 21) << "the road's axis kind";
    auto* parallelPoints = dynamic_cast<TPolyElement*>(parallel->GetGeometry());
    ASSERT_NE(parallelPoints, nullptr);

    // GEOS's offset curve at the distance on the right (a negative distance) lies where the parallel lies.
    graphics::test::Geos geos;
    const auto borderLine = geos.LineString(original);
    const auto offset = geos.Own(GEOSOffsetCurve_r(geos.Handle(), borderLine.get(), -7.5, 8, GEOSBUF_JOIN_ROUND, 5));
    const auto parallelLine = geos.LineString(Vertices(*parallelPoints));
    double hausdorff = 0;
    ASSERT_EQ(GEOSHausdorffDistance_r(geos.Handle(), parallelLine.get(), offset.get(), &hausdorff), 1);
    EXPECT_LT(hausdorff, 0.5) << "the arc step rounds corners a little otherwise than GEOS";
    const auto [far, near] = DistanceRange(geos, *parallelPoints, borderLine.get());
    EXPECT_NEAR(far, 7.5, 1e-6);
    EXPECT_NEAR(near, 7.5, 1e-6);
}

// --- Katastr → Soupis parcel: the kinds of the list through its dialog ---

namespace {
class ParcelListKinds : public ShippedRoot
{
};
} // namespace

TEST_F(ParcelListKinds, EachKindChosenInTheDialogWritesItsListIntoTheChosenFolder)
{
    testsupport::ScopedRecordingProcesses processes;
    const std::string file = scene.root + "katastr.vfk";
    std::ofstream(file, std::ios::binary) << cadastraltest::VfkWriter::TwoParcels().Bytes();
    RunScript("local lesnik = require(\"Lesnik\")\n"
              "assert(lesnik.ImportVFK([[" +
              file +
              "]]) == 0)\n"
              "MainTool.ExecuteScript = \"Ryx\\\\Ulohy\\\\Porostni_Mapa.zarvo\"\n"
              "assert(lesnik.LesniModel(), \"porostní mapa nevznikla\")\n");
    ASSERT_EQ(Failures(), std::vector<std::string>{});
    struct Kind
    {
        const char* caption;
        const char* file;
        std::vector<std::string> sheets; ///< empty for the HTML page
    };
    const Kind kinds[] = {
        {"Podle parcel", "soupis_parcel.xlsx", {"Soupis parcel"}},
        {"Podle parcel jako stránka HTML", "soupis_parcel.htm", {}},
        {"Podle skupin parcel", "soupis_skupin_parcel.xlsx", {"Soupis parcel"}},
        {"Podle porostů", "soupis_porostu.xlsx", {"Soupis parcel"}},
        {"Listy změn kultur", "zmeny_kultur.xlsx", {"Ostatní pozemky", "Převod do kultury 10", "Převod z kultury 10"}},
    };
    canceller.Stop();
    int folderNumber = 0;
    for (const Kind& kind : kinds)
    {
        SCOPED_TRACE(kind.caption);
        const std::string folder = scene.root + "soupis" + std::to_string(++folderNumber);
        fs::create_directories(folder);
        std::vector<std::string> offered;
        testsupport::WhenModalOpens([&offered, &kind, folder](QWidget* modal) {
            ASSERT_EQ(modal->windowTitle(), "Soupis parcel");
            auto* box = modal->findChild<QComboBox*>();
            ASSERT_NE(box, nullptr);
            for (int i = 0; i < box->count(); ++i)
                offered.push_back(box->itemText(i).toStdString());
            box->setCurrentIndex(box->findText(QString::fromUtf8(kind.caption)));
            testsupport::WhenModalOpens([folder](QWidget* next) {
                auto* dialog = dynamic_cast<Tf_SelectDir*>(next);
                ASSERT_NE(dialog, nullptr) << next->windowTitle().toStdString();
                dialog->SetDirectory(folder);
                QTest::mouseClick(next->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
            });
            QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
        });
        TriggerAction("Katastr", "Soupis parcel");
        EXPECT_EQ(Failures(), std::vector<std::string>{});
        scene.notifier->Clear();
        EXPECT_EQ(offered, (std::vector<std::string>{"Podle parcel", "Podle parcel jako stránka HTML",
                                                     "Podle skupin parcel", "Podle porostů", "Listy změn kultur"}));
        const std::string written = folder + "/" + kind.file;
        ASSERT_TRUE(fs::exists(written)) << written;
        if (kind.sheets.empty())
        {
            std::ifstream in(written, std::ios::binary);
            const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_NE(page.find("<title>Soupis parcel</title>"), std::string::npos);
        }
        else
        {
            const persistence::Workbook book = persistence::ReadWorkbook(written);
            std::vector<std::string> names;
            for (const auto& sheet : book.sheets)
                names.push_back(sheet.name);
            EXPECT_EQ(names, kind.sheets);
        }
        ASSERT_FALSE(processes->GetStarted().empty());
        EXPECT_EQ(processes->GetStarted().back().arguments.back(), written) << "the written list is opened";
    }
}
