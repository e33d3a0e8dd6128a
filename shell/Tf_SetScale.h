#pragma once

#include <QDialog>

#include <string>

class QComboBox;
class QPushButton;

/**
 * The scale form "Nastavení měřítka": an editable combo box `Combo` with the usual scale numbers and "Zobraz vše"
 * (show everything), `b_OK` (closes with the result 1) and `b_Cancel` ("Storno"). The caller fills Combo with the
 * current scale, runs the form modally and reads Combo back on OK.
 *
 * F1 opens the help topic named by the form's class name, "_" and the focused control's name.
 */
class Tf_SetScale : public QDialog
{
public:
    explicit Tf_SetScale(QWidget* parent = nullptr);

    QComboBox* Combo = nullptr;
    QPushButton* b_OK = nullptr;
    QPushButton* b_Cancel = nullptr;

    /// The help topic F1 opens now: "Tf_SetScale_" and the focused control's name (the form's own without one).
    std::string HelpTopic() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
