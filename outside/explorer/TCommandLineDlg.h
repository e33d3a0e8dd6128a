#pragma once

#include "kernel/Ref.h"
#include "kernel/TElement.h"

#include <QDialog>

#include <string>

class QPlainTextEdit;

/**
 * The script command-line window: the user types Lua lines and runs them, each run through a fresh script command
 * line (TCommandLine) whose `Input` is the element the window is bound to (`SetFE`), so a line reaches it as
 * `Input`. The answer, or the error, is added to the window's log. Shown modeless; it frees itself when closed.
 */
class TCommandLineDlg : public QDialog
{
public:
    explicit TCommandLineDlg(QWidget* parent = nullptr);

    /// Binds the window to the element; a freed element reads as none.
    void SetFE(TElement* element);
    TElement* GetFE() const { return m_bound.Get(); }

    /// Runs the text as a script and logs it with its answer; returns the answer (the error text on failure).
    std::string RunText(const std::string& text);
    QPlainTextEdit* Editor() const { return m_editor; }
    QPlainTextEdit* Log() const { return m_log; }

private:
    kernel::Ref<TElement> m_bound;
    QPlainTextEdit* m_editor;
    QPlainTextEdit* m_log;
};
