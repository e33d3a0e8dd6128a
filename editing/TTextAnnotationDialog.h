#pragma once

#include "shell/TMevraDialog.h"

class QCheckBox;
class QPushButton;

/**
 * The form of the label dialog: the check boxes cb_Visible "Viditelný" and cb_Fous "Fous" above the buttons
 * b_Anchor "Posun fousu" (3), b_JoinNext "Připojit (geom)" (4), b_Remove "Odpojit (geom)" (6), b_Copy "Vytvořit
 * kopii" (5), b_Delete "Z&rušit text" (7), b_Link "Připojit (text)" (8) and b_Angle "Úhel" (9) with the check box
 * cb_Angle "0" beside it; b_OK (1) and b_Storno (2) of the base form.
 */
class TTextAnnotationDialog_Form : public TMevraDialog_Form
{
public:
    TTextAnnotationDialog_Form();
    const char* FormClassName() const override { return "TTextAnnotationDialog_Form"; }

    QCheckBox* VisibleBox() const { return m_visible; }
    QCheckBox* FousBox() const { return m_fous; }
    QCheckBox* ZeroAngleBox() const { return m_zeroAngle; }
    QPushButton* AnchorButton() const { return m_anchor; }
    QPushButton* JoinNextButton() const { return m_joinNext; }
    QPushButton* RemoveButton() const { return m_remove; }
    QPushButton* CopyButton() const { return m_copy; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* LinkButton() const { return m_link; }
    QPushButton* AngleButton() const { return m_angle; }

private:
    QCheckBox* m_visible = nullptr;
    QCheckBox* m_fous = nullptr;
    QCheckBox* m_zeroAngle = nullptr;
    QPushButton* m_anchor = nullptr;
    QPushButton* m_joinNext = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_link = nullptr;
    QPushButton* m_angle = nullptr;
};

/**
 * The dialog of the label editor. The editor sets what the label allows (NoGeometry: no leader or geometry
 * buttons; CanBeDeleted: another label annotates the same geometry; CanBeLinked, Link: whether b_Link links or
 * unlinks) and the label's state (IsVisible, Fous, ZeroAngle), and reads the check boxes back after an OK.
 */
class TTextAnnotationDialog : public TMevraDialog
{
public:
    QUORDA_ELEMENT_CLASS(TTextAnnotationDialog)

    void CreateForm() override;

    bool GetIsVisible() const;
    void SetIsVisible(bool value);
    bool GetFous() const;
    void SetFous(bool value);
    bool GetZeroAngle() const;
    void SetZeroAngle(bool value);
    bool GetNoGeometry() const { return m_noGeometry; }
    /// Enables b_Anchor, b_JoinNext and b_Link exactly for a label with geometries (b_Link also needs CanBeLinked).
    void SetNoGeometry(bool value);
    bool GetCanBeDeleted() const { return m_canBeDeleted; }
    void SetCanBeDeleted(bool value);
    /// True offers linking ("Připojit (text)"), false unlinking ("Odpojit (text)").
    bool GetLink() const { return m_link; }
    void SetLink(bool value);
    bool GetCanBeLinked() const { return m_canBeLinked; }
    void SetCanBeLinked(bool value);

    TTextAnnotationDialog_Form* LabelForm() const;

private:
    /// Shows the stored values on a form made after they were set.
    void ShowState();
    /// b_Link needs both a link layer and geometries.
    void EnableLink();

    bool m_isVisible = false;
    bool m_fous = false;
    bool m_zeroAngle = false;
    bool m_noGeometry = false;
    bool m_canBeDeleted = false;
    bool m_link = false;
    bool m_canBeLinked = false;
};
