#pragma once

// The program started in a test on a copy of the demo root, offscreen, with its project open and the graphic
// editor on; a test drives it through the task bars as a forester does.
#include "app/AllPackages.h"
#include "kernel/MessageDispatch.h"
#include "kernel/MessagePump.h"
#include "kernel/TEntity.h"
#include "kernel/TWorld.h"
#include "shell/TControlGroup.h"
#include "shell/TExtendedToolGroup.h"
#include "shell/TGraphicForm.h"
#include "shell/TMainTool.h"
#include "shell/TMevraAction.h"
#include "shell/tests/StartScene.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

TMevraAction* ActionCaptioned(const std::vector<TMevraAction*>& actions, const char* caption);

namespace app_tests {

class ProgramOnDemo : public ::testing::Test
{
protected:
    ProgramOnDemo()
    {
        // A test before may have quit the application: Qt then ends every new modal loop at once until the
        // application's loop has run again.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        QCursor::setPos(-1, -1);
        app::InitializeAllPackages();
        std::filesystem::copy(std::string(QUORDA_SOURCE_DIR) + "/demo/", scene.root,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        tool = TOldMainTool::CreateMainTool<TMainTool>();
        tool->SetArguments({scene.root + "Projekty/Demo/Demo.mpr", scene.root + "quorda.INI"});
        tool->DoIt();
        Pump();
    }

    ~ProgramOnDemo() override
    {
        if (World && World->GetObjectModel())
            World->GetObjectModel()->FreeAll();
        for (const platform::PostedMessage& posted : scene.application.Queue().TakePending())
            kernel::DiscardElementMessage(posted);
    }

    static void Pump()
    {
        for (int pass = 0; pass < 20; ++pass)
            kernel::PumpMessages();
    }

    /// The graphic editor's map window "GW".
    TGraphicForm* Window()
    {
        TControlGroup* editor = tool->GetEditor();
        return editor ? dynamic_cast<TGraphicForm*>(editor->GetToolByName("GW")) : nullptr;
    }

    /// Chooses the task on the map window's task bar and triggers its tool of that caption; the tool's action, or
    /// null (a failure) when the task or the tool is missing.
    TMevraAction* TriggerAction(const char* task, const char* caption)
    {
        TGraphicForm* window = Window();
        TMevraAction* chosen = window ? ActionCaptioned(window->GetTasks()->Actions(), task) : nullptr;
        if (!chosen)
        {
            ADD_FAILURE() << "no task " << task;
            return nullptr;
        }
        chosen->trigger();
        Pump();
        TMevraAction* action = ActionCaptioned(window->GetTaskTools()->Actions(), caption);
        if (!action)
        {
            ADD_FAILURE() << "no action " << caption << " in the task " << task;
            return nullptr;
        }
        action->trigger();
        Pump();
        return action;
    }

    /// Runs Lua lines through the main tool, as a task's button runs its script file.
    void RunScript(const std::string& lines)
    {
        const std::string file = scene.root + "skript.zarvo";
        std::ofstream(file, std::ios::binary) << lines;
        tool->ExecuteScript(file);
        Pump();
    }

    TEntity* ProjectData() { return dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA")); }

    starttest::StartScene scene;
    TMainTool* tool = nullptr;
};

/// Answers every modal window as soon as it opens with `answer`, and keeps their titles.
class ModalAnswerer
{
public:
    using Answer = std::function<void(QWidget* modal)>;

    explicit ModalAnswerer(Answer answer) : m_answer(std::move(answer))
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // An answer that leaves its window open would be given again and again.
            if (!modal || titles.size() >= 20)
                return;
            titles.push_back(modal->windowTitle().toStdString());
            m_answer(modal);
        });
        m_timer.start();
    }

    std::vector<std::string> titles;

private:
    Answer m_answer;
    QTimer m_timer;
};

} // namespace app_tests
