#pragma once

#include "shell/TMevraDialog.h"

#include <string>

class QLabel;

/// The confirmation form: the message l_Message above the buttons "&Ano" (1), "&Ne" (3) and "&Storno" (2).
class TMevraConfirmDialog_Form : public TMevraDialog_Form
{
public:
    TMevraConfirmDialog_Form();
    const char* FormClassName() const override { return "TMevraConfirmDialog_Form"; }

    QLabel* Message() const { return m_message; }
    QPushButton* NoButton() const { return m_no; }

private:
    QLabel* m_message;
    QPushButton* m_no;
};

/// A yes/no/cancel question; its Text is the message (empty and no effect without a form).
class TMevraConfirmDialog : public TMevraDialog
{
public:
    QUORDA_ELEMENT_CLASS(TMevraConfirmDialog)

    /// A TMevraConfirmDialog_Form that knows the tool and refuses the platform's close; no form events are bound.
    void CreateForm() override;

    std::string GetText() const;
    void SetText(const std::string& text);
};

/// Shows a confirmation dialog with `text` under `caption`: 1 for "&Ano", 3 for "&Ne" and 2 for "&Storno" (or a
/// closed window).
int RunConfirmDialog(const std::string& caption, const std::string& text);

/// Asks the platform's notifier a yes/no/cancel question (the program's notifier runs the confirmation dialog):
/// 1 for yes, 3 for no, 2 for cancel.
int ConfirmResult(const std::string& caption, const std::string& text);
/// The caption of a question that has none of its own.
inline constexpr const char* kConfirmCaption = "Potvrzení";

/// ConfirmResult under kConfirmCaption; true exactly for yes.
bool ConfirmYes(const std::string& text);
