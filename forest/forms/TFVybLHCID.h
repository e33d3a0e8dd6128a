#pragma once

#include <QDialog>

#include <string>

class QLineEdit;

namespace forest_forms {

/**
 * The dialog "Zadej LHC": a forest unit's code (ELHC_KOD) and variant (ELHC_KOD_ID). "OK" trims both fields and
 * closes only when both are integers ("Zadání není v pořádku." otherwise); "Storno" closes. The answer is cleared
 * when it shows.
 */
class TFVybLHCID : public QDialog
{
public:
    explicit TFVybLHCID(QWidget* parent = nullptr);

    /// Shows the dialog modally; true after an accepted "OK".
    bool Ukaz();

    QLineEdit* ELHC_KOD() const { return m_kod; }
    QLineEdit* ELHC_KOD_ID() const { return m_varianta; }
    std::string Kod() const;
    std::string Varianta() const;

private:
    void Ok();

    QLineEdit* m_kod;
    QLineEdit* m_varianta;
    bool m_odpoved = false;
};

} // namespace forest_forms
