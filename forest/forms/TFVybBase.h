#pragma once

#include <QDialog>

#include <string>

class QLineEdit;

namespace forest_forms {

/**
 * The login dialog of a server database (caption "Vyběr database LHP :"): the fields ALIAS (EAlias), USER NAME
 * (EUserName) and PASSWORD (EPassword, shown as dots), and the buttons "OK" and "Storno", both closing it. The
 * answer is cleared when it shows and set by "OK". The password is only handed to the connection: the dialog
 * empties its field when it closes.
 */
class TFVybBase : public QDialog
{
public:
    explicit TFVybBase(QWidget* parent = nullptr);

    /// Shows the dialog modally; true after "OK".
    bool Ukaz();
    bool Odpoved() const { return m_odpoved; }

    QLineEdit* EAlias() const { return m_alias; }
    QLineEdit* EUserName() const { return m_userName; }
    QLineEdit* EPassword() const { return m_password; }
    /// The password entered, taken out of the field (which is empty afterwards).
    std::string VezmiHeslo();

private:
    QLineEdit* m_alias;
    QLineEdit* m_userName;
    QLineEdit* m_password;
    bool m_odpoved = false;
};

} // namespace forest_forms
