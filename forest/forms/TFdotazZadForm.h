#pragma once

#include "forest/codelists/ForestDialogs.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace forest_forms {

/**
 * The input box "FdotazZad" as a Qt dialog: Label1 and Label2 above the edit line Edit1, Label3 and Label4 above
 * Edit2, the check box CheckBox1, and the buttons OKBtn "Aplikuj" (accepts, also on Enter) and CancelBtn "Storno".
 * It shows what the input box holds; empty labels and edit lines switched off are hidden. Centred on the screen.
 */
class TFdotazZadForm : public QDialog
{
public:
    explicit TFdotazZadForm(const forest::TFdotazZad& box, QWidget* parent = nullptr);

    /// Puts the edit texts and the check box the user left into the input box.
    void TakeInto(forest::TFdotazZad& box) const;

    QLineEdit* Edit1() const { return m_edit1; }
    QLineEdit* Edit2() const { return m_edit2; }
    QCheckBox* CheckBox1() const { return m_checkBox1; }

private:
    QLineEdit* m_edit1;
    QLineEdit* m_edit2;
    QCheckBox* m_checkBox1;
};

} // namespace forest_forms
