/*
 * Asks for a unit's code and variant in a modal dialog and lets "OK" through only for integers.
 * The caller presets the fields, calls Ukaz and reads Kod and Varianta after true. The texts stay
 * between showings, so a refused pair can be corrected.
 */
#include "forest/forms/TFVybLHCID.h"

#include "forest/forms/FormFrame.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace forest_forms {

TFVybLHCID::TFVybLHCID(QWidget* parent) : QDialog(parent)
{
    setObjectName("FVybLHCID");
    setWindowTitle("Zadej LHC");
    UseDialogBorder(*this);
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    m_kod = new QLineEdit(this);
    m_kod->setObjectName("ELHC_KOD");
    m_varianta = new QLineEdit(this);
    m_varianta->setObjectName("ELHC_KOD_ID");
    fields->addRow("LHC_KOD", m_kod);
    fields->addRow("LHC_KOD_ID", m_varianta);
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
    connect(ok, &QPushButton::clicked, this, [this] { Ok(); });
    connect(storno, &QPushButton::clicked, this, &QDialog::reject);
}

// The trimmed texts are written back because Kod and Varianta return the fields as they stand. The
// conversion is only a check: "007" passes and stays "007", while an empty field or 3000000000,
// beyond a 32-bit int, is refused and the dialog stays open.
void TFVybLHCID::Ok()
{
    m_kod->setText(m_kod->text().trimmed());
    m_varianta->setText(m_varianta->text().trimmed());
    bool kodOk = false;
    bool variantaOk = false;
    m_kod->text().toInt(&kodOk);
    m_varianta->text().toInt(&variantaOk);
    if (!kodOk || !variantaOk)
    {
        platform::Notify().ShowInformation("Zadání není v pořádku.");
        return;
    }
    m_odpoved = true;
    accept();
}

bool TFVybLHCID::Ukaz()
{
    m_odpoved = false;
    exec();
    return m_odpoved;
}

std::string TFVybLHCID::Kod() const
{
    return m_kod->text().toStdString();
}

std::string TFVybLHCID::Varianta() const
{
    return m_varianta->text().toStdString();
}

} // namespace forest_forms
