#pragma once

// The program started in the test's own process on a copy of the demo root, offscreen, as a forester starts it:
// its project open and the graphic editor on. A test drives it through the task bars and answers the dialogs they
// open through their widgets; `ProgramOnDemoCopy` starts it again on the same files after it quit.
#include "app/AllPackages.h"
#include "testsupport/shell/StartScene.h"

#include "kernel/MessageDispatch.h"
#include "kernel/MessagePump.h"
#include "kernel/TEntity.h"
#include "kernel/TWorld.h"
#include "shell/TControlGroup.h"
#include "shell/TExtendedToolGroup.h"
#include "shell/TGraphicForm.h"
#include "shell/TGraphic_Form.h"
#include "shell/TMainForm.h"
#include "shell/TMainTool.h"
#include "shell/TMevraAction.h"
#include "shell/TMevraImage.h"
#include "shell/TSelectDirDialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSize>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/// The action of that caption, or null.
inline TMevraAction* ActionCaptioned(const std::vector<TMevraAction*>& actions, const char* caption)
{
    for (TMevraAction* action : actions)
        if (action->text() == QString::fromUtf8(caption))
            return action;
    return nullptr;
}

namespace app_tests {

/// Copies the demo root into a root folder of a test's scene.
inline void CopyDemoRoot(const std::string& root)
{
    std::filesystem::copy(std::string(QUORDA_SOURCE_DIR) + "/demo/", root,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

/// Delivers the program's posted messages, and those their handlers post, as its loop does between events.
inline void PumpProgram()
{
    for (int pass = 0; pass < 20; ++pass)
        kernel::PumpMessages();
}

/// A test before may have quit the application (the program's own quit): Qt then ends every new modal loop at once
/// until the application's loop has run again, so it runs here for a moment.
inline void LetQuitSettle()
{
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

/// Starts the program on the demo project of a root: a fresh main tool with the project open and the map window on.
inline TMainTool* StartProgram(const std::string& root)
{
    LetQuitSettle();
    app::InitializeAllPackages();
    TMainTool* tool = TOldMainTool::CreateMainTool<TMainTool>();
    tool->SetArguments({root + "Projekty/Demo/Demo.mpr", root + "quorda.INI"});
    tool->DoIt();
    PumpProgram();
    return tool;
}

/// Frees the project's data while the world is whole and drops what is left in the queue undelivered, so that no
/// handler meets a world half freed.
inline void FreeProjectData(starttest::StartScene& scene)
{
    if (World && World->GetObjectModel())
        World->GetObjectModel()->FreeAll();
    for (const platform::PostedMessage& posted : scene.application.Queue().TakePending())
        kernel::DiscardElementMessage(posted);
}

/// The graphic editor's map window "GW".
inline TGraphicForm* MapWindow(TMainTool& tool)
{
    TControlGroup* editor = tool.GetEditor();
    return editor ? dynamic_cast<TGraphicForm*>(editor->GetToolByName("GW")) : nullptr;
}

/// What went wrong so far: error boxes, warnings, and boxes about files the root lacks.
/// Chooses the task on the map window's task bar and triggers its tool of that caption; the tool's action, or null
/// (a failure) when the window, the task or the tool is missing.
inline TMevraAction* TriggerTaskTool(TGraphicForm* window, const char* task, const char* caption)
{
    TMevraAction* chosen = window ? ActionCaptioned(window->GetTasks()->Actions(), task) : nullptr;
    if (!chosen)
    {
        ADD_FAILURE() << "no task " << task;
        return nullptr;
    }
    chosen->trigger();
    PumpProgram();
    TMevraAction* action = ActionCaptioned(window->GetTaskTools()->Actions(), caption);
    if (!action)
    {
        ADD_FAILURE() << "no action " << caption << " in the task " << task;
        return nullptr;
    }
    action->trigger();
    PumpProgram();
    return action;
}

/// Runs Lua lines through the main tool from a script file in `folder`, as a task's button runs its script file.
inline void RunScriptLines(TMainTool& tool, const std::string& folder, const std::string& lines)
{
    const std::string file = folder + "skript.zarvo";
    std::ofstream(file, std::ios::binary) << lines;
    tool.ExecuteScript(file);
    PumpProgram();
}

inline std::vector<std::string> ShownFailures(const testsupport::RecordingNotifier& notifier)
{
    std::vector<std::string> failures;
    for (const testsupport::RecordingNotifier::Shown& shown : notifier.GetShown())
        if (shown.kind == testsupport::RecordingNotifier::Kind::Error ||
            shown.kind == testsupport::RecordingNotifier::Kind::Warning ||
            shown.text.find("Nelze nalézt soubor") != std::string::npos ||
            shown.text.find("World Level Error") != std::string::npos ||
            shown.text.find("neexistuje") != std::string::npos)
            failures.push_back(shown.text);
    return failures;
}

class ProgramOnDemo : public ::testing::Test
{
protected:
    ProgramOnDemo()
    {
        QCursor::setPos(-1, -1);
        CopyDemoRoot(scene.root);
        tool = StartProgram(scene.root);
    }

    ~ProgramOnDemo() override { FreeProjectData(scene); }

    static void Pump() { PumpProgram(); }

    /// The graphic editor's map window "GW".
    TGraphicForm* Window() { return MapWindow(*tool); }

    /// Chooses the task on the map window's task bar and triggers its tool of that caption; the tool's action, or
    /// null (a failure) when the task or the tool is missing.
    TMevraAction* TriggerAction(const char* task, const char* caption)
    {
        return TriggerTaskTool(Window(), task, caption);
    }

    /// Runs Lua lines through the main tool, as a task's button runs its script file.
    void RunScript(const std::string& lines) { RunScriptLines(*tool, scene.root, lines); }

    TEntity* ProjectData() { return dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA")); }

    starttest::StartScene scene;
    TMainTool* tool = nullptr;
};

/// An answer to one modal window: fills its widgets in and presses its button.
using Answer = std::function<void(QWidget* modal)>;

/// Answers every modal window as soon as it opens with `answer`, and keeps their titles.
class ModalAnswerer
{
public:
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

/**
 * Answers the modal windows in the order a step opens them. A window no answer is left for is cancelled and its
 * title kept, so that a dialog the step did not expect fails it instead of hanging the test.
 */
class ModalAnswers
{
public:
    ModalAnswers()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == m_answering)
                return;
            m_answering = modal;
            if (!m_answers.empty())
            {
                const Answer answer = std::move(m_answers.front());
                m_answers.pop_front();
                answer(modal);
            }
            else
            {
                unexpected.push_back(modal->windowTitle().toStdString());
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
            m_answering = nullptr;
        });
        m_timer.start();
    }

    void Then(Answer answer) { m_answers.push_back(std::move(answer)); }
    bool AllGiven() const { return m_answers.empty(); }

    std::vector<std::string> unexpected;

private:
    QTimer m_timer;
    std::deque<Answer> m_answers;
    QWidget* m_answering = nullptr;
};

/// The folder dialog answered with `folder` (empty: the folder it offers) and OK.
inline Answer ChooseFolder(std::string folder = {})
{
    return [folder](QWidget* modal) {
        auto* form = dynamic_cast<Tf_SelectDir*>(modal);
        ASSERT_NE(form, nullptr) << modal->windowTitle().toStdString();
        if (!folder.empty())
            form->SetDirectory(folder);
        auto* ok = modal->findChild<QPushButton*>("b_OK");
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    };
}

/// The Dunel block dialog of Výstupy → Export do Dunelu: the block and the control folder typed in (an empty text
/// keeps what the dialog offers), then OK, or Storno when `cancel`.
inline Answer DunelBlock(std::string block, std::string control = {}, bool cancel = false)
{
    return [block, control, cancel](QWidget* modal) {
        auto* blockEdit = modal->findChild<QLineEdit*>("ed_Blok");
        auto* controlEdit = modal->findChild<QLineEdit*>("ed_RidiciSoubory");
        ASSERT_TRUE(blockEdit && controlEdit) << modal->windowTitle().toStdString();
        if (!block.empty())
            blockEdit->setText(QString::fromStdString(block));
        if (!control.empty())
            controlEdit->setText(QString::fromStdString(control));
        auto* button = modal->findChild<QPushButton*>(cancel ? "b_Storno" : "b_OK");
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    };
}

/// The layer import form: the folder walked to through the drive and folder lists, the file type chosen, each file
/// double-clicked into the grid, and OK.
inline Answer ImportLayers(std::string folder, std::string type, std::vector<std::string> files)
{
    return [folder, type, files](QWidget* modal) {
        auto* drives = modal->findChild<QComboBox*>("InDrive");
        auto* folders = modal->findChild<QListWidget*>("InDir");
        auto* list = modal->findChild<QListWidget*>("InFile");
        auto* filter = modal->findChild<QComboBox*>("InFilter");
        auto* ok = modal->findChild<QPushButton*>("BitBtn1");
        ASSERT_TRUE(drives && folders && list && filter && ok) << modal->windowTitle().toStdString();
        emit drives->textActivated("/");
        for (const std::filesystem::path& part : std::filesystem::path(folder).relative_path())
        {
            const QList<QListWidgetItem*> found =
                folders->findItems(QString::fromStdString(part.string()), Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << part << " in " << folder;
            folders->setCurrentItem(found.front());
            emit folders->itemActivated(found.front());
        }
        filter->setCurrentIndex(filter->findText(QString::fromStdString(type)));
        ASSERT_GE(filter->currentIndex(), 0) << type;
        for (const std::string& file : files)
        {
            // File names are matched as the file system's listing writes them, in either case.
            const QList<QListWidgetItem*> found = list->findItems(QString::fromStdString(file), Qt::MatchFixedString);
            ASSERT_EQ(found.size(), 1) << file << " in " << folder;
            list->setCurrentItem(found.front());
            emit list->itemDoubleClicked(found.front());
        }
        QTest::mouseClick(ok, Qt::LeftButton);
    };
}

/** One start of the program on the scene's root: its project open and the map window on, at a window size. */
class ProgramStart
{
public:
    ProgramStart(starttest::StartScene& scene, QSize size) : m_scene(scene)
    {
        tool = StartProgram(scene.root);
        if (TMainForm* form = tool->GetMainForm())
        {
            form->resize(size);
            QCoreApplication::processEvents();
            Pump();
        }
    }

    /// The program's end as its process ends: windows closed, the world freed, undelivered messages dropped.
    ~ProgramStart()
    {
        std::vector<QPointer<QWidget>> windows;
        for (QWidget* window : QApplication::topLevelWidgets())
            windows.emplace_back(window);
        for (const QPointer<QWidget>& window : windows)
            if (window && window->isVisible())
                window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (World && World->GetObjectModel())
            World->GetObjectModel()->FreeAll();
        if (World)
            kernel::Free(World);
        for (const platform::PostedMessage& posted : m_scene.application.Queue().TakePending())
            kernel::DiscardElementMessage(posted);
    }

    ProgramStart(const ProgramStart&) = delete;
    ProgramStart& operator=(const ProgramStart&) = delete;

    static void Pump() { PumpProgram(); }

    TGraphicForm* Window() const { return MapWindow(*tool); }

    /// Chooses the task of that caption and triggers its action of that caption; every dialog the step opens must
    /// have had its answer, and no error may have been shown.
    void Run(const char* task, const char* action)
    {
        SCOPED_TRACE(std::string(task) + " → " + action);
        TGraphicForm* window = Window();
        ASSERT_NE(window, nullptr);
        TMevraAction* chosen = ActionCaptioned(window->GetTasks()->Actions(), task);
        ASSERT_NE(chosen, nullptr);
        chosen->trigger();
        Pump();
        TMevraAction* step = ActionCaptioned(window->GetTaskTools()->Actions(), action);
        ASSERT_NE(step, nullptr);
        step->trigger();
        Pump();
        EXPECT_EQ(Failures(), std::vector<std::string>{});
        EXPECT_EQ(answers.unexpected, std::vector<std::string>{});
        EXPECT_TRUE(answers.AllGiven()) << "a dialog the step should open did not open";
        answers.unexpected.clear();
        m_scene.notifier->Clear();
    }

    /// Soubor → Uložit Projekt, then Soubor → Konec aplikace answered Ano: the program ends as its process would.
    void SaveAndQuit()
    {
        QAction* save = tool->GetMainForm()->findChild<QAction*>("a_SaveProject");
        ASSERT_NE(save, nullptr);
        save->trigger();
        Pump();
        m_scene.notifier->ScriptAnswer(platform::Answer::Yes);
        m_scene.notifier->ScriptAnswer(platform::Answer::Yes);
        tool->GetMainForm()->close();
        Pump();
        QCoreApplication::processEvents();
        Pump();
        EXPECT_TRUE(m_scene.application->Terminated());
        EXPECT_EQ(Failures(), std::vector<std::string>{});
    }

    /// Error boxes, warnings and boxes about files the root lacks.
    std::vector<std::string> Failures() const { return ShownFailures(*m_scene.notifier); }

    /// The map window's picture after it drew its current view.
    QImage Picture() const
    {
        Pump();
        QCoreApplication::processEvents();
        Pump();
        TGraphicForm* window = Window();
        return window ? window->GetGraphicForm()->GetImage()->GetBitmap().GetImage().copy() : QImage();
    }

    ModalAnswers answers;
    TMainTool* tool = nullptr;

private:
    starttest::StartScene& m_scene;
};

/** A copy of the demo root and the program on it; `Restart` starts it again on the same files. */
class ProgramOnDemoCopy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CopyDemoRoot(scene.root);
        Restart();
    }

    void TearDown() override { program.reset(); }

    void Restart()
    {
        program.reset();
        program = std::make_unique<ProgramStart>(scene, QSize(1280, 900));
    }

    /// The project's data, DATA of the object model.
    static TEntity* Data()
    {
        return World && World->GetObjectModel()
                   ? dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"))
                   : nullptr;
    }

    static TEntity* Layer(const char* name)
    {
        TEntity* data = Data();
        return data ? dynamic_cast<TEntity*>(data->FindElementName(name)) : nullptr;
    }

    starttest::StartScene scene;
    std::unique_ptr<ProgramStart> program;
};

} // namespace app_tests
