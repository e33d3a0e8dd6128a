/*
 * Lists the forest units of a server database in a grid and runs commands on the current row.
 * Copying, renumbering and deleting take the same path: VybranyLHC reads code and variant from the
 * grid, Spojeni checks the connection, a dialog asks the user, a forest_sources function does the
 * database work and the list is read again. The grid must therefore be filled by NactiSeznam
 * before these commands can do anything. The list works on m_lhpOrac and a copy goes to m_lhpNova;
 * both are opened by Prihlas. The password in m_heslo is handed on to the selection windows.
 */
#include "forest/forms/TFU_DTB_LES.h"

#include "forest/codelists/ForestDialogs.h"
#include "forest/forms/TFDtbVyb.h"
#include "forest/forms/TFVybBase.h"
#include "forest/forms/TFVybLHCID.h"
#include "forest/sources/ServerAdministration.h"
#include "kernel/ErrorSentence.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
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
    const auto button = [this, commands](const char* caption, const char* name, auto handler) {
        auto* command = new QPushButton(QString::fromUtf8(caption), this);
        command->setObjectName(name);
        commands->addWidget(command);
        connect(command, &QPushButton::clicked, this, handler);
    };
    button("Zobraz jen LHC", "ZobrazJenLHC", [this] { OtevriDatabazi(); });
    button("LHC výběry", "LHCVybery", [this] { OtevriVybery(); });
    button("Kopíruj LHC", "KopirujLHC", [this] { KopirujLHC(); });
    button("Přečísluj  LHC ", "PrecislujLHC", [this] { PrecislujLHC(); });
    button("Zrus LHC", "ZrusLHC", [this] { ZrusLHC(); });
    button("VybČárka", "VybCarka", [this] { VybCarka(); });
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
}

TFU_DTB_LES::~TFU_DTB_LES()
{
    // The selection windows go first, while the list's own members are still whole. The progress
    // line can still be written below, because Qt deletes the child widgets only after this body
    // has run.
    m_vybery.clear();
    m_heslo.assign(m_heslo.size(), '\0');
    if (!m_lhpOrac)
        return;
    try
    {
        // Disconnecting would roll an open transaction back, so it is committed first. A failed
        // commit is reported here, since an exception must not leave a destructor.
        if (m_lhpOrac->InTransaction())
        {
            UkazText("Zavíráni tabulky commit");
            m_lhpOrac->Commit();
        }
    }
    catch (const SqlError& error)
    {
        platform::Notify().ShowError(kernel::SayError(error));
    }
    m_lhpOrac.reset();
    UkazText("Tabulky zavřeny");
}

bool TFU_DTB_LES::PrihlasDatabazi(const std::string& userName, const std::string& alias)
{
    return Prihlas(m_lhpOrac, userName, alias);
}

// Asks until a login succeeds or the dialog is cancelled. A live connection is kept as it is, so a
// caller that wants another database must reset the pointer first, as KopirujLHC does. One dialog
// object serves the whole loop, so alias and user stay as last typed.
bool TFU_DTB_LES::Prihlas(std::unique_ptr<PgConnection>& db, const std::string& userName, const std::string& alias)
{
    if (db && db->Connected())
        return true;
    db.reset();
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
            // When the constructor throws, the assignment does not happen: `db` stays null and the
            // loop asks again.
            db = std::make_unique<PgConnection>(target.address, heslo.empty() ? target.password : heslo);
            // Only the list's login is remembered. The copy database's password must not replace
            // it, because OtevriVybery pairs m_heslo with the address of m_lhpOrac.
            if (&db == &m_lhpOrac)
                m_heslo = heslo.empty() ? target.password : heslo;
        }
        catch (const SqlError& error)
        {
            platform::Notify().ShowError(kernel::SayError(error));
        }
        heslo.assign(heslo.size(), '\0');
        if (db && db->Connected())
            break;
        platform::Notify().ShowInformation("Databázi nelze připojit. Zkuste to znovu.");
    }
    return db && db->Connected();
}

bool TFU_DTB_LES::OtevriDatabazi()
{
    // Read before the reload, because NactiSeznam moves the current cell to the first row.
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
        platform::Notify().ShowError(kernel::SayError(error));
        return m_lhpOrac->Connected();
    }
    if (isVisible())
        m_grid->resize(width() - 40, height() - m_grid->y() - 80);
    // A remembered row beyond the new end is dropped: row 7 of a list now 5 rows long leaves the
    // cell on row 0, where NactiSeznam put it.
    if (radek >= 0 && radek < m_grid->rowCount())
        m_grid->setCurrentCell(radek, 0);
    UkazText("Tabulka LHC nastavena.");
    return true;
}

// Runs the query before touching the grid, so an SqlError leaves the old list in place. The
// columns follow the table, so the other methods find them by title and not by position.
void TFU_DTB_LES::NactiSeznam()
{
    platform::db::PgResult lhc = m_lhpOrac->Query("select * from LHC order by LHC_KOD, LHC_KOD_ID");
    m_grid->clear();
    m_grid->setColumnCount(lhc.FieldCount());
    m_grid->setRowCount(lhc.RecordCount());
    QStringList titles;
    // PostgreSQL folds unquoted names to lower case. The titles are raised to upper case because
    // VybranyLHC and Sloupec compare them with names such as "LHC_KOD".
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
    if (m_seznamOtevren)
        return;
    // The login asks in a dialog of its own, so it runs once the show is over: a dialog run from inside the show
    // could close this window before its own loop starts, which would then wait for a window nobody sees.
    QTimer::singleShot(0, this, [this] {
        // The window can be closed between the show and this call; then no login appears.
        if (isVisible())
            OtevriDatabazi();
    });
}

void TFU_DTB_LES::UkazModalne()
{
    // The login comes before the list: a cancelled login shows no list at all.
    if (!OtevriDatabazi())
        return;
    // Set only around exec, so that showEvent skips its own load for this show but not for a later
    // plain one.
    m_seznamOtevren = true;
    exec();
    m_seznamOtevren = false;
}

// Takes the pair from the grid's text, so it is as fresh as the last load. Without a current row
// or one of the two columns the result is empty, and the commands return without a message.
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

// Null covers both a list never logged in and a connection since lost. Prihlas destroys the object
// when it logs in again, so callers should not store the pointer.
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

std::string TFU_DTB_LES::Sloupec(int row, const char* title) const
{
    for (int field = 0; field < m_grid->columnCount(); ++field)
        if (m_grid->horizontalHeaderItem(field)->text() == title && m_grid->item(row, field))
            return m_grid->item(row, field)->text().toStdString();
    return {};
}

// Reloads the list and walks it, relying on the order by code and variant set in NactiSeznam. Both
// arguments must be numeric text, since std::stoll throws otherwise; TFVybLHCID lets only integers
// through. With rows 10/1, 10/3 and 12/1, a search for 10/2 stops on 10/3, one for 11/1 on 12/1,
// and one for 20/1 also on 12/1, as the last row.
void TFU_DTB_LES::NajdiLHC(const std::string& kod, const std::string& varianta)
{
    if (!Spojeni())
        return;
    try
    {
        if (!m_lhpOrac->InTransaction())
            m_lhpOrac->Begin();
        NactiSeznam();
    }
    catch (const SqlError& error)
    {
        platform::Notify().ShowError(kernel::SayError(error));
        return;
    }
    const long long hledanyKod = std::stoll(kod);
    const long long hledanaVarianta = std::stoll(varianta);
    // The leading "0" makes an empty cell count as 0 instead of throwing, and leaves other numbers
    // as they are: "012" reads as 12.
    const auto cislo = [this](int row, const char* title) { return std::stoll("0" + Sloupec(row, title)); };
    int row = 0;
    const int last = m_grid->rowCount() - 1;
    while (row < last && cislo(row, "LHC_KOD") < hledanyKod)
        ++row;
    if (row <= last && cislo(row, "LHC_KOD") == hledanyKod)
        while (row < last && cislo(row, "LHC_KOD") == hledanyKod && cislo(row, "LHC_KOD_ID") < hledanaVarianta)
            ++row;
    if (last >= 0)
        m_grid->setCurrentCell(row, 0);
}

// `kod` and `varianta` come in as the proposal and change only when a free pair is found, so
// "Storno" leaves them untouched. An SqlError from the lookup passes to the caller.
bool TFU_DTB_LES::ZadejVolneLHC(PgConnection& db, const char* zprava, std::string& kod, std::string& varianta)
{
    TFVybLHCID dialog(this);
    dialog.ELHC_KOD()->setText(QString::fromStdString(kod));
    dialog.ELHC_KOD_ID()->setText(QString::fromStdString(varianta));
    while (dialog.Ukaz())
    {
        if (!forest_sources::ExistujeLHC(db, dialog.Kod(), dialog.Varianta()))
        {
            kod = dialog.Kod();
            varianta = dialog.Varianta();
            return true;
        }
        platform::Notify().ShowInformation(std::string(zprava) + " LHC_KOD \"" + dialog.Kod() + "\", LHC_KOD_ID \"" +
                                           dialog.Varianta() + "\" již existuje. Zadej znovu.");
    }
    return false;
}

void TFU_DTB_LES::KopirujLHC()
{
    const auto vybrany = VybranyLHC();
    if (!vybrany || !Spojeni())
        return;
    // Prihlas returns at once on a live connection; dropping the old one makes each copy ask for
    // its target database.
    m_lhpNova.reset();
    if (!Prihlas(m_lhpNova, "LHP", "LHP"))
        return;
    std::string kod = vybrany->first;
    std::string varianta = vybrany->second;
    try
    {
        if (!ZadejVolneLHC(*m_lhpNova, "Nelze zkopírovat.", kod, varianta))
            return;
        m_log->clear();
        forest_sources::KopirujLHC(*m_lhpOrac, *m_lhpNova, vybrany->first, vybrany->second, kod, varianta,
                                   [this](const std::string& line) { Zaloguj(line); },
                                   [this](const std::string& text) { UkazText(text); });
    }
    catch (const SqlError& error)
    {
        Zaloguj(kernel::SayError(error));
        platform::Notify().ShowError(kernel::SayError(error));
        return;
    }
    NajdiLHC(kod, varianta);
}

void TFU_DTB_LES::PrecislujLHC()
{
    const auto vybrany = VybranyLHC();
    if (!vybrany || !Spojeni())
        return;
    std::string kod = vybrany->first;
    std::string varianta = vybrany->second;
    try
    {
        if (!ZadejVolneLHC(*m_lhpOrac, "Nelze přejmenovat.", kod, varianta))
            return;
        forest_sources::PrecislujLHC(*m_lhpOrac, vybrany->first, vybrany->second, kod, varianta,
                                     [this](const std::string& text) { UkazText(text); });
    }
    catch (const SqlError& error)
    {
        // The line under the list must not go on to say that the renumbering was done.
        Zaloguj(kernel::SayError(error));
        platform::Notify().ShowError(kernel::SayError(error));
        UkazText(std::string("Přečíslování LHC se nepodařilo: ") + kernel::SayError(error));
        return;
    }
    UkazText("Nastavuju přečíslované LHC ");
    NajdiLHC(kod, varianta);
    UkazText("Přečíslování LHC provedeno ");
}

void TFU_DTB_LES::ZrusLHC()
{
    const auto vybrany = VybranyLHC();
    if (!vybrany || !Spojeni())
        return;
    // Row and name are read now, because the reload below replaces the grid's content and moves
    // the current cell.
    const int row = m_grid->currentRow();
    const std::string nazev = Sloupec(row, "LHC_NAZ");
    forest::TdotazF1 dotaz;
    dotaz.label1 = "LHC_KOD:" + vybrany->first + " ID:" + vybrany->second + "  " + nazev;
    dotaz.label2 = "bude nenávratně smazán (bez možnosti rollbacku). Mám to opravdu učinit ?";
    if (dotaz.ShowModal() != forest::TlacitkoDotazu::Ano)
        return;
    // Held back until the end: the deletion's progress texts and OtevriDatabazi write to the same
    // line and would cover an earlier result.
    std::string vysledek = "LHC smazáno";
    try
    {
        forest_sources::SmazLHC(*m_lhpOrac, vybrany->first, vybrany->second, nazev,
                                [this](const std::string& text) { UkazText(text); });
    }
    catch (const SqlError& error)
    {
        vysledek = std::string("LHC se nepodařilo smazat: ") + kernel::SayError(error);
        Zaloguj(kernel::SayError(error));
        platform::Notify().ShowError(kernel::SayError(error));
    }
    // The list is read again either way: a deletion that stopped half-way has taken some tables' rows already.
    UkazText("obnovuji seznam lhc");
    OtevriDatabazi();
    // The unit that moved up is selected: deleting row 2 of 5 selects the new row 2, and deleting
    // row 4, the last, gives min(4, 3) = 3.
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(std::min(row, m_grid->rowCount() - 1), 0);
    UkazText(vysledek);
}

TFDtbVyb* TFU_DTB_LES::OtevriVybery()
{
    const auto vybrany = VybranyLHC();
    if (!vybrany || !Spojeni())
        return nullptr;
    // Closed windows have let their unit go; they are dropped here rather than from inside their own close.
    std::erase_if(m_vybery, [](const std::unique_ptr<TFDtbVyb>& vyber) { return vyber->Odpojeno(); });
    std::unique_ptr<TFDtbVyb> okno = TFDtbVyb::Otevri(m_lhpOrac->Address(), m_heslo, vybrany->first, vybrany->second,
                                                      Sloupec(m_grid->currentRow(), "LHC_NAZ"), this);
    if (!okno)
        return nullptr;
    okno->show();
    // The vector owns the window. The returned pointer stays valid while the vector grows, but
    // ends when a later call finds the window detached and erases it.
    m_vybery.push_back(std::move(okno));
    return m_vybery.back().get();
}

void TFU_DTB_LES::VybCarka()
{
    if (!Spojeni())
        return;
    // Emptied first, so that the log holds just the conditions of this run.
    m_log->clear();
    try
    {
        for (const std::string& podminka : forest_sources::VybCarka(*m_lhpOrac))
            Zaloguj(podminka);
    }
    catch (const SqlError& error)
    {
        platform::Notify().ShowError(kernel::SayError(error));
    }
}

} // namespace forest_forms
