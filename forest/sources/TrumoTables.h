#pragma once

#include "forest/model/ForestDataSources.h"
#include "platform/db/PgConnection.h"

#include <memory>
#include <optional>
#include <string>

class TLHC;
class TOddeleni;

/**
 * The Trumo enterprise's own tables of its forest units (T_LHC, T_ODD, T_DIL, T_POR, T_PSK, T_ZVS, T_KATEG, T_BZL,
 * T_JP, T_ETAZ, T_DREVIN, T_ZAL_DR, T_POSKOZ) and its code lists (C_054, C_MAJ, C_ORG_UR, C_KU), read from the
 * database of the alias "Trumo". A unit there is known by its code and the enterprise's identifier `LHC_ID`.
 * Every value reaches the server as a bound parameter; database errors propagate to the caller.
 */
namespace forest_sources {

/**
 * The connection to the enterprise's database with the name look-ups the forest unit's code sets ask: each answers
 * the name of a code, or the code between two "-" when the table has no row for it. `VLHC_ID` is the unit's
 * identifier that the look-ups of the unit's own lists (forest managers, owners, organisation levels) need.
 */
class TFOraTrumo : public forest::NazvyPodniku
{
public:
    /// Connects through the alias "Trumo" of the data settings (its user and password).
    TFOraTrumo();
    /// Works on a connection made elsewhere.
    explicit TFOraTrumo(std::unique_ptr<platform::db::PgConnection> spojeni);

    std::string VLHC_ID;

    platform::db::PgConnection& Spojeni() { return *m_spojeni; }

    std::string NazevKatastru(const std::string& kod) override;
    std::string NazevMajetku(const std::string& kodMajetku, const std::string& druhMajetku) override;
    std::string NazevOLH(const std::string& kod) override;
    std::string NazevOrgUrovne(const std::string& uroven, const std::string& kod) override;

    /// The unit's compartments other than 0, in the order the database gives them; the reader walks them.
    void OtevriOddeleni(const std::string& lhcId);
    std::optional<platform::db::PgResult> Qu_ODD;

private:
    std::string Nazev(const char* sql, const platform::db::PgValues& values, const char* sloupec,
                      const std::string& kod);

    std::unique_ptr<platform::db::PgConnection> m_spojeni;
};

/// Fills the header (code, `LHC_KOD_ID` from `LHC_ID`, name) from the unit's T_LHC row; false without one.
bool NactiLHC_Trumo(TLHC& hlavicka, TFOraTrumo& forma, const std::string& kod, const std::string& lhcId);

/**
 * Builds the compartment of the current row of `Qu_ODD` with its sub-compartments, stands and everything below
 * them, and moves `Qu_ODD` to its next row; the caller owns the result. Null at the end of the compartments.
 */
TOddeleni* NactiOddeleni_Trumo(TFOraTrumo& forma, const std::string& lhcId);

} // namespace forest_sources
