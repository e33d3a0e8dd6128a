#pragma once

#include "forest/sources/ServerParts.h"
#include "platform/db/PgConnection.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

namespace forest_forms {

/**
 * The selection window of one forest unit of the server database ("Výběry <code>-<variant> <name>"): it lists the
 * unit's compartments, stands, stand groups, non-forest land or other land, and copies, moves or deletes the
 * selected part inside one transaction of its own connection, which the user ends with "Ukonči transakci" (or by
 * closing the window) through the question "Ukončení transakce". The connection holds a session lock on the unit,
 * so a second window on the same unit, from this program or another, is refused while it is open; closing the
 * window disconnects, which frees the lock, and a closed window does nothing more.
 */
class TFDtbVyb : public QDialog
{
public:
    /// Opens the window on its own connection; null, with "Nelze připojit databázi. Pravděpodobně se snažíš
    /// otevří podruhé stejný LHC.", when the connection fails or the unit has a window already.
    static std::unique_ptr<TFDtbVyb> Otevri(const platform::db::PgAddress& address, const std::string& password,
                                            const std::string& kod, const std::string& varianta,
                                            const std::string& nazev, QWidget* parent = nullptr);
    ~TFDtbVyb() override;

    /// "Výběr ODD" … "Výběr JP".
    void Vyber(forest_sources::PresunCasti::DruhVyberu vyber);
    /// "LHC do kterého se bude kopírovat": ends the transaction and asks for an existing target; false on "Storno".
    bool VyberCilovyLHC();
    /// "Kopíruj do jiného LHC"; true when the part was copied.
    bool Kopiruj();
    /// "Přesuň do jiného LHC": the copy, and the delete only when the copy succeeded.
    void Presun();
    /// "Smaž" (with the non-forest parts) and "Smaž por.půdu" (without).
    void Smaz(bool sNeporostni);
    /// "Ukonči transakci".
    void UkonciTransakci();
    /**
     * "LHC do něhož se kopíruje": the check window on the target unit (asking for the target when none is set),
     * which reads through this window's connection and transaction and so shows the changes not yet committed.
     * An open one is read again and raised; it also reads again whenever it becomes the active window.
     */
    TFDtbVyb* Kontrola();
    TFDtbVyb* KontrolniOkno() const { return m_kontrola.get(); }
    /// The window was closed: its connection and the unit's lock are gone.
    bool Odpojeno() const { return !m_spojeni; }

    QTableWidget* DBVyber() const { return m_grid; }
    QLineEdit* InfoEdit() const { return m_info; }
    QPlainTextEdit* RichEdit1() const { return m_log; }
    QLabel* LMazano() const { return m_mazano; }
    forest_sources::PresunCasti& Presun_() { return *m_presun; }
    platform::db::PgConnection& Spojeni() { return *m_spojeni; }

    /// Ends the transaction through the question and disconnects, however the window closes.
    void done(int result) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    TFDtbVyb(std::unique_ptr<platform::db::PgConnection> db, platform::db::PgConnection& spojeni, std::string kod,
             std::string varianta, const std::string& nazev, QWidget* parent);
    void ObnovVyber();
    /// Drops the check window, rolls back what is left and closes the connection.
    void Odpoj();
    void UkazCil();
    int Uroven() const { return m_uroven; }
    forest_sources::KlicCasti Klic() const;
    void PriradODD_ID(const forest_sources::KlicCasti& klic);

    // A check window owns no connection: it reads through its parent's.
    std::unique_ptr<platform::db::PgConnection> m_db;
    platform::db::PgConnection* m_spojeni;
    std::unique_ptr<TFDtbVyb> m_kontrola;
    std::string m_kod;
    std::string m_varianta;
    std::unique_ptr<forest_sources::PresunCasti> m_presun;
    std::optional<platform::db::PgResult> m_vyber;
    forest_sources::PresunCasti::DruhVyberu m_posledniVyber = forest_sources::PresunCasti::DruhVyberu::ODD;
    int m_uroven = 0;
    QTableWidget* m_grid;
    QLineEdit* m_info;
    QPlainTextEdit* m_log;
    QLabel* m_mazano;
    QLabel* m_cil;
    QLabel* m_oddId;
};

/// The dialog "Výběr ODD_ID": the target's ODD_ID values of a compartment and the value new rows get.
class TFVyODDID : public QDialog
{
public:
    TFVyODDID(const std::string& odd, const std::vector<std::string>& ids, QWidget* parent = nullptr);
    /// Shows it modally; whatever way it closes, the entered value.
    std::string Ukaz();
    QLineEdit* EODD_IDNove() const { return m_nove; }

private:
    QLineEdit* m_nove;
};

/// The dialog "Ukončení transakce": true after "ANO - provést definitivně změny".
class TFUkonTrans : public QDialog
{
public:
    explicit TFUkonTrans(QWidget* parent = nullptr);
    bool Ukaz();

private:
    bool m_ano = false;
};

} // namespace forest_forms
