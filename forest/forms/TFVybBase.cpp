/*
 * Asks for alias, user and password in a modal dialog that can be shown repeatedly, so a caller
 * can loop until its login succeeds. The caller fills in alias and user, calls Ukaz and then takes
 * the password with VezmiHeslo. The other fields keep their text between showings.
 */
#include "forest/forms/TFVybBase.h"

#include "forest/forms/FormFrame.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace forest_forms {

TFVybBase::TFVybBase(QWidget* parent) : QDialog(parent)
{
    setObjectName("FVybBase");
    setWindowTitle(QString::fromUtf8("Výběr databáze LHP"));
    UseDialogBorder(*this);
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    const auto edit = [this](const char* name) {
        auto* line = new QLineEdit(this);
        line->setObjectName(name);
        return line;
    };
    m_alias = edit("EAlias");
    m_userName = edit("EUserName");
    m_password = edit("EPassword");
    m_password->setEchoMode(QLineEdit::Password);
    fields->addRow(QString::fromUtf8("Databáze:"), m_alias);
    fields->addRow(QString::fromUtf8("Uživatel:"), m_userName);
    fields->addRow(QString::fromUtf8("Heslo:"), m_password);
    layout->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OK");
    ok->setDefault(true);
    auto* storno = new QPushButton("Storno", this);
    storno->setObjectName("Storno");
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(storno);
    layout->addLayout(buttons);
    // The answer is set before accept, which ends the exec that Ukaz is waiting in.
    connect(ok, &QPushButton::clicked, this, [this] {
        m_odpoved = true;
        accept();
    });
    connect(storno, &QPushButton::clicked, this, &QDialog::reject);
}

// Clearing the answer first makes "Storno", Escape or closing the window give false, even after an
// earlier "OK".
bool TFVybBase::Ukaz()
{
    m_odpoved = false;
    exec();
    return m_odpoved;
}

std::string TFVybBase::VezmiHeslo()
{
    std::string heslo = m_password->text().toStdString();
    m_password->clear();
    return heslo;
}

} // namespace forest_forms
