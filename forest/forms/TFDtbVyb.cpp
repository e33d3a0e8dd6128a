/*
 * Lists the parts of one forest unit in a grid and copies, moves or deletes the selected one
 * inside a database transaction that the user confirms or drops. The same class serves two roles:
 * a window that owns its connection (m_db set), and a check window on the target unit that borrows
 * its parent's connection (m_db null). Vyber fills m_vyber and the grid, Klic turns the current
 * row into a key, and Kopiruj and Smaz hand that key with m_uroven to m_presun, which does the
 * database work. UkonciTransakci then commits or rolls back. On closing, the check window and
 * m_presun must go before the connection they use.
 */
#include "forest/forms/TFDtbVyb.h"

#include "forest/forms/FormFrame.h"
#include "forest/forms/TFVybLHCID.h"
#include "kernel/ErrorSentence.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace forest_forms {

using forest_sources::PresunCasti;
using platform::db::PgConnection;
using platform::db::SqlError;

namespace {

// The lock taken in Otevri and given back in Odpoj must have the same name, so both build it here:
// code "12" with variant "A" gives "LHC 12/A".
std::string ZamekCelku(const std::string& kod, const std::string& varianta)
{
    return "LHC " + kod + "/" + varianta;
}

} // namespace

// A failed connection and a lock held elsewhere both leave db null and end in the same message.
// Only SqlError is caught here; other exceptions go to the caller.
std::unique_ptr<TFDtbVyb> TFDtbVyb::Otevri(const platform::db::PgAddress& address, const std::string& password,
                                           const std::string& kod, const std::string& varianta,
                                           const std::string& nazev, QWidget* parent)
{
    std::unique_ptr<PgConnection> db;
    try
    {
        db = std::make_unique<PgConnection>(address, password);
        if (!db->TryLock(ZamekCelku(kod, varianta)))
            db.reset();
    }
    catch (const SqlError&)
    {
        // When TryLock throws, the connection is already open, and this closes it.
        db.reset();
    }
    if (!db)
    {
        platform::Notify().ShowInformation("Nelze připojit databázi. Pravděpodobně se snažíš otevří podruhé stejný LHC.");
        return nullptr;
    }
    // The reference is taken before db is moved: arguments are evaluated in no fixed order, so
    // writing *db beside std::move(db) in one call could dereference an empty pointer.
    PgConnection& spojeni = *db;
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<TFDtbVyb>(new TFDtbVyb(std::move(db), spojeni, kod, varianta, nazev, parent));
}

// m_presun is built from the members m_kod and m_varianta, since the parameters of those names
// have been moved from by then. This relies on the header declaring both members before m_presun,
// because members are initialised in declaration order.
TFDtbVyb::TFDtbVyb(std::unique_ptr<PgConnection> db, PgConnection& spojeni, std::string kod, std::string varianta,
                   const std::string& nazev, QWidget* parent)
    : QDialog(parent), m_db(std::move(db)), m_spojeni(&spojeni), m_kod(std::move(kod)),
      m_varianta(std::move(varianta)), m_presun(std::make_unique<PresunCasti>(spojeni, m_kod, m_varianta))
{
    const bool kontrola = !m_db;
    setObjectName(kontrola ? "FDtbVybKontrola" : "FDtbVyb");
    setWindowTitle(QString::fromStdString((kontrola ? "Kontrola " : "Výběry ") + m_kod + "-" + m_varianta + " " +
                                          nazev));
    resize(760, 520);
    auto* layout = new QVBoxLayout(this);
    auto* labels = new QHBoxLayout;
    labels->addWidget(new QLabel(QString::fromStdString("LHC " + m_kod + " / " + m_varianta + "  " + nazev), this));
    m_cil = new QLabel(this);
    m_cil->setObjectName("LLHC_KODcopy");
    labels->addWidget(new QLabel("LHC do kterého se bude kopírovat :", this));
    labels->addWidget(m_cil);
    labels->addWidget(new QLabel("Přiřazení ODD_ID :", this));
    m_oddId = new QLabel(this);
    m_oddId->setObjectName("LODD_ID");
    labels->addWidget(m_oddId);
    m_mazano = new QLabel("Mazáno", this);
    m_mazano->setObjectName("LMazano");
    m_mazano->hide();
    labels->addWidget(m_mazano);
    layout->addLayout(labels);

    auto* commands = new QHBoxLayout;
    const auto button = [this, commands](const char* caption, const char* name, auto handler) {
        auto* command = new QPushButton(QString::fromUtf8(caption), this);
        command->setObjectName(name);
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
        // a command such as a delete.
        command->setAutoDefault(false);
        commands->addWidget(command);
        connect(command, &QPushButton::clicked, this, handler);
    };
    button("Výběr ODD", "VyberODD", [this] { Vyber(PresunCasti::DruhVyberu::ODD); });
    button("Výběr POR", "VyberPOR", [this] { Vyber(PresunCasti::DruhVyberu::POR); });
    button("Výběr PSK", "VyberPSK", [this] { Vyber(PresunCasti::DruhVyberu::PSK); });
    button("Výběr BZL", "VyberBZL", [this] { Vyber(PresunCasti::DruhVyberu::BZL); });
    button("Výběr JP", "VyberJP", [this] { Vyber(PresunCasti::DruhVyberu::JP); });
    layout->addLayout(commands);
    auto* actions = new QHBoxLayout;
    std::swap(commands, actions);
    // A check window gets no copy, move or end-of-transaction commands, because the transaction
    // belongs to its parent. Its deletes run on the parent's connection and so end with the
    // parent's transaction.
    if (!kontrola)
    {
        button("Kopíruj do jiného LHC", "Kopiruj", [this] { Kopiruj(); });
        button("Přesuň do jiného LHC", "Presun", [this] { Presun(); });
    }
    button("Smaž", "Smaz", [this] { Smaz(true); });
    button("Smaž por.půdu", "SmazPorPudu", [this] { Smaz(false); });
    if (!kontrola)
    {
        button("LHC do něhož se kopíruje", "CilovyLHC", [this] { Kontrola(); });
        button("Ukonči transakci", "UkonciTransakci", [this] { UkonciTransakci(); });
    }
    layout->addLayout(commands);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName("DBVyber");
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_grid, 1);
    m_info = new QLineEdit(this);
    m_info->setObjectName("InfoEdit");
    m_info->setReadOnly(true);
    layout->addWidget(m_info);
    m_log = new QPlainTextEdit(this);
    m_log->setObjectName("RichEdit1");
    m_log->setReadOnly(true);
    m_log->setMaximumHeight(120);
    layout->addWidget(m_log);

    // The owning window begins the transaction, while a check window reads within its parent's. An
    // error is shown but the window still opens, with no list if the query failed; Klic then
    // returns an empty key.
    try
    {
        if (!kontrola)
            m_spojeni->Begin();
        Vyber(PresunCasti::DruhVyberu::ODD);
    }
    catch (const SqlError& error)
    {
        platform::Notify().ShowError(kernel::SayError(error));
    }
}

// The check window goes first because it uses this window's connection. Errors are swallowed
// because an exception leaving a destructor would end the program. After a normal close Odpoj has
// already emptied m_db, so nothing is left to roll back.
TFDtbVyb::~TFDtbVyb()
{
    m_kontrola.reset();
    try
    {
        // What the user did not confirm is not kept; a check window leaves its parent's transaction alone.
        if (m_db && m_db->Connected() && m_db->InTransaction())
            m_db->Rollback();
    }
    catch (const SqlError&)
    {
    }
}

// The result is kept in m_vyber after the grid is filled, because Klic reads the key from it by
// row number. Grid row n must therefore stay result row n; sorting the grid would make the
// commands act on another part. After Odpoj there is no m_presun and the call does nothing.
void TFDtbVyb::Vyber(PresunCasti::DruhVyberu vyber)
{
    if (!m_presun)
        return;
    m_posledniVyber = vyber;
    m_vyber = m_presun->Vyber(vyber);
    m_uroven = PresunCasti::UrovenVyberu(*m_vyber);
    // This also removes the header items, so the titles are set again for each list.
    m_grid->clear();
    m_grid->setColumnCount(m_vyber->FieldCount());
    m_grid->setRowCount(m_vyber->RecordCount());
    QStringList titles;
    for (int field = 0; field < m_vyber->FieldCount(); ++field)
        titles << QString::fromStdString(m_vyber->FieldName(field)).toUpper();
    m_grid->setHorizontalHeaderLabels(titles);
    for (int row = 0; row < m_vyber->RecordCount(); ++row)
        for (int field = 0; field < m_vyber->FieldCount(); ++field)
            m_grid->setItem(row, field, new QTableWidgetItem(QString::fromStdString(m_vyber->Value(row, field))));
    // With a current row set at once, the commands have a part to work on without a click.
    if (m_vyber->RecordCount() > 0)
        m_grid->setCurrentCell(0, 0);
}

// The row is read first because Vyber moves the current cell to the top. It is then limited to the
// new length: if row 4 of 5 rows was current and one row is gone, min(4, 3) selects row 3, the new
// last one. If the query fails, the old list stays and no message is shown.
void TFDtbVyb::ObnovVyber()
{
    const int row = m_grid->currentRow();
    try
    {
        Vyber(m_posledniVyber);
    }
    catch (const SqlError&)
    {
        return;
    }
    if (row >= 0 && m_grid->rowCount() > 0)
        m_grid->setCurrentCell(std::min(row, m_grid->rowCount() - 1), 0);
}

// Returns an empty key when nothing has been listed or no row is current.
forest_sources::KlicCasti TFDtbVyb::Klic() const
{
    const int row = m_grid->currentRow();
    if (!m_vyber || row < 0 || row >= m_vyber->RecordCount())
        return {};
    // MoveTo changes the result's position, which a const method may not do directly. The cast is
    // valid because m_vyber itself is not a const object.
    platform::db::PgResult& vyber = const_cast<platform::db::PgResult&>(*m_vyber);
    vyber.MoveTo(row);
    return PresunCasti::Klic(vyber);
}

void TFDtbVyb::UkazCil()
{
    if (!m_presun)
        return;
    m_cil->setText(m_presun->MaCil() ? QString::fromStdString(m_presun->CilKod() + " / " + m_presun->CilVarianta() +
                                                               "  " + m_presun->CilNazev())
                                     : QString());
    m_oddId->setText(QString::fromStdString(m_presun->LODD_ID()));
}

// The running transaction is ended, with its question if one is due, before a new one begins for
// the new target. The user is asked again until NastavCil accepts a unit or the dialog is
// cancelled; after a cancel the newly begun transaction stays open.
bool TFDtbVyb::VyberCilovyLHC()
{
    if (!m_presun)
        return false;
    UkonciTransakci();
    try
    {
        m_spojeni->Begin();
        m_kontrola.reset();
        TFVybLHCID dialog(this);
        dialog.ELHC_KOD()->setText(QString::fromStdString(m_kod));
        dialog.ELHC_KOD_ID()->setText(QString::fromStdString(m_varianta));
        while (dialog.Ukaz())
        {
            if (m_presun->NastavCil(dialog.Kod(), dialog.Varianta()))
            {
                UkazCil();
                return true;
            }
            platform::Notify().ShowInformation("Nelze zkopírovat. LHC_KOD \"" + dialog.Kod() + "\", LHC_KOD_ID \"" +
                                               dialog.Varianta() + "\" neexistuje. Zadej znovu.");
        }
    }
    catch (const SqlError& error)
    {
        platform::Notify().ShowError(kernel::SayError(error));
    }
    return false;
}

// Settles which ODD_ID the copied compartment gets in the target. Nothing is asked at level 0, for
// a key without "ODD", or when the compartment equals LOdd(). With no ids in the target an empty
// one is set; even a single existing id brings up the dialog, so the user can enter another.
void TFDtbVyb::PriradODD_ID(const forest_sources::KlicCasti& klic)
{
    const auto odd = klic.find("ODD");
    if (m_uroven == 0 || odd == klic.end() || odd->second == m_presun->LOdd())
        return;
    const std::vector<std::string> ids = m_presun->OddIdVCili(odd->second);
    if (ids.empty())
        m_presun->NastavCiloveOddId(odd->second, "");
    else
    {
        TFVyODDID dialog(odd->second, ids, this);
        m_presun->NastavCiloveOddId(odd->second, dialog.Ukaz());
    }
    UkazCil();
}

// A refusal (hotovo false) and a database error both return false, which is what keeps Presun from
// deleting the source.
bool TFDtbVyb::Kopiruj()
{
    if (!m_presun)
        return false;
    if (!m_presun->MaCil() && !VyberCilovyLHC())
        return false;
    try
    {
        // The key is read after the target is chosen, since VyberCilovyLHC may end a transaction
        // and reload the list, which can change the current row.
        const forest_sources::KlicCasti klic = Klic();
        PriradODD_ID(klic);
        // The first callback adds lines to the log; the second replaces the text of the info line.
        const PresunCasti::Vysledek vysledek = m_presun->Kopiruj(
            m_uroven, klic, [this](const std::string& line) { m_log->appendPlainText(QString::fromStdString(line)); },
            [this](const std::string& text) { m_info->setText(QString::fromStdString(text)); });
        if (!vysledek.hotovo)
        {
            platform::Notify().ShowInformation(vysledek.text);
            return false;
        }
        m_info->setText(QString::fromStdString(vysledek.text));
        return true;
    }
    catch (const SqlError& error)
    {
        platform::Notify().ShowError(kernel::SayError(error));
        return false;
    }
}

// Smaz reads the key again from the grid. That is the copied row, because Kopiruj does not reload
// the list once it has taken its key.
void TFDtbVyb::Presun()
{
    // The source part goes only once its copy is in the target.
    if (Kopiruj())
        Smaz(true);
}

void TFDtbVyb::Smaz(bool sNeporostni)
{
    if (!m_presun)
        return;
    try
    {
        const PresunCasti::Vysledek vysledek = m_presun->Smaz(
            m_uroven, Klic(), sNeporostni, [this](const std::string& text) { m_info->setText(QString::fromStdString(text)); });
        if (!vysledek.hotovo)
        {
            platform::Notify().ShowInformation(vysledek.text);
            return;
        }
        m_mazano->show();
        // The reload runs in the same transaction, so deleted rows disappear from the list before
        // anything is committed.
        ObnovVyber();
        m_info->setText(QString::fromStdString(vysledek.text));
    }
    catch (const SqlError& error)
    {
        platform::Notify().ShowError(kernel::SayError(error));
    }
}

// Does nothing in a check window or after disconnecting, as m_db is null in both.
void TFDtbVyb::UkonciTransakci()
{
    if (!m_db || !m_db->Connected())
        return;
    try
    {
        // The question appears only when a target is set or something was deleted. A window that
        // was just opened for reading closes without it.
        if (m_presun->MaCil() || m_presun->Mazano())
        {
            TFUkonTrans otazka(this);
            if (otazka.Ukaz())
            {
                // Shown before the commit, since its text offers a last chance to stop the
                // program.
                platform::Notify().ShowInformation("Bude provedeno definitvní zapsání změn z poslední transakce. Pokud "
                                                   "tomu chces zabránit, musíš ihned násilně přerusit aplikaci.");
                m_presun->UkonciTransakci(true);
                m_info->setText("provedeno definitvní zapsání změn z poslední transakce.");
            }
            else
            {
                m_presun->UkonciTransakci(false);
                // Rows deleted in the transaction are back after the rollback, so the list is read
                // again.
                ObnovVyber();
                m_info->setText("Změny z poslední transakce byly opět smazány.");
            }
        }
        else
            m_presun->UkonciTransakci(true);
    }
    catch (const SqlError& error)
    {
        platform::Notify().ShowError(kernel::SayError(error));
    }
    // These steps also run after a database error, so the labels, the log and the check window do
    // not outlast the attempt.
    UkazCil();
    m_mazano->hide();
    m_kontrola.reset();
    m_log->clear();
}

// The returned window stays owned by this one and is destroyed by UkonciTransakci, VyberCilovyLHC
// or closing, so callers must not keep the pointer. Closing a check window merely hides it, and
// the next call shows the same one again.
TFDtbVyb* TFDtbVyb::Kontrola()
{
    if (!m_db)
        return nullptr;
    if (m_kontrola)
    {
        // Parts copied since it was opened must show before the user commits.
        m_kontrola->ObnovVyber();
        m_kontrola->showNormal();
        m_kontrola->raise();
        return m_kontrola.get();
    }
    if (!m_presun->MaCil() && !VyberCilovyLHC())
        return nullptr;
    // The null connection is what makes the new window a check window.
    m_kontrola.reset(new TFDtbVyb(nullptr, *m_spojeni, m_presun->CilKod(), m_presun->CilVarianta(),
                                  m_presun->CilNazev(), this));
    m_kontrola->show();
    return m_kontrola.get();
}

// QDialog sends accept, reject and the title bar's close through here. A second call finds m_db
// empty and asks nothing.
void TFDtbVyb::done(int result)
{
    // Closed by its title bar, Esc or the program: the transaction ends as the user answers, and the connection
    // with the unit's lock goes.
    if (m_db)
    {
        UkonciTransakci();
        Odpoj();
    }
    QDialog::done(result);
}

void TFDtbVyb::changeEvent(QEvent* event)
{
    // m_db is null in a closed owning window too; the test of m_presun below tells that case from
    // a check window.
    QDialog::changeEvent(event);
    // A check window shows the target as it is when the user turns to it.
    if (!m_db && m_presun && event->type() == QEvent::ActivationChange && isActiveWindow())
        ObnovVyber();
}

// Needs m_db to be set. The rollback comes before the unlock because PostgreSQL refuses other
// commands in a failed transaction until it is rolled back. Each step has its own try block, so a
// failed rollback does not prevent the unlock.
void TFDtbVyb::Odpoj()
{
    m_kontrola.reset();
    try
    {
        if (m_db->Connected() && m_db->InTransaction())
            m_db->Rollback();
    }
    catch (const SqlError&)
    {
    }
    // The unit's lock is given back before the connection goes: the server drops a closed session's locks only a
    // moment after the program has moved on, and the user who opens the unit again at once would be refused.
    // A lock that cannot be given back still goes with the connection.
    try
    {
        if (m_db->Connected())
            m_db->Unlock(ZamekCelku(m_kod, m_varianta));
    }
    catch (const SqlError&)
    {
    }
    // m_presun was built on the connection, so it is released first. The null m_spojeni is what
    // Odpojeno reports.
    m_presun.reset();
    m_spojeni = nullptr;
    m_db.reset();
}

// --- TFVyODDID ---

TFVyODDID::TFVyODDID(const std::string& odd, const std::vector<std::string>& ids, QWidget* parent) : QDialog(parent)
{
    setObjectName("FVyODDID");
    setWindowTitle("Výběr ODD_ID");
    UseDialogBorder(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Byla nalezena oddělění :", this));
    auto* lodd = new QLabel(QString::fromStdString(odd), this);
    lodd->setObjectName("LODD");
    QFont bold = lodd->font();
    bold.setBold(true);
    lodd->setFont(bold);
    layout->addWidget(lodd);
    layout->addWidget(new QLabel("s níže uvedenými  ID:", this));
    auto* list = new QListWidget(this);
    list->setObjectName("DBGrid1");
    for (const std::string& id : ids)
        list->addItem(QString::fromStdString(id));
    layout->addWidget(list);
    layout->addWidget(new QLabel("Nové nahrávat s ODD_ID:", this));
    // Starts with the first id found: for "3" and "7" the field shows "3", and confirming it
    // unchanged reuses that id.
    m_nove = new QLineEdit(QString::fromStdString(ids.empty() ? std::string() : ids.front()), this);
    m_nove->setObjectName("EODD_IDNove");
    layout->addWidget(m_nove);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OK");
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// The result of exec is ignored, so Esc also returns the field's text. Surrounding spaces are
// dropped, and a cleared field gives an empty string, the same value PriradODD_ID sets when the
// target has no id.
std::string TFVyODDID::Ukaz()
{
    exec();
    return m_nove->text().trimmed().toStdString();
}

// --- TFUkonTrans ---

TFUkonTrans::TFUkonTrans(QWidget* parent) : QDialog(parent)
{
    setObjectName("FUkonTrans");
    setWindowTitle("Ukončení transakce");
    UseDialogBorder(*this);
    auto* layout = new QVBoxLayout(this);
    auto* ano = new QPushButton("ANO - provést definitivně změny", this);
    ano->setObjectName("Ano");
    auto* ne = new QPushButton("NE - žádná ze změn nebude provedena", this);
    ne->setObjectName("Ne");
    layout->addWidget(ano);
    layout->addWidget(ne);
    // The answer is kept in m_ano, which this button alone sets to true.
    connect(ano, &QPushButton::clicked, this, [this] {
        m_ano = true;
        accept();
    });
    connect(ne, &QPushButton::clicked, this, &QDialog::reject);
}

// The flag is cleared before each showing. Closing with Esc or the title bar therefore counts as
// no, and UkonciTransakci rolls the changes back.
bool TFUkonTrans::Ukaz()
{
    m_ano = false;
    exec();
    return m_ano;
}

} // namespace forest_forms
