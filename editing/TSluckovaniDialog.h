#pragma once

#include "shell/TMevraDialog.h"

class QCheckBox;
class QPushButton;

/**
 * The form of the connector-mark dialog: the check box cb_Slucka "Zobrazit slučku" above the buttons b_Angle
 * "Úhel slučky" (modal result 3), b_Position "Pozice sl." (4), b_OK and b_Storno. Turning and moving a mark make
 * sense only while its symbol is shown, so the two buttons follow the check box.
 */
class TSluckovaniDialog_Form : public TMevraDialog_Form
{
public:
    TSluckovaniDialog_Form();
    const char* FormClassName() const override { return "TSluckovaniDialog_Form"; }

    QCheckBox* SluckaBox() const { return m_slucka; }
    QPushButton* AngleButton() const { return m_angle; }
    QPushButton* PositionButton() const { return m_position; }
    /// b_Angle and b_Position enabled exactly when the box is checked.
    void FollowSluckaBox();

private:
    QCheckBox* m_slucka = nullptr;
    QPushButton* m_angle = nullptr;
    QPushButton* m_position = nullptr;
};

/**
 * The dialog of the connector-mark editor: whether the mark shows its symbol (Slucka), and whether to keep the
 * mark (1), cancel (2), turn it (3) or move it (4). A click on the check box tells the owning editor at once
 * (message 50), so the mark on the map shows or hides its symbol while the dialog is open.
 */
class TSluckovaniDialog : public TMevraDialog
{
public:
    QUORDA_ELEMENT_CLASS(TSluckovaniDialog)

    void CreateForm() override;

    /// The check box's state; false while there is no form.
    bool GetSlucka() const;
    /// Sets the check box (and the buttons that follow it); nothing without a form.
    void SetSlucka(bool shown);

    TSluckovaniDialog_Form* SluckaForm() const;

private:
    void SluckaClicked();
};
