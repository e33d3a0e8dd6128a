#pragma once

#include "shell/TFormTool.h"

#include <QPointer>

#include <cstdint>
#include <string>

class QFrame;
class QPushButton;
class QVBoxLayout;
class QWidget;

/**
 * The form of the dialog tools: an area for the derived dialogs' controls above a bottom panel (Panel1) with the
 * buttons b_OK ("&OK", modal result 1) and b_Storno ("&Storno", modal result 2).
 */
class TMevraDialog_Form : public TMevraForm
{
public:
    TMevraDialog_Form();
    const char* FormClassName() const override { return "TMevraDialog_Form"; }

    /// Where derived dialogs put their controls.
    QWidget* Body() const { return m_body; }
    QFrame* Panel() const { return m_panel; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

protected:
    /// A button of the panel (placed before the cancel button) that ends the modal loop with `modalResult`.
    QPushButton* AddPanelButton(const char* name, const char* caption, int modalResult);
    /// Escape that no control of the form took presses b_Storno, and Enter presses the focused button or b_OK (the
    /// default button), as in every dialog of the desktop.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* m_body;
    QFrame* m_panel;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

/**
 * The base of the dialogs that ask the user something: DoIt shows the form modally and keeps its modal result in
 * Result (1 = OK). DontShowForm answers OK without a window. After every DoIt, AfterDoItScript is posted as a
 * script (112) and run at once; derived dialogs post StatusScript (RunStatusScript) when their state changes.
 */
class TMevraDialog : public TFormTool
{
public:
    QUORDA_ELEMENT_CLASS(TMevraDialog)

    /// A TMevraDialog_Form that knows the tool, refuses the platform's close and runs only the show hook.
    void CreateForm() override;
    void DoIt() override;

    /// Posts StatusScript (112) when it is not empty.
    void RunStatusScript();

    std::int32_t GetResult() const { return m_result; }
    void SetResult(std::int32_t result) { m_result = result; }
    bool GetDontShowForm() const { return m_dontShowForm; }
    void SetDontShowForm(bool value) { m_dontShowForm = value; }
    bool GetModified() const { return m_modified; }
    void SetModified(bool value) { m_modified = value; }
    std::string GetOKText() const;
    void SetOKText(const std::string& text);
    std::string GetStornoText() const;
    void SetStornoText(const std::string& text);
    const std::string& GetStatusScript() const { return m_statusScript; }
    void SetStatusScript(const std::string& script) { m_statusScript = script; }
    bool GetHideStandardButtons() const { return m_hideStandardButtons; }
    void SetHideStandardButtons(bool hide);
    const std::string& GetAfterDoItScript() const { return m_afterDoItScript; }
    void SetAfterDoItScript(const std::string& script) { m_afterDoItScript = script; }

    /// The form as a dialog form; null when it is gone or another kind.
    TMevraDialog_Form* DialogForm() const;

protected:
    /// Gives a form made by CreateForm the tool and the dialog's close rule.
    void AdoptDialogForm(TMevraDialog_Form* form);

private:
    std::int32_t m_result = 0;
    bool m_dontShowForm = false;
    bool m_modified = false;
    std::string m_statusScript;
    bool m_hideStandardButtons = false;
    std::string m_afterDoItScript;
};
