#pragma once

#include "shell/TMevraForm.h"

#include <memory>
#include <string>

class QAction;
class QLabel;
class TControlGroup;

namespace platform {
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

    /// Takes the editor's graphic window ("GW") as the client area, without its side bars.
    void DockEditor(TControlGroup& editor);
    /// Gives the graphic window back to its tool, which frees it with the editor.
    void UndockEditor();
    /// The graphic-editor action (checked while the editor is on).
    QAction* GraphicEditorAction() const { return m_graphicEditor; }
    void SetEditorChecked(bool checked);

    platform::Timer& Timer() const { return *m_timer; }
    /// One tick of the auto-save clock.
    void TimerTimer();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_status;
    QAction* m_graphicEditor;
    std::unique_ptr<platform::Timer> m_timer;
};
