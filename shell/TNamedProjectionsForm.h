#pragma once

#include "shell/TMevraForm.h"
#include "shell/TMevraFrame.h"

#include <string>

class QListWidget;
class QLineEdit;
class QPushButton;
class QToolButton;

/**
 * The strip of the view-extent tool in the graphic window (104 × 23): back to the previous extent, on to the next
 * one, and the toggle "Aa" that opens the window of named views. Each button writes a property of the tool by
 * name.
 */
class TProjections_Frame : public TMevra_Frame
{
public:
    TProjections_Frame();

    /// "Previous" := true.
    void b_PreviousClick();
    /// "Next" := true.
    void b_NextClick();
    /// "SetUserProjections" := whether the toggle is now down.
    void b_UserProjectionsClick();

    QToolButton* b_Previous;
    QToolButton* b_Next;
    QToolButton* b_UserProjections;
};

/**
 * The window "Uložené pohledy" (stays on top): the names of the stored views, a name box with the button that
 * stores the current extent under it, and the button that deletes the chosen view. Clicking a name shows that
 * view. The window only writes properties of its tool; the tool fills and empties the list.
 */
class TNamedProjections_Form : public TMevraForm
{
public:
    TNamedProjections_Form();

    const char* FormClassName() const override { return "TNamedProjections_Form"; }

    /// Stores the current extent under the name in the box; an empty name or one already listed is refused.
    void Button1Click();
    /// Deletes the chosen view.
    void Button2Click();
    /// Shows the clicked view.
    void ListBoxClick();
    /// Posts the window-closed message from the tool to itself and lets the window close.
    void FormCloseQuery(bool& canClose);

    QWidget* Panel1;
    QLineEdit* Edit;
    QPushButton* Button1;
    QPushButton* Button2;
    QListWidget* ListBox;

private:
    /// Refuses the name with `text` and puts the focus back into the name box.
    void Refuse(const std::string& text);
};
