/*
 * Copies or deletes one part of a forest unit straight in the server's tables, from a whole
 * compartment down to a single group or piece of land, without building the model. A selected row
 * yields a level and a key, and these two become the one where-clause that lookups, copies and
 * deletes share. Copying goes from the unit the object was made for to a target, which must be set
 * first; deleting touches only the source unit. Both open a transaction if none is open and leave
 * it open, so their changes become lasting only when the caller ends it with a commit. Ending it
 * also forgets the target, so the next copy needs a new one.
 */
#include "forest/sources/ServerParts.h"

#include "forest/codelists/ForestDialogs.h"

#include <utility>

namespace forest_sources {

using platform::db::PgResult;
using platform::db::PgValues;

namespace {

// The tables whose rows belong to a stand group. They share one condition, so at level 3 each of
// them must have a PSK column.
const char* const kSkupiny[] = {"POROST_SKUP", "PS_V_KU", "ETAZ", "DREV_ZALES", "DREVINA", "SKODY"};

// A column missing from the key gives an empty string, which is still bound as a value and
// compared; the condition does not become wider by leaving the column out.
std::string Hodnota(const KlicCasti& klic, const char* sloupec)
{
    const auto found = klic.find(sloupec);
    return found == klic.end() ? std::string() : found->second;
}

void Ukaz(const TextPrubehu& prubeh, const std::string& text)
{
    if (prubeh)
        prubeh(text);
}

// Compartments have no table of their own here: levels 1 and 2 both look in POROST, so a
// compartment exists as soon as one stand carries its ODD and ODD_ID.
const char* TabulkaUrovne(int level)
{
    switch (level)
    {
    case 3:
        return "POROST_SKUP";
    case 4:
        return "BEZLESI";
    case 5:
        return "JINE_POZ";
    default:
        return "POROST";
    }
}

} // namespace

// The number of the choice picks the same position in three parallel arrays, which must stay in
// step with the enumeration. Choice 3, for example, reads the group keys from POROST_SKUP in the
// order of those keys.
PgResult PresunCasti::Vyber(DruhVyberu vyber)
{
    // Choice 1 needs "distinct" because POROST holds a row for each stand, while a compartment is
    // to appear once. The column names also tell UrovenVyberu the level, so adding JP to another
    // choice would turn it into level 5.
    static const char* const sloupce[] = {"", "distinct ODD, ODD_ID", "ODD, ODD_ID, DIL, POR",
                                          "ODD, ODD_ID, DIL, POR, PSK", "ODD, ODD_ID, DIL, POR, BZL, BZL_ID",
                                          "ODD, ODD_ID, DIL, POR, JP, JP_ID"};
    static const char* const tabulky[] = {"", "POROST", "POROST", "POROST_SKUP", "BEZLESI", "JINE_POZ"};
    static const char* const poradi[] = {"", "ODD, ODD_ID", "ODD, ODD_ID, DIL, POR", "ODD, ODD_ID, DIL, POR, PSK",
                                         "ODD, ODD_ID, DIL, POR, BZL, BZL_ID", "ODD, ODD_ID, DIL, POR, JP, JP_ID"};
    const int i = static_cast<int>(vyber);
    return m_db.Query(std::string("select ") + sloupce[i] + " from " + tabulky[i] +
                          " where LHC_KOD = $1 and LHC_KOD_ID = $2 order by " + poradi[i],
                      {m_kod, m_varianta});
}

// The deepest columns are tested first, because a row of a group or of land also carries POR and
// ODD and would otherwise pass for a stand.
int PresunCasti::UrovenVyberu(const PgResult& vyber)
{
    if (vyber.HasField("JP"))
        return 5;
    if (vyber.HasField("BZL"))
        return 4;
    if (vyber.HasField("PSK"))
        return 3;
    if (vyber.HasField("POR"))
        return 2;
    if (vyber.HasField("ODD"))
        return 1;
    return 0;
}

// Takes just the columns the selection has, from its current row and without moving it; at the end
// of the rows the key is empty.
KlicCasti PresunCasti::Klic(const PgResult& vyber)
{
    KlicCasti klic;
    if (vyber.Eof())
        return klic;
    for (const char* sloupec : {"ODD", "ODD_ID", "DIL", "POR", "PSK", "BZL", "BZL_ID", "JP", "JP_ID"})
        if (vyber.HasField(sloupec))
            klic[sloupec] = vyber.AsString(sloupec);
    return klic;
}

// The ODD_ID comes apart from the key, so that one key can be looked up in the source under its
// own variant and in the target under another. Level 0 or below gives no condition, which keeps a
// missing choice from matching the whole unit.
std::optional<Podminka> PresunCasti::SestavPodminku(const std::string& kod, const std::string& varianta, int level,
                                                    const KlicCasti& klic, const std::string& oddId)
{
    if (level <= 0)
        return std::nullopt;
    Podminka podminka{" where LHC_KOD = $1 and LHC_KOD_ID = $2", {kod, varianta}};
    // The value is added before its placeholder is written, so the count of values is the
    // placeholder's number. At level 3 ODD becomes $3, ODD_ID $4, DIL $5, POR $6 and PSK $7.
    const auto pridej = [&podminka](const char* sloupec, const std::string& hodnota) {
        podminka.values.emplace_back(hodnota);
        podminka.sql += std::string(" and ") + sloupec + " = $" + std::to_string(podminka.values.size());
    };
    pridej("ODD", Hodnota(klic, "ODD"));
    pridej("ODD_ID", oddId);
    // Levels 3 to 5 lie within a stand, so they take its columns too and then add their own.
    if (level >= 2)
    {
        pridej("DIL", Hodnota(klic, "DIL"));
        pridej("POR", Hodnota(klic, "POR"));
    }
    if (level == 3)
        pridej("PSK", Hodnota(klic, "PSK"));
    if (level == 4)
    {
        pridej("BZL", Hodnota(klic, "BZL"));
        pridej("BZL_ID", Hodnota(klic, "BZL_ID"));
    }
    if (level == 5)
    {
        pridej("JP", Hodnota(klic, "JP"));
        pridej("JP_ID", Hodnota(klic, "JP_ID"));
    }
    return podminka;
}

// The target changes only when the unit has a row in LHC; on false the previous target stays as it
// was.
bool PresunCasti::NastavCil(const std::string& kod, const std::string& varianta)
{
    PgResult lhc = m_db.Query("select LHC_NAZ from LHC where LHC_KOD = $1 and LHC_KOD_ID = $2", {kod, varianta});
    if (lhc.Eof())
        return false;
    m_cilKod = kod;
    m_cilVarianta = varianta;
    m_cilNazev = lhc.AsString("LHC_NAZ");
    return true;
}

void PresunCasti::ZrusCil()
{
    m_cilKod.clear();
    m_cilVarianta.clear();
    m_cilNazev.clear();
    m_lOdd.clear();
    m_lOddId.clear();
}

std::vector<std::string> PresunCasti::OddIdVCili(const std::string& odd)
{
    PgResult ids = m_db.Query("select distinct ODD_ID from POROST where LHC_KOD = $1 and LHC_KOD_ID = $2 and ODD = $3 "
                              "order by ODD_ID",
                              {m_cilKod, m_cilVarianta, odd});
    std::vector<std::string> seznam;
    for (ids.First(); !ids.Eof(); ids.Next())
        seznam.push_back(ids.AsString("ODD_ID"));
    return seznam;
}

// A chosen ODD_ID overrides the one in the key; with none chosen the part keeps the variant it has
// in the source.
std::string PresunCasti::CiloveODD_ID(const KlicCasti& klic) const
{
    return m_lOddId.empty() ? Hodnota(klic, "ODD_ID") : m_lOddId;
}

// A count without grouping gives one row even when nothing matches, so it is read without a test
// for the end.
bool PresunCasti::ExistujeVCili(int level, const KlicCasti& klic)
{
    const auto podminka = SestavPodminku(m_cilKod, m_cilVarianta, level, klic, CiloveODD_ID(klic));
    if (!podminka)
        return false;
    PgResult pocet = m_db.Query(std::string("select count(*) as pocet from ") + TabulkaUrovne(level) + podminka->sql,
                                podminka->values);
    return pocet.AsInteger("pocet") != 0;
}

// Joins a transaction that is already open, so several copies and deletes can be committed or
// rolled back together.
void PresunCasti::Zacni()
{
    if (!m_db.InTransaction())
        m_db.Begin();
}

// The condition is used without a test, so the level must be above 0; Kopiruj checks this before
// it calls down here.
void PresunCasti::KopirujTabulku(const char* tabulka, int level, const KlicCasti& klic, const Protokol& protokol,
                                 const TextPrubehu& prubeh)
{
    const auto podminka = SestavPodminku(m_kod, m_varianta, level, klic, Hodnota(klic, "ODD_ID"));
    PgResult radky = m_db.Query(std::string("select * from ") + tabulka + podminka->sql, podminka->values);
    // Derived from the same field as CiloveODD_ID, so that the existence check and the copy speak
    // of the same variant. An empty field is passed as no value, not as an empty ODD_ID.
    const std::optional<std::string> oddId = m_lOddId.empty() ? std::nullopt : std::optional<std::string>(m_lOddId);
    zkopirujCeleQuery(tabulka, RezimKopie::CastCelku, protokol, oddId, m_cilVarianta, m_cilKod, radky, m_db, prubeh);
}

void PresunCasti::KopirujSkupiny(int level, const KlicCasti& klic, const Protokol& protokol, const TextPrubehu& prubeh)
{
    for (const char* tabulka : kSkupiny)
        KopirujTabulku(tabulka, level, klic, protokol, prubeh);
}

void PresunCasti::KopirujPorosty(int level, const KlicCasti& klic, const Protokol& protokol, const TextPrubehu& prubeh)
{
    for (const char* tabulka : {"POROST", "BEZLESI", "JINE_POZ", "PREKRYV"})
        KopirujTabulku(tabulka, level, klic, protokol, prubeh);
    KopirujSkupiny(level, klic, protokol, prubeh);
}

// A stand, group or piece of land the target already has is refused, not overwritten.
PresunCasti::Vysledek PresunCasti::Kopiruj(int level, const KlicCasti& klic, const Protokol& protokol,
                                           const TextPrubehu& prubeh)
{
    if (level <= 0 || level > 5 || !MaCil())
        return {false, "Chyba při výběru pole"};
    Zacni();
    switch (level)
    {
    case 1:
        KopirujPorosty(1, klic, protokol, prubeh);
        return {true, "Hotovo - Kopírování oddělění proběhlo."};
    case 2:
        // The check runs inside the transaction, so it also sees a stand copied earlier but not
        // yet committed: copying it twice is refused the second time.
        if (ExistujeVCili(2, klic))
            return {false, "Nelze kopírovat, porost už existuje."};
        KopirujPorosty(2, klic, protokol, prubeh);
        return {true, "Hotovo - Kopírování porostu proběhlo."};
    default:
        break;
    }
    // A group or land goes to its stand, which is copied first when the target lacks it.
    if (!ExistujeVCili(2, klic))
        KopirujTabulku("POROST", 2, klic, protokol, prubeh);
    if (level == 3)
    {
        if (ExistujeVCili(3, klic))
            return {false, "Nelze kopírovat, PSK už existuje."};
        KopirujSkupiny(3, klic, protokol, prubeh);
        return {true, "Hotovo - Kopírování porostní skupiny proběhlo."};
    }
    if (level == 4)
    {
        if (ExistujeVCili(4, klic))
            return {false, "Nelze kopírovat, BZL už existuje."};
        KopirujTabulku("BEZLESI", 4, klic, protokol, prubeh);
        return {true, "Hotovo - Kopírování bezlesí proběhlo."};
    }
    if (ExistujeVCili(5, klic))
        return {false, "Nelze kopírovat, JP už existuje."};
    KopirujTabulku("JINE_POZ", 5, klic, protokol, prubeh);
    return {true, "Hotovo - Kopírování jiného pozemku proběhlo."};
}

void PresunCasti::SmazTabulku(const char* tabulka, int level, const KlicCasti& klic, const TextPrubehu& prubeh)
{
    Ukaz(prubeh, std::string("Mažu ") + tabulka);
    const auto podminka = SestavPodminku(m_kod, m_varianta, level, klic, Hodnota(klic, "ODD_ID"));
    m_db.Execute(std::string("delete from ") + tabulka + podminka->sql, podminka->values);
}

// The condition names key columns that each table holds itself, so the dependent rows are still
// found after those of POROST_SKUP are gone. The closing space replaces the last table name in the
// progress text.
void PresunCasti::SmazSkupiny(int level, const KlicCasti& klic, const TextPrubehu& prubeh)
{
    for (const char* tabulka : kSkupiny)
        SmazTabulku(tabulka, level, klic, prubeh);
    Ukaz(prubeh, " ");
}

// Without sNeporostni the POROST row stays along with the land and categories, and Smaz then
// offers to remove the stands left empty.
void PresunCasti::SmazPorosty(int level, const KlicCasti& klic, bool sNeporostni, const TextPrubehu& prubeh)
{
    SmazSkupiny(level, klic, prubeh);
    if (sNeporostni)
        for (const char* tabulka : {"BEZLESI", "JINE_POZ", "PREKRYV", "POROST"})
            SmazTabulku(tabulka, level, klic, prubeh);
    Ukaz(prubeh, " ");
}

// A key with neither DIL nor POR is taken as a whole compartment, otherwise as one stand. The
// counts and the deletes share this condition, so what is removed is exactly what was found empty.
void PresunCasti::NabidniSmazaniPrazdnehoPorostu(const KlicCasti& porost)
{
    const bool jenOddeleni = Hodnota(porost, "DIL").empty() && Hodnota(porost, "POR").empty();
    const auto podminka =
        SestavPodminku(m_kod, m_varianta, jenOddeleni ? 1 : 2, porost, Hodnota(porost, "ODD_ID"));
    // One row in any of these tables ends the offer silently. The counts see the deletes made just
    // before in the same transaction. PREKRYV is not counted, so categories alone do not keep a
    // stand.
    for (const char* tabulka : {"POROST_SKUP", "BEZLESI", "JINE_POZ"})
        if (m_db.Query(std::string("select count(*) as pocet from ") + tabulka + podminka->sql, podminka->values)
                .AsInteger("pocet") != 0)
            return;
    forest::TdotazF1 dotaz;
    dotaz.label1 = "Porost  " + Hodnota(porost, "ODD") + Hodnota(porost, "DIL") + Hodnota(porost, "POR") +
                   "  neobsahuje žádnou POROST_SKUP,BEZLESI ani JINY_POZ.";
    dotaz.label2 = "Mám jej smazat ?";
    // The question is asked while the transaction is open; any answer but Ano leaves the stand in
    // place.
    if (dotaz.ShowModal() != forest::TlacitkoDotazu::Ano)
        return;
    m_db.Execute("delete from POROST" + podminka->sql, podminka->values);
    m_db.Execute("delete from PREKRYV" + podminka->sql, podminka->values);
}

PresunCasti::Vysledek PresunCasti::Smaz(int level, const KlicCasti& klic, bool sNeporostni, const TextPrubehu& prubeh)
{
    if (level <= 0 || level > 5)
        return {false, "Chyba při výběru pole"};
    if (!sNeporostni && level == 4)
        return {false, "Bezlesí není porostní půda."};
    if (!sNeporostni && level == 5)
        return {false, "Jiný pozemek není porostní půda."};
    // Set only after the refusals above, and before the first statement, so it stays set even if a
    // delete then fails.
    m_mazano = true;
    Zacni();
    switch (level)
    {
    case 1:
    {
        // The stands are read before their rows go, for the offer afterwards.
        const auto podminka = SestavPodminku(m_kod, m_varianta, 1, klic, Hodnota(klic, "ODD_ID"));
        PgResult porosty = m_db.Query("select ODD, ODD_ID, DIL, POR from POROST" + podminka->sql, podminka->values);
        SmazPorosty(1, klic, sNeporostni, prubeh);
        // With sNeporostni the stands themselves are gone and there is nothing to offer. Otherwise
        // each stand is asked about separately: of four stands, one of them with a BEZLESI row,
        // three are offered.
        if (!sNeporostni)
            for (porosty.First(); !porosty.Eof(); porosty.Next())
                NabidniSmazaniPrazdnehoPorostu(Klic(porosty));
        return {true, "Hotovo - Mazání oddělění proběhlo."};
    }
    case 2:
        SmazPorosty(2, klic, sNeporostni, prubeh);
        if (!sNeporostni)
            NabidniSmazaniPrazdnehoPorostu(klic);
        return {true, "Hotovo - Mazání porostu proběhlo."};
    case 3:
        SmazSkupiny(3, klic, prubeh);
        NabidniSmazaniPrazdnehoPorostu(klic);
        return {true, "Hotovo - Mazání porostní skupiny proběhlo."};
    case 4:
        SmazTabulku("BEZLESI", 4, klic, prubeh);
        NabidniSmazaniPrazdnehoPorostu(klic);
        return {true, "Hotovo - Mazání bezlesí proběhlo."};
    // Only level 5 gets here, since the range was checked at the start.
    default:
        SmazTabulku("JINE_POZ", 5, klic, prubeh);
        NabidniSmazaniPrazdnehoPorostu(klic);
        return {true, "Hotovo - Mazání jiného pozemku proběhlo."};
    }
}

// With no transaction open it just resets the state. The reset comes last, so if the commit raises
// an error, the target and the deletion flag are kept.
void PresunCasti::UkonciTransakci(bool potvrdit)
{
    if (m_db.InTransaction())
    {
        if (potvrdit)
            m_db.Commit();
        else
            m_db.Rollback();
    }
    ZrusCil();
    m_mazano = false;
}

} // namespace forest_sources
