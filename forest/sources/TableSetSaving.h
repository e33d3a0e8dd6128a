#pragma once

#include "platform/FileSetReplacement.h"
#include "platform/db/DbError.h"

#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform::db {
class DeferredFlushes;
class Table;
} // namespace platform::db

namespace forest {
class ZapisDoSady;
} // namespace forest

namespace forest_sources {

class TOvr98;

/// A save into a Rur98 set that did not happen (or not wholly): its text is the user's message, in Czech.
class TableSetSavingError : public platform::db::DbError
{
public:
    using platform::db::DbError::DbError;
};

/**
 * A save into a Rur98 set that never leaves the set half written: the set keeps its tables until the whole new
 * unit is written, checked and on disk, and then gets the new tables in one step a crash cannot leave half done.
 *
 * Starting it copies the tables a save writes (the data folder's tables, the proposal views' NAVRH and the counter
 * table ID among them, and the code tables of PHS the unit's code sets go to) into a working folder inside each of
 * the two folders, so on the same file system, and points the module's tables at the copies; rows of other units
 * the tables hold are copied with them. Everything the caller writes through the module then goes to the copies,
 * numbered in the copy's own counter table. `Dokonci` closes the copies, puts them on disk, opens each again as a
 * check, and records in a journal which files replace which; from the moment that journal is on disk the save
 * counts as done, and the copies are renamed over the set's files. A process that dies before the journal leaves
 * the set as it was; one that dies after it leaves a save that the next opening of the set finishes
 * (`DokonciPrerusenaUkladani`). A save dropped without `Dokonci` (a failure, an exception) removes its copies and
 * points the module back at the set.
 *
 * A save is the set's one writer: it refuses a set its module opened only for reading, and holds the set's lock
 * (the one a unit takes at opening, shared with this program's units) while it runs, refusing a set another program
 * holds. Each working folder names the process that made it, so a save of another running program is never taken
 * for a leftover. The tables of the set must not change from elsewhere while the save runs: `Dokonci` refuses to
 * replace tables another program changed meanwhile.
 */
class TableSetSaving
{
public:
    /// Copies the set's tables and points the module at the copies; a failure leaves the set and the module as
    /// they were and raises the table layer's error with a Czech text.
    explicit TableSetSaving(TOvr98& modul);
    /// Without `Dokonci`: removes the copies; the module works on the set again.
    ~TableSetSaving();
    TableSetSaving(const TableSetSaving&) = delete;
    TableSetSaving& operator=(const TableSetSaving&) = delete;

    /**
     * Makes the copies the set's tables. A save marked failed, a copy that does not check out, a disk that cannot
     * take the copies or a set changed meanwhile leave the set as it was and raise the table layer's error whose
     * text says so (in Czech, naming the folder and the reason); the copies are then gone. Afterwards the module
     * works on the set again, with the tables open that were open when the save started.
     */
    void Dokonci();

    /// Marks the save failed (a compartment that could not be written): `Dokonci` then keeps the set as it was.
    void Selhalo(const std::string& duvod);
    bool JeSelhani() const { return !m_selhani.empty(); }

    /// Notes a compartment number written in this save; false when one of that number was written before (variants
    /// of a compartment, which a Rur98 set cannot tell apart).
    bool PrvniOddeleni(const std::string& cislo) { return m_oddeleni.insert(cislo).second; }

    /// The working folder inside the data folder.
    const std::string& PracovniAdresar() const { return m_pracovniDat; }

    /// Called at each step of `Dokonci` ("kopie zapsány", "deník", "přesun <soubor>", "hotovo"); for the tests
    /// that end a saving process at chosen moments. Empty by default.
    static std::function<void(std::string_view)>& KrokProTesty();

private:
    struct Skupina;
    void Zrus() noexcept;
    void Presmeruj(bool naKopie);

    TOvr98& m_modul;
    /// The set's lock, held from the start of the save to its end (declared first, so it goes last).
    std::unique_ptr<forest::ZapisDoSady> m_zapis;
    std::string m_pracovniDat;
    std::vector<Skupina> m_skupiny;
    std::unique_ptr<platform::db::DeferredFlushes> m_odlozene;
    std::string m_selhani;
    std::set<std::string> m_oddeleni;
    bool m_hotovo = false;
};

/// What the opening of a set found of an earlier save that did not end (never InUse: a running save is left alone
/// and not reported).
using PrerusenaUkladani = platform::InterruptedReplacement;

/**
 * Looks in a set's data folder and PHS folder for the working folders of saves whose process has ended (a crash,
 * a kill, a power cut), finishes a save whose journal is on disk and removes the copies of one whose journal is
 * not; a running save (of this process or another) is left alone. Answers what it did, the finishing first.
 */
PrerusenaUkladani DokonciPrerusenaUkladani(const std::string& adresarDat, const std::string& adresarPHS);

/// The message for the user about a save into the set of `adresarDat` that failed with `failure`: the text of a
/// `TableSetSavingError`, else one naming the set, the failure and that the set kept what it had.
std::string ZpravaONeulozeni(const std::string& adresarDat, const std::exception& failure);

/// The message for the user about what `DokonciPrerusenaUkladani` did; empty for None.
std::string ZpravaOPrerusenemUkladani(PrerusenaUkladani co, const std::string& adresarDat);

} // namespace forest_sources
