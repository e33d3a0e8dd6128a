#pragma once

#include "forest/sources/ServerAdministration.h"
#include "platform/db/PgConnection.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

/**
 * Moving parts (compartments, stands, stand groups, non-forest and other land) of one forest unit of the server
 * database into another unit of the same database, and deleting them, on a connection of the caller that keeps
 * the changes in one open transaction until the user ends it.
 */
namespace forest_sources {

/// The key values of one selected part, by column name (ODD, ODD_ID, DIL, POR, PSK, BZL, BZL_ID, JP, JP_ID).
using KlicCasti = std::map<std::string, std::string>;

/// A condition with its bound values, as it is appended to a statement.
struct Podminka
{
    std::string sql;
    platform::db::PgValues values;
};

class PresunCasti
{
public:
    /// The five selections in their order: compartments, stands, groups, non-forest land, other land.
    enum class DruhVyberu
    {
        ODD = 1,
        POR,
        PSK,
        BZL,
        JP
    };

    PresunCasti(platform::db::PgConnection& db, std::string kod, std::string varianta)
        : m_db(db), m_kod(std::move(kod)), m_varianta(std::move(varianta))
    {
    }

    /// The unit's parts of that selection, ordered by their keys.
    platform::db::PgResult Vyber(DruhVyberu vyber);
    /// The level of a selection's result: 5 with a column JP, 4 BZL, 3 PSK, 2 POR, 1 ODD, else 0.
    static int UrovenVyberu(const platform::db::PgResult& vyber);
    /// The key of the selection's current row.
    static KlicCasti Klic(const platform::db::PgResult& vyber);

    /// The condition of a part of `level` in the unit given, with `oddId` for its ODD_ID; none at level 0.
    static std::optional<Podminka> SestavPodminku(const std::string& kod, const std::string& varianta, int level,
                                                  const KlicCasti& klic, const std::string& oddId);

    // --- The target ---
    /// Takes the target unit when it exists; its name is then known.
    bool NastavCil(const std::string& kod, const std::string& varianta);
    bool MaCil() const { return !m_cilKod.empty(); }
    const std::string& CilKod() const { return m_cilKod; }
    const std::string& CilVarianta() const { return m_cilVarianta; }
    const std::string& CilNazev() const { return m_cilNazev; }
    void ZrusCil();
    /// The ODD_ID values the target has for a compartment number, ascending.
    std::vector<std::string> OddIdVCili(const std::string& odd);
    /// Settles the target ODD_ID for a compartment: `LOdd` := the number, `LODD_ID` := the value (empty keeps the
    /// source's).
    void NastavCiloveOddId(const std::string& odd, const std::string& oddId)
    {
        m_lOdd = odd;
        m_lOddId = oddId;
    }
    const std::string& LOdd() const { return m_lOdd; }
    const std::string& LODD_ID() const { return m_lOddId; }
    /// `LODD_ID` when set, else the part's own.
    std::string CiloveODD_ID(const KlicCasti& klic) const;
    bool ExistujeVCili(int level, const KlicCasti& klic);

    /**
     * Copies the selected part into the target inside the open transaction (begun when none is), refusing a part
     * that the target has already. Answers the progress text of a finished copy, or the refusal as a message.
     */
    struct Vysledek
    {
        bool hotovo = false;
        std::string text;
    };
    Vysledek Kopiruj(int level, const KlicCasti& klic, const Protokol& protokol, const TextPrubehu& prubeh);

    /**
     * Deletes the selected part inside the open transaction; `sNeporostni` false ("Smaž por.půdu") keeps the
     * non-forest and other land and refuses those selections. Stands left without groups and land are offered for
     * deletion (question "Mám jej smazat ?").
     */
    Vysledek Smaz(int level, const KlicCasti& klic, bool sNeporostni, const TextPrubehu& prubeh);
    /// Whether something was deleted in the open transaction.
    bool Mazano() const { return m_mazano; }
    /// Ends the transaction (commit or rollback) and forgets the target and the deletions.
    void UkonciTransakci(bool potvrdit);

private:
    void Zacni();
    void KopirujTabulku(const char* tabulka, int level, const KlicCasti& klic, const Protokol& protokol,
                        const TextPrubehu& prubeh);
    void KopirujSkupiny(int level, const KlicCasti& klic, const Protokol& protokol, const TextPrubehu& prubeh);
    void KopirujPorosty(int level, const KlicCasti& klic, const Protokol& protokol, const TextPrubehu& prubeh);
    void SmazTabulku(const char* tabulka, int level, const KlicCasti& klic, const TextPrubehu& prubeh);
    void SmazSkupiny(int level, const KlicCasti& klic, const TextPrubehu& prubeh);
    void SmazPorosty(int level, const KlicCasti& klic, bool sNeporostni, const TextPrubehu& prubeh);
    void NabidniSmazaniPrazdnehoPorostu(const KlicCasti& porost);

    platform::db::PgConnection& m_db;
    std::string m_kod;
    std::string m_varianta;
    std::string m_cilKod;
    std::string m_cilVarianta;
    std::string m_cilNazev;
    std::string m_lOdd;
    std::string m_lOddId;
    bool m_mazano = false;
};

} // namespace forest_sources
