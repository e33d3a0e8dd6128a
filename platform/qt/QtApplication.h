#pragma once

#include "platform/Application.h"
#include "platform/MessageQueue.h"

#include <QCursor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform_qt {

class GuiApplication;
class QueueBridge;

/**
 * The platform application object under Qt: the platform's settings mapped onto the GuiApplication (title as
 * the application's display name, the hint switch, pause and hide pause on Qt's tool tips, the hint colour on
 * the tool tips' palette), the main window, and the loop: ProcessMessages handles the pending Qt events and a
 * pass of the platform queue, Run is the Qt loop, Terminate ends it.
 *
 * It brings the queue bridge: the platform queue installed when the object is made is delivered by the Qt loop
 * (AttachQueue attaches another). Install it with platform::InstallApplication; the GuiApplication must outlive it.
 */
class QtApplication : public platform::Application
{
public:
    using HintChanged = std::function<void(const std::string& hint)>;

    explicit QtApplication(GuiApplication& application);
    ~QtApplication() override;

    std::string GetTitle() const override;
    void SetTitle(const std::string& title) override;
    std::string GetExeName() const override;
    std::string GetHelpFile() const override { return m_helpFile; }
    void SetHelpFile(const std::string& helpFile) override { m_helpFile = helpFile; }
    std::string GetHint() const override { return m_hint; }
    /// Stores the text and, when it changed, tells the hint-changed callback (the status bar of the main window).
    void SetHint(const std::string& hint) override;
    bool GetShowHint() const override;
    void SetShowHint(bool showHint) override;
    std::int32_t GetHintColor() const override { return m_hintColor; }
    /// A colour 0x00BBGGRR paints the tool tips' background; a system colour (high byte set) restores the style's.
    void SetHintColor(std::int32_t color) override;
    std::int32_t GetHintPause() const override;
    void SetHintPause(std::int32_t milliseconds) override;
    void SetHintHidePause(std::int32_t milliseconds);
    void SetHintChanged(HintChanged callback) { m_hintChanged = std::move(callback); }

    std::int32_t GetObjectHandle() const override;
    std::int32_t GetMainWindowHandle() const override;
    /// The main window; null until one is set and after it was destroyed.
    QWidget* GetMainWindow() const { return m_mainWindow; }
    void SetMainWindow(QWidget* window) { m_mainWindow = window; }

    /// Pending Qt events and one pass of the platform queue; answers the messages delivered.
    int ProcessMessages() override;
    /// The Qt loop until Terminate.
    void Run() override;
    void Terminate() override;

    /// Delivers another queue (a test's) through the Qt loop.
    void AttachQueue(platform::MessageQueue& queue);
    QueueBridge& GetBridge() { return *m_bridge; }

    /// Keeps a widget that has no other owner (a form or frame the program gives to the application) and
    /// deletes it with this object, unless it was deleted or given a parent before. Widgets deleted meanwhile are
    /// forgotten then: a long session opens a form for every dialog it shows.
    void KeepUntilExit(QWidget* widget);
    /// How many widgets are kept.
    std::size_t KeptCount() const { return m_kept.size(); }
    /// The numbered cursor table the program fills from its cursor files; 0 is the default arrow.
    void SetCursor(int index, const QCursor& cursor) { m_cursors[index] = cursor; }
    /// The cursor at that number; null when none was set (0 always answers the default arrow).
    const QCursor* FindCursor(int index) const;

private:
    GuiApplication& m_application;
    std::unique_ptr<QueueBridge> m_bridge;
    QPointer<QWidget> m_mainWindow;
    std::string m_helpFile;
    std::string m_hint;
    std::int32_t m_hintColor = platform::HeadlessApplication::kDefaultHintColor;
    HintChanged m_hintChanged;
    std::vector<QPointer<QWidget>> m_kept;
    std::map<int, QCursor> m_cursors{{0, QCursor(Qt::ArrowCursor)}};
};

/// The installed application object when it is the Qt one; null otherwise.
QtApplication* CurrentQtApplication();

} // namespace platform_qt
