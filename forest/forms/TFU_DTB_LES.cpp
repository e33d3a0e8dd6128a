#include "forest/forms/TFU_DTB_LES.h"

#include "forest/forms/TFVybBase.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace forest_forms {

using platform::db::PgConnection;
using platform::db::SqlError;

TFU_DTB_LES::TFU_DTB_LES(QWidget* parent) : QDialog(parent)
{
    setObjectName("FU_DTB_LES");
    setWindowTitle("Seznam LHC");
    resize(720, 480);
    auto* layout = new QVBoxLayout(this);
    auto* commands = new QHBoxLayout;
    auto* zobraz = new QPushButton("Zobraz jen LHC", this);
    zobraz->setObjectName("ZobrazJenLHC");
    commands->addWidget(zobraz);
    commands->addStretch();
    layout->addLayout(commands);
    m_grid = new QTableWidget(this);
    m_grid->setObjectName("DBGrid1");
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_grid, 1);
    m_edit1 = new QLineEdit(this);
    m_edit1->setObjectName("Edit1");
    m_edit1->setReadOnly(true);
    layout->addWidget(m_edit1);
    m_log = new QPlainTextEdit(this);
    m_log->setObjectName("RichEdit1");
    m_log->setReadOnly(true);
    m_log->setMaximumHeight(120);
    layout->addWidget(m_log);
    connect(zobraz, &QPushButton::clicked, this, [this] { OtevriDatabazi(); });
}

TFU_DTB_LES::~TFU_DTB_LES()
{
    if (!m_lhpOrac)
        return;
    try
    {
        if (m_lhpOrac->InTransaction())
        {
            UkazText("Zavíráni tabulky commit");
            m_lhpOrac->Commit();
        }
    }
    catch (const SqlError& error)
    {
        platform::Notify().ShowError(error.what());
    }
    m_lhpOrac.reset();
    UkazText("Tabulky zavřeny");
}

bool TFU_DTB_LES::PrihlasDatabazi(const std::string& userName, const std::string& alias)
{
    if (m_lhpOrac && m_lhpOrac->Connected())
        return true;
    m_lhpOrac.reset();
    TFVybBase login(this);
    login.EAlias()->setText(QString::fromStdString(alias));
    login.EUserName()->setText(QString::fromStdString(userName));
    while (login.Ukaz())
    {
        platform::db::ServerAlias target = platform::db::FindServerAlias(login.EAlias()->text().toStdString());
        target.address.user = login.EUserName()->text().toStdString();
        std::string heslo = login.VezmiHeslo();
        try
        {
            m_lhpOrac = std::make_unique<PgConnection>(target.address, heslo.empty() ? target.password : heslo);
        }
        catch (const SqlError& error)
        {
            platform::Notify().ShowError(error.what());
        }
        heslo.assign(heslo.size(), '\0');
        if (m_lhpOrac && m_lhpOrac->Connected())
            break;
        platform::Notify().ShowInformation("Databázi nelze připojit. Zkuste to znovu.");
    }
    return m_lhpOrac && m_lhpOrac->Connected();
}

bool TFU_DTB_LES::OtevriDatabazi()
{
    const int radek = m_grid->currentRow();
    if (!PrihlasDatabazi("LHP", "LHP"))
    {
        platform::Notify().ShowInformation("Databáze LHC nebude otevřena.");
        return false;
    }
    UkazText("Přihašení do databáze");
    try
    {
        if (!m_lhpOrac->InTransaction())
            m_lhpOrac->Begin();
        UkazText("Otvírám tabulku QuLHC");
        NactiSeznam();
    }
    catch (const SqlError& error)
    {
        platform::Notify().ShowError(error.what());
        return m_lhpOrac->Connected();
    }
    if (isVisible())
        m_grid->resize(width() - 40, height() - m_grid->y() - 80);
    if (radek >= 0 && radek < m_grid->rowCount())
        m_grid->setCurrentCell(radek, 0);
    UkazText("Tabulka LHC nastavena.");
    return true;
}

void TFU_DTB_LES::NactiSeznam()
{
    platform::db::PgResult lhc = m_lhpOrac->Query("select * from LHC order by LHC_KOD, LHC_KOD_ID");
    m_grid->clear();
    m_grid->setColumnCount(lhc.FieldCount());
    m_grid->setRowCount(lhc.RecordCount());
    QStringList titles;
    for (int field = 0; field < lhc.FieldCount(); ++field)
        titles << QString::fromStdString(lhc.FieldName(field)).toUpper();
    m_grid->setHorizontalHeaderLabels(titles);
    for (int row = 0; row < lhc.RecordCount(); ++row)
        for (int field = 0; field < lhc.FieldCount(); ++field)
            m_grid->setItem(row, field, new QTableWidgetItem(QString::fromStdString(lhc.Value(row, field))));
    if (lhc.RecordCount() > 0)
        m_grid->setCurrentCell(0, 0);
}

void TFU_DTB_LES::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    OtevriDatabazi();
}

void TFU_DTB_LES::UkazModalne()
{
    exec();
}

std::optional<std::pair<std::string, std::string>> TFU_DTB_LES::VybranyLHC()
{
    const int row = m_grid->currentRow();
    if (row < 0)
        return std::nullopt;
    std::optional<std::string> kod;
    std::optional<std::string> varianta;
    for (int field = 0; field < m_grid->columnCount(); ++field)
    {
        const QString title = m_grid->horizontalHeaderItem(field)->text();
        if (title == "LHC_KOD")
            kod = m_grid->item(row, field)->text().toStdString();
        else if (title == "LHC_KOD_ID")
            varianta = m_grid->item(row, field)->text().toStdString();
    }
    if (!kod || !varianta)
        return std::nullopt;
    return std::make_pair(*kod, *varianta);
}

PgConnection* TFU_DTB_LES::Spojeni()
{
    return m_lhpOrac && m_lhpOrac->Connected() ? m_lhpOrac.get() : nullptr;
}

void TFU_DTB_LES::UkazText(const std::string& text)
{
    m_edit1->setText(QString::fromStdString(text));
}

void TFU_DTB_LES::Zaloguj(const std::string& line)
{
    m_log->appendPlainText(QString::fromStdString(line));
}

} // namespace forest_forms
