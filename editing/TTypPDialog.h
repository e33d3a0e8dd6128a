#pragma once

#include "editing/TAreaAttributeDialog.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

/** The form of the typology dialog: the area, the forest type (LT, and SLT from its first two characters), the
 * natural forest area and its part, the fixed area, TVL, upkeep, PLT with its name, and the one-line change note. */
class TTypPDialog_Form : public TMevraDialog_Form
{
public:
    TTypPDialog_Form();
    const char* FormClassName() const override { return "TTypPDialog_Form"; }
    QLineEdit* Edit(const char* name) const;
    QPlainTextEdit* Zmena() const { return m_zmena; }
    QPushButton* DeleteButton() const { return m_delete; }
    QLabel* AreaLabel() const { return m_area; }
    /// Pasted lines are joined into one; the label counts the characters.
    void ZmenaChanged();

private:
    QPlainTextEdit* m_zmena = nullptr;
    QLabel* m_zmenaLabel = nullptr;
    QPushButton* m_delete = nullptr;
    QLabel* m_area = nullptr;
    bool m_inChange = false;
};

/**
 * The attribute dialog of a forest-type (typology) area: a new area becomes a `Tgis_LT`; OK writes the fields into
 * its properties, then colour 9 and symbol 1.
 */
class TTypPDialog : public TFramedAreaDialog
{
public:
    QUORDA_ELEMENT_CLASS(TTypPDialog)
    void CreateForm() override;
    void DoIt() override;
    TTypPDialog_Form* TypForm() const;
};
