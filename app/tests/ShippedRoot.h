#pragma once

// The shipped root as a forester meets it: the program started in the test on a copy of the demo root, offscreen,
// with the main menu's items and every task's actions triggered. Dialogs they open are cancelled unless the test
// answers them; no error may reach the notifier and no script the root should hold may be missing.
#include "ProgramOnDemo.h"

#include "MapWindowProbe.h"

#include "device/TPageProjection.h"
#include "kernel/TIntegerListElement.h"
#include "kernel/TTypeElement.h"
#include "shell/TInterfaceTool.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"

#include <QCursor>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace app_tests {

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
        // A test's mouse move without buttons only places the cursor, and Qt sends no move when the cursor is there
        // already: a test before may have left it on the very pixel this one hovers, so it starts off every window.
        QCursor::setPos(-1, -1);
        CopyDemoRoot(scene.root);
        tool = StartProgram(scene.root);
    }

    ~ShippedRoot() override { FreeProjectData(scene); }

    static void Pump() { PumpProgram(); }

    TGraphicForm* Window() { return MapWindow(*tool); }

    /// What went wrong so far: error boxes, and boxes about files the root lacks.
    std::vector<std::string> Failures() { return ShownFailures(*scene.notifier); }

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

    /// TriggerAction, and the action's button carries its icon.
    TMevraAction* TriggerActionWithIcon(const char* task, const char* caption)
    {
        TMevraAction* action = TriggerAction(task, caption);
        if (action)
        {
            EXPECT_FALSE(action->icon().isNull()) << caption;
        }
        return action;
    }

    /// Chooses the task's tool of that caption in the map window (TriggerActionWithIcon); the tool the window then
    /// holds as a `Tool`, or null when the action is missing or the window holds another tool.
    template <class Tool>
    Tool* ChooseTool(const char* task, const char* caption)
    {
        TGraphicForm* window = Window();
        if (!TriggerActionWithIcon(task, caption) || !window)
            return nullptr;
        return dynamic_cast<Tool*>(window->GetActiveTool());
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

/// A stand group without holes that the map window shows whole, with the pixel of its label point (a point inside it).
struct GroupInView
{
    TGeometryElement* group = nullptr;
    QPoint pixel;
};

/// Up to `wanted` stand groups of the layer that the map window shows whole (an area editor builds the areas of the
/// lines in view only), in layer order.
inline std::vector<GroupInView> GroupsWholeInView(TGraphicForm& window, TEntity& groups, std::size_t wanted)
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

/// The cursors the window's chosen tool asks for by name that the root's register has no picture for.
inline std::vector<std::string> CursorsWithoutPicture(TGraphicForm& window)
{
    std::vector<std::string> missing;
    auto* tool = dynamic_cast<TInterfaceTool*>(window.GetActiveTool());
    TIntegerListElement* cursors = tool ? tool->GetCursorList() : nullptr;
    for (int i = 0; cursors && i < cursors->ElementsCount(); ++i)
        if (auto* entry = dynamic_cast<TIntegerElement*>(cursors->Get(i)); entry && entry->GetValue() == 0)
            missing.push_back(entry->GetName());
    return missing;
}

} // namespace app_tests

using app_tests::ShippedRoot;
