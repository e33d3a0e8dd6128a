#pragma once

#include "kernel/Ref.h"
#include "shell/TMevraForm.h"

#include <QPoint>
#include <QPointer>

#include <memory>
#include <optional>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QFrame;
class TControlGroup;
class TGraphicForm;
class TMenuBar;

namespace platform {
class IniFile;
class Timer;
}

/**
 * The application's main window: a TMevraForm with a status bar whose text is the main tool's `Text`. While its
 * own closing is off (the main tool switches it off), closing it asks the tool to quit (posts 2) and leaves the
 * decision to the tool; the menus and tool bars of the full main window are built on it.
 *
 * Its `Timer` (off until the tool sets it up) is the auto-save clock: each tick writes the bound tool's
 * "TimeToAutoSave" by name, so any tool that publishes it can be driven.
 */
class TMainForm : public TMevraForm
{
public:
    TMainForm();
    ~TMainForm() override;

    const char* FormClassName() const override { return "TMainForm"; }

    std::string GetStatusText() const;
    void SetStatusText(const std::string& text);
    /// A lasting mark in the status bar that passing texts do not replace ("Jen pro čtení"); empty hides it.
    void SetReadOnlyMark(const std::string& text);
    std::string GetReadOnlyMark() const;

    /// The action of that object name ("a_NewProject" …); null when there is none.
    QAction* Action(const std::string& name) const;
    /// "MainMenu1": shown by the control bar's menu bar, or by the docked editor's.
    QMenu* GetMainMenu() const { return m_mainMenu; }
    /// "ControlBar1": the menu bar while no editor is docked.
    QToolBar* GetControlBar() const { return m_controlBar; }
    /// Save, save as and archive, off until the first project.
    void EnableProjectActions();

    /// The caption from the program file's version data: its product name, " verze " and its file version.
    void SetCaptionFromVersion(const std::string& programFile);
    /// Plays "Mevra00M.gif" of the folder in the animation panel; without the file the panel stays empty.
    void StartAnimation(const std::string& folder);
    QLabel* Animation() const { return m_animate; }

    /// Takes the editor's graphic window ("GW") as the client area, without its side bars; its menu bar takes
    /// the main menu and the control bar hides. The window's "Tasks" and "TaskTools" bars float beside it; the
    /// main window's keys, dropped files and the ends of its moves and resizes go to the graphic window.
    void DockEditor(TControlGroup& editor);
    /// Gives the graphic window back to its tool, which frees it with the editor; the control bar shows the menu.
    void UndockEditor();
    /// The graphic-editor action (checked while the editor is on).
    QAction* GraphicEditorAction() const { return m_graphicEditor; }
    void SetEditorChecked(bool checked);
    /// The docked graphic window; null while none is docked.
    TGraphicForm* DockedWindow() const;
    /// The model coordinates under the cursor and the scale of the docked map, as the status bar shows them.
    std::string GetReadOut() const;

    /// The window's bounds and its bars' places from the section "MainForm"; missing keys keep the design values
    /// and bounds that lie off every screen are moved onto the primary one.
    void ReadPlacement(const platform::IniFile& ini);
    void WritePlacement(platform::IniFile& ini) const;

    platform::Timer& Timer() const { return *m_timer; }
    /// One tick of the auto-save clock.
    void TimerTimer();

protected:
    void closeEvent(QCloseEvent* event) override;
    /// The base's key preview, then the keys of the main window go to the docked graphic window; the docked map's
    /// cursor moves and repaints update the read-out.
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// The map and the legend strip beside it make the window wider than its first size: where the user has not
    /// put the window yet, it stays whole on its screen as it grows.
    void resizeEvent(QResizeEvent* event) override;

private:
    /// The actions of the table in TMainFormActions.cpp, each posting its command to the bound tool.
    void CreateActions();
    void CreateMainMenu();
    void CreateAnimatePanel();
    /// The hidden items of the help menu that only developers reach.
    void CreateDeveloperItems(QMenu* help);
    void KeepOnScreen();
    /// The read-out from the docked map's projection at that point of its image (none: the scale alone).
    void UpdateReadOut(const QPoint* imagePoint);
    void PostCommand(int code, TElement* data = nullptr);
    /// A text message 112 naming the script, with the bound tool as sender.
    void PostScript(const std::string& script);

    QLabel* m_status = nullptr;
    QAction* m_graphicEditor = nullptr;
    QMenu* m_mainMenu = nullptr;
    QToolBar* m_controlBar = nullptr;
    TMenuBar* m_menuBar = nullptr;
    QFrame* m_animatePanel = nullptr;
    QLabel* m_animate = nullptr;
    QLabel* m_readOut = nullptr;
    QLabel* m_readOnlyMark = nullptr;
    /// The docked graphic window's tool and image: they go with the editor, so both are read as possibly gone.
    kernel::Ref<TElement> m_docked;
    QPointer<QWidget> m_dockedImage;
    /// Where the cursor was last seen over the docked map's image; none once it left.
    std::optional<QPoint> m_cursorOnImage;
    /// The animation panel's place, kept from the options file for the next run.
    int m_animateLeft = 0;
    int m_animateTop = 0;
    std::unique_ptr<platform::Timer> m_timer;
};
