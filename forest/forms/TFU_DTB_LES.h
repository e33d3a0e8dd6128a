#pragma once

#include "forest/sources/ServerUnitSource.h"
#include "platform/db/PgConnection.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace forest_forms {

/**
 * The window "Seznam LHC" of the forest-plan server database: it logs in (TFVybBase), lists the forest units of
 * the table `LHC` by code and variant in the grid DBGrid1, and shows what it does in the progress line Edit1 and
 * the log RichEdit1. Its connection `LHP_ORAC` runs one long transaction while the window is used (the list and
 * the forest unit read through it); destroying the window commits it and disconnects.
 */
class TFU_DTB_LES : public QDialog, public forest_sources::SeznamLHCServeru
{
public:
    explicit TFU_DTB_LES(QWidget* parent = nullptr);
    ~TFU_DTB_LES() override;

    /**
     * Connected already: true at once. Otherwise shows the login dialog with the user and alias filled in until a
     * connection succeeds or the user presses "Storno"; a refused connection shows the server's message (never
     * the password) and "Databázi nelze připojit. Zkuste to znovu.". An empty password field takes the password
     * of the alias's setting. The result is the connected state.
     */
    bool PrihlasDatabazi(const std::string& userName, const std::string& alias);

    // The administration commands on the list's current unit.
    /// "Kopíruj LHC": logs in to the copy database (the user picks its alias), asks for the new code and variant
    /// until they are free there, and copies the unit in one transaction of the copy database.
    void KopirujLHC();
    /// "Přečísluj  LHC ": asks for a free code and variant and renumbers the unit.
    void PrecislujLHC();
    /// "Zrus LHC": asks, deletes the unit and reopens the list at the row that takes its place.
    void ZrusLHC();
    /// "VybČárka": writes into the log the conditions finding the stand groups whose text holds an apostrophe.
    void VybCarka();
    /// "LHC výběry": opens the selection window of the current unit on a connection of its own (not modal).
    class TFDtbVyb* OtevriVybery();
    /// Reopens the list on the first row at or after that code and variant (the last row when none is).
    void NajdiLHC(const std::string& kod, const std::string& varianta);
    /// The copy database's connection, once logged in.
    platform::db::PgConnection* SpojeniKopie() { return m_lhpNova.get(); }

    // The list window as the server source uses it.
    void UkazModalne() override;
    /// Logs in as "LHP" on the alias "LHP" and (re)opens the list at the row that was current; false, with
    /// "Databáze LHC nebude otevřena.", when the login fails or is cancelled. The modal show logs in before the
    /// list appears (a cancelled login shows none); a plain show logs in once it has shown.
    bool OtevriDatabazi() override;
    std::optional<std::pair<std::string, std::string>> VybranyLHC() override;
    platform::db::PgConnection* Spojeni() override;
    void UkazText(const std::string& text) override;

    /// One more line of the log.
    void Zaloguj(const std::string& line);

    QTableWidget* Grid() const { return m_grid; }
    QLineEdit* Edit1() const { return m_edit1; }
    QPlainTextEdit* RichEdit1() const { return m_log; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void NactiSeznam();
    bool Prihlas(std::unique_ptr<platform::db::PgConnection>& db, const std::string& userName,
                 const std::string& alias);
    std::string Sloupec(int row, const char* title) const;
    /// Asks for a code and variant that `db` does not hold yet; false on "Storno".
    bool ZadejVolneLHC(platform::db::PgConnection& db, const char* zprava, std::string& kod, std::string& varianta);

    std::unique_ptr<platform::db::PgConnection> m_lhpOrac;
    std::unique_ptr<platform::db::PgConnection> m_lhpNova;
    // The selection windows connect as the list did: the password of the login is kept for them in memory only.
    std::string m_heslo;
    std::vector<std::unique_ptr<class TFDtbVyb>> m_vybery;
    // The modal show logged in and opened the list already.
    bool m_seznamOtevren = false;
    QTableWidget* m_grid;
    QLineEdit* m_edit1;
    QPlainTextEdit* m_log;
};

} // namespace forest_forms
