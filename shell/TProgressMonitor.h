#pragma once

#include "kernel/Ref.h"
#include "kernel/TTechnology.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <string>

class QLabel;
class QProgressBar;
class QScrollArea;
class QVBoxLayout;

/**
 * The window of one running tool: its process name (l_ProcessName), its current text (l_Text) and a gauge. The
 * user cannot close it: it closes only once its monitor lets it (CloseAllowed).
 */
class TProcessMonitorForm : public QWidget
{
public:
    TProcessMonitorForm();

    QLabel* ProcessName() const { return m_processName; }
    QLabel* Text() const { return m_text; }
    QProgressBar* Gauge() const { return m_gauge; }
    bool GetCloseAllowed() const { return m_closeAllowed; }
    void SetCloseAllowed(bool allowed) { m_closeAllowed = allowed; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_processName;
    QLabel* m_text;
    QProgressBar* m_gauge;
    bool m_closeAllowed = false;
};

/**
 * The stay-on-top window "Progress": the process windows docked one above another at its bottom, in a list that
 * scrolls once they would make the window taller than the screen's available height. The window keeps within
 * that height and on the screen. While a dialog waits for the user's answer (a modal window is open) the window
 * steps aside, so that it never covers the question; it comes back once the question is answered.
 */
class TProgressMonitorForm : public QWidget
{
public:
    TProgressMonitorForm();

    /// The window is wanted on the screen: it shows now, or once no dialog waits for an answer.
    void Appear();
    /// The window is not wanted any more: it hides.
    void Disappear();
    bool IsWanted() const { return m_wanted; }

    /// Docks a process window at the bottom of the stack.
    void Dock(TProcessMonitorForm* process);
    /// The height of the client area for `processCount` process windows, at most the screen's available height
    /// (the list then scrolls to its newest window).
    void FitTo(int processCount);
    /// Whether the list is cut to the screen and scrolls.
    bool Scrolls() const;

private:
    /// The tallest client area whose window, title bar included, fits the available height of its screen.
    int AvailableHeight() const;
    /// Moves the window back into the available area of its screen where it stands out of it.
    void KeepOnScreen();
    /// Shows the window when it is wanted and no dialog waits for an answer, hides it otherwise.
    void ShowUnlessAsked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScrollArea* m_list;
    QVBoxLayout* m_stack;
    bool m_wanted = false;
};

/**
 * Shows the progress of one tool (its Process) in a process window. The monitor keeps the tool's own range and
 * position; the gauge shows them as a percentage, so a tool that reports every one of many thousand items repaints
 * it only when the shown percent changes.
 */
class TProcessMonitor : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TProcessMonitor)

    void Create() override;
    /// Lets the window close and frees it.
    void Destroy() override;

    TProcessMonitorForm* GetForm() const { return m_form.data(); }

    TElement* GetProcess() const { return m_process.Get(); }
    void SetProcess(TElement* process) { m_process = process; }
    std::string GetProcessName() const;
    void SetProcessName(const std::string& name);
    std::string GetText() const;
    void SetText(const std::string& text);
    std::int32_t GetMinProgress() const;
    void SetMinProgress(std::int32_t value);
    std::int32_t GetMaxProgress() const;
    void SetMaxProgress(std::int32_t value);
    std::int32_t GetProgress() const;
    void SetProgress(std::int32_t value);

private:
    /// Sets the gauge to the percent the position makes of the range; an unchanged percent leaves it unpainted.
    void ShowProgress();

    QPointer<TProcessMonitorForm> m_form;
    kernel::Ref<TElement> m_process;
    std::int32_t m_minProgress = 0;
    std::int32_t m_maxProgress = 100;
    std::int32_t m_progress = 0;
};

/**
 * The progress display of the main tool: one process monitor per tool that sent a progress start (10), all in
 * one "Progress" window that grows and shrinks with their number. Position (11), maximum (12) and text (14) go
 * to the sender's monitor; an end (13) frees it. A tool freed while its progress runs posts its end as it goes,
 * and that end names a sender that no longer exists: every start and end therefore also frees the monitors whose
 * tool is gone, so that finished work never stays listed. After the last end the window hides, the owners get 3
 * (done) and the monitor asks itself to quit (2).
 */
class TProgressMonitor : public TTechnology
{
public:
    QUORDA_ELEMENT_CLASS(TProgressMonitor)

    void Create() override;
    void Destroy() override;
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;

    TProgressMonitorForm* GetForm() const { return m_form.data(); }
    /// The monitor of `process`; null for a sender that never started.
    TProcessMonitor* FindProcessMonitor(const TElement* process);
    int ProcessMonitorCount();

private:
    void Start(TMevraMessage* msg);
    void End(TMevraMessage* msg);
    /// Frees the monitors of tools that are gone.
    void DropFinished();

    QPointer<TProgressMonitorForm> m_form;
};
