/*
 * Reads a forest unit from PostgreSQL tables into the model's elements. OtevriOddeleni opens the
 * list of compartments; each call of NactiOddeleni_Trumo then builds one compartment from the row
 * the list stands on and moves the list forward, until it answers nullptr. Below a compartment the
 * loader descends through DIL, POR, PSK and ETAZ to the species, querying the children of each
 * parent row with a growing key of stored values. The header and the code names come from separate
 * queries that do not touch the list.
 */
#include "forest/sources/TrumoTables.h"

#include "forest/codelists/ForestDesignation.h"
#include "forest/codelists/ForestText.h"
#include "forest/model/BarkSwitch.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniPrvek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/sources/ServerRows.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TStringListElement.h"
#include "platform/db/Session.h"

#include <string>
#include <utility>

namespace forest_sources {

using platform::db::PgConnection;
using platform::db::PgResult;
using platform::db::PgValue;
using platform::db::PgValues;
using namespace server_rows;

namespace {

std::unique_ptr<PgConnection> PripojTrumo()
{
    const platform::db::ServerAlias alias = platform::db::FindServerAlias("Trumo");
    return std::make_unique<PgConnection>(alias.address, alias.password);
}

} // namespace

TFOraTrumo::TFOraTrumo() : m_spojeni(PripojTrumo()) {}

TFOraTrumo::TFOraTrumo(std::unique_ptr<PgConnection> spojeni) : m_spojeni(std::move(spojeni)) {}

// Answers the column from the first row found. A code with no row comes back between dashes, so an
// unknown 12 shows as -12- and the user still sees which code it was.
std::string TFOraTrumo::Nazev(const char* sql, const PgValues& values, const char* sloupec, const std::string& kod)
{
    PgResult radek = m_spojeni->Query(sql, values);
    if (radek.Eof())
        return "-" + kod + "-";
    return radek.AsString(sloupec);
}

std::string TFOraTrumo::NazevKatastru(const std::string& kod)
{
    return Nazev("select * from C_KU where KOD = $1", {kod}, "POPIS", kod);
}

std::string TFOraTrumo::NazevMajetku(const std::string& kodMajetku, const std::string& druhMajetku)
{
    // Filters by VLHC_ID, which no function here sets, so it has to hold the unit's id before a
    // name is asked for; NazevOLH and NazevOrgUrovne depend on it as well.
    return Nazev("select * from C_MAJ where LHC_ID = $1 and MAJ_KOD = $2 and MAJ_DRUH = $3",
                 {VLHC_ID, kodMajetku, druhMajetku}, "MAJ_NAZ", kodMajetku);
}

std::string TFOraTrumo::NazevOLH(const std::string& kod)
{
    return Nazev("select * from C_054 where LHC_ID = $1 and KOD = $2", {VLHC_ID, kod}, "JMENO", kod);
}

std::string TFOraTrumo::NazevOrgUrovne(const std::string& uroven, const std::string& kod)
{
    return Nazev("select * from C_ORG_UR where KOD = $1 and LHC_ID = $2 and PORADI = $3", {kod, VLHC_ID, uroven},
                 "POPIS", kod);
}

void TFOraTrumo::OtevriOddeleni(const std::string& lhcId)
{
    // The ordering fixes the sequence in which NactiOddeleni_Trumo hands compartments out, and
    // rows with ODD 0 never reach it. Opening again replaces the earlier result, so reading starts
    // over.
    Qu_ODD = m_spojeni->Query("select * from T_ODD where LHC_ID = $1 and ODD <> 0 order by ODD", {lhcId});
}

bool NactiLHC_Trumo(TLHC& hlavicka, TFOraTrumo& forma, const std::string& kod, const std::string& lhcId)
{
    // Both the code and the id must match; when no row does, the answer is false and the header is
    // left untouched.
    PgResult lhc = forma.Spojeni().Query("select * from T_LHC where LHC_KOD = $1 and LHC_ID = $2", {kod, lhcId});
    if (lhc.Eof())
        return false;
    // In each entry the first name is the table's column and the second the element's property, so
    // LHC_ID lands in LHC_KOD_ID.
    Vypln(hlavicka, lhc,
          {{"LHC_KOD", "LHC_KOD", Druh::Cele}, {"LHC_ID", "LHC_KOD_ID", Druh::Cele}, {"LHC_NAZ", "LHC_NAZ"}});
    return true;
}

namespace {

/**
 * One compartment read from the enterprise's tables. The parts below a stand are found by the key values the
 * tables hold (designations as stored, the stand's owner code), which the model's setters may normalise.
 */
class TrumoLoading
{
public:
    TrumoLoading(PgConnection& db, std::string lhcId) : m_db(db), m_lhcId(std::move(lhcId)) {}

    TOddeleni* Oddeleni(PgResult& odd);

private:
    // Groups and storeys work on their own copy with one more part filled in. When psk and etaz
    // are both empty the key stops at the stand, and Pod reads this to decide how far its
    // condition goes.
    struct Klic
    {
        std::string odd, dil, por, maj, psk, etaz;
    };

    // Cannot go through Pod, whose condition needs POR and MAJ_KOD: those are first learnt from
    // the rows of this query.
    PgResult Porosty(const Klic& k)
    {
        return m_db.Query("select * from T_POR where LHC_ID = $1 and ODD = $2 and DIL = $3", {m_lhcId, k.odd, k.dil});
    }
    /// The rows of a table below a stand: the stand's key, and the group's and storey's where they are set.
    PgResult Pod(const char* tabulka, const Klic& k, PgValues dalsi = {}, const char* dalsiSql = "");

    void Porost(TPorost& porost, const PgResult& radek, const Klic& k);
    void OrgUrovne(TPorost& porost, const PgResult& radek);
    void Skupina(TPorostniSkupina& skupina, const PgResult& radek, const Klic& k);
    void Etaz(TEtaz& etaz, const PgResult& radek, const Klic& k);

    PgConnection& m_db;
    std::string m_lhcId;
};

// Placeholder numbers follow the count of values pushed so far: a stand's key takes $1 to $5, a
// group adds PSK as $6, a storey ETAZ as $7. The extra values come last, so dalsiSql must number
// its placeholders after the key. The table name and dalsiSql are joined into the SQL as they are,
// so callers pass literals there and send row values as parameters.
PgResult TrumoLoading::Pod(const char* tabulka, const Klic& k, PgValues dalsi, const char* dalsiSql)
{
    std::string sql = std::string("select * from ") + tabulka +
                      " where LHC_ID = $1 and ODD = $2 and DIL = $3 and POR = $4 and MAJ_KOD = $5";
    PgValues values{m_lhcId, k.odd, k.dil, k.por, k.maj};
    // A storey brings in PSK even when that is empty, so it is not mixed with a storey of the same
    // designation in another group, and ETAZ stays $7.
    if (!k.psk.empty() || !k.etaz.empty())
    {
        values.push_back(k.psk);
        sql += " and PSK = $" + std::to_string(values.size());
    }
    if (!k.etaz.empty())
    {
        values.push_back(k.etaz);
        sql += " and ETAZ = $" + std::to_string(values.size());
    }
    for (PgValue& value : dalsi)
        values.push_back(std::move(value));
    return m_db.Query(sql + dalsiSql, values);
}

// Builds the compartment from the current row of odd. The caller owns the returned element;
// nullptr means the rows are used up.
TOddeleni* TrumoLoading::Oddeleni(PgResult& odd)
{
    if (odd.Eof())
        return nullptr;
    // A named local, so it lives until the function returns and spans the setters called in the
    // nested loads as well.
    forest::PrepocetBezKuryScope nadKurou(false);
    kernel::ElementPtr<TOddeleni> oddeleni = kernel::MakeElement<TOddeleni>();
    Klic k;
    k.odd = std::to_string(odd.AsInteger("ODD"));
    oddeleni->SetName(k.odd);
    SetPropStringByName(oddeleni.get(), "ODD", k.odd);
    // The results of the outer levels stay half read while inner queries run on the same
    // connection, so a result has to stay usable after later queries.
    PgResult dilce = m_db.Query("select * from T_DIL where LHC_ID = $1 and ODD = $2", {m_lhcId, k.odd});
    for (dilce.First(); !dilce.Eof(); dilce.Next())
    {
        k.dil = dilce.AsString("DIL");
        auto* dilec = dynamic_cast<TDilec*>(NovyNeboAktualni(oddeleni->GetDilecMN(), k.dil));
        if (!dilec)
            continue;
        SetPropStringByName(dilec, "DIL", k.dil);
        PgResult porosty = Porosty(k);
        for (porosty.First(); !porosty.Eof(); porosty.Next())
        {
            // A stand is told apart by POR and MAJ_KOD together; both are set anew for each row,
            // while psk and etaz stay empty at this level.
            k.por = porosty.AsString("POR");
            k.maj = porosty.AsString("MAJ_KOD");
            if (auto* porost = dynamic_cast<TPorost*>(NovyNeboAktualni(dilec->GetPorostMN(), k.por)))
                Porost(*porost, porosty, k);
        }
    }
    // Moved only after the whole compartment is read, so an exception from a query above leaves
    // odd on the same row.
    odd.Next();
    oddeleni->NastavPrvniPrvky();
    return oddeleni.release();
}

void TrumoLoading::OrgUrovne(TPorost& porost, const PgResult& radek)
{
    TOrg_UrovenMN* urovne = porost.GetOrg_UrovenMN();
    if (!urovne)
        return;
    const char* sloupce[] = {"ORG_UR1", "ORG_UR2", "ORG_UR3"};
    for (int uroven = 0; uroven < 3; ++uroven)
    {
        // A result without the column and a NULL value are treated alike: the level is passed
        // over.
        if (!radek.HasField(sloupce[uroven]) || radek.IsNull(sloupce[uroven]))
            continue;
        // The level's code before its element: one the set would not make must still be said.
        const std::int32_t kod = Cislice(porost, radek, sloupce[uroven]);
        if (urovne->GetPocetPrvku() <= uroven)
            urovne->SetNovyPrvek(radek.AsString(sloupce[uroven]));
        // A set that holds the level already has it overwritten.
        if (auto* prvek = dynamic_cast<TOrg_Uroven*>(urovne->Get(uroven)))
            prvek->SetORG_UROVEN(kod);
    }
}

void TrumoLoading::Porost(TPorost& porost, const PgResult& radek, const Klic& k)
{
    Vypln(porost, radek,
          {{"POR", "POR"},
           {"MAJ_KOD", "MAJ_KOD"},
           {"PAS_OHR", "PAS_OHR"},
           {"SDR_POR", "SDR_POR"},
           {"HIST_ROZD", "HIST_ROZD"},
           {"HIST_LHPOD", "HIST_LHPOD"},
           {"LES_OBL", "LES_OBL"},
           {"OLH", "OLH_98n"},
           {"HIST_LHC", "HIST_LHC", Druh::Cislo}});
    OrgUrovne(porost, radek);
    if (radek.HasField("POR_TEXT") && !radek.IsNull("POR_TEXT"))
        if (TStringListElement* text = porost.GetPOR_TEXT())
            text->AddString(radek.AsString("POR_TEXT"));

    // The key has no group here, so the query lists all groups of the stand. Skupina fills PSK in
    // on its own copy, and the later queries of this method still see the stand's key.
    PgResult skupiny = Pod("T_PSK", k);
    for (skupiny.First(); !skupiny.Eof(); skupiny.Next())
        if (auto* skupina = dynamic_cast<TPorostniSkupina*>(
                NovyNeboAktualni(porost.GetPorostniSkupinaMN(), skupiny.AsString("PSK"))))
            Skupina(*skupina, skupiny, k);

    PgResult statuty = Pod("T_ZVS", k);
    if (!statuty.Eof())
        Vypln(porost, statuty, {{"ZVL_STATUT", "ZVL_STATUT"}});

    // KAT_SPEC sits in the category rows but is a property of the stand, so it is written there
    // for each row, even when no category element could be had.
    PgResult kategorie = Pod("T_KATEG", k);
    for (kategorie.First(); !kategorie.Eof(); kategorie.Next())
    {
        if (TElement* prvek = NovyNeboAktualni(porost.GetKategorie1MN(), kategorie.AsString("KATEGORIE")))
            Vypln(*prvek, kategorie, {{"PORADI", "RId", Druh::Cele}, {"KATEGORIE", "KATEGORIE"}});
        Vypln(porost, kategorie, {{"KAT_SPEC", "KAT_SPEC", Druh::Cislo}});
    }

    PgResult bezlesi = Pod("T_BZL", k);
    for (bezlesi.First(); !bezlesi.Eof(); bezlesi.Next())
        if (TElement* prvek =
                NovyNeboAktualni(porost.GetBezlesiMN(), std::to_string(bezlesi.AsInteger("BZL"))))
            Vypln(*prvek, bezlesi,
                  {{"BZL", "BZL", Druh::Cele},
                   {"KU_KOD", "KU_KOD", Druh::Cele},
                   {"LES_URAD", "LES_URAD", Druh::Cislo},
                   {"KVAL_P", "KVAL_P", Druh::Cislo},
                   {"BZL_P0", "BZL_P0", Druh::Realne},
                   {"BZL_V", "BZL_V", Druh::Realne},
                   {"BZL_P", "BZL_P", Druh::Realne},
                   {"BZL_VYUZ", "BZL_VYUZ"},
                   {"BZL_DRUH", "BZL_DRUH"}});

    // LES_URAD and KVAL_P are read as Cele here but as Cislo for T_BZL, so the two column lists
    // cannot be shared.
    PgResult jine = Pod("T_JP", k);
    for (jine.First(); !jine.Eof(); jine.Next())
        if (TElement* prvek = NovyNeboAktualni(porost.GetJinyPozemekMN(), std::to_string(jine.AsInteger("JP"))))
            Vypln(*prvek, jine,
                  {{"JP", "JP", Druh::Cele},
                   {"KU_KOD", "KU_KOD", Druh::Cele},
                   {"LES_URAD", "LES_URAD", Druh::Cele},
                   {"KVAL_P", "KVAL_P", Druh::Cele},
                   {"JP_P0", "JP_P0", Druh::Realne},
                   {"JP_V", "JP_V", Druh::Realne},
                   {"JP_P", "JP_P", Druh::Realne},
                   {"JP_DRUH", "JP_DRUH"},
                   {"JP_VYUZ", "JP_VYUZ"}});
}

void TrumoLoading::Skupina(TPorostniSkupina& skupina, const PgResult& radek, const Klic& stand)
{
    Klic k = stand;
    // The stored PSK goes into the key and is what the storeys are found by; the designation set
    // at the end of this method never reaches a query.
    k.psk = radek.AsString("PSK");
    skupina.SetPSK_Nactene(k.psk);
    Vypln(skupina, radek,
          {{"PSK_P0", "PSK_P0", Druh::Realne},
           {"PSK_V", "PSK_V", Druh::Realne},
           {"PSK_P", "PSK_P", Druh::Realne},
           {"KVAL_P", "KVAL_P", Druh::Cislo},
           {"HOSP_ZP", "HOSP_ZP", Druh::Cislo},
           {"LES_URAD", "LES_URAD", Druh::Cele},
           {"KU_KOD", "KU_KOD", Druh::Cele},
           {"PRIB_VZD", "PRIB_VZD", Druh::Cele},
           {"SLT", "SLT"},
           {"LT", "LT"},
           {"TER_TYP", "TER_TYP"},
           {"PSK_TEXT", "PSK_TEXT"}});
    PgResult etaze = Pod("T_ETAZ", k);
    for (etaze.First(); !etaze.Eof(); etaze.Next())
    {
        const std::string nactena = etaze.AsString("ETAZ");
        if (auto* etaz = dynamic_cast<TEtaz*>(NovyNeboAktualni(skupina.GetEtazMN(), nactena)))
        {
            Klic storey = k;
            storey.etaz = nactena;
            Etaz(*etaz, etaze, storey);
        }
    }
    // The group's designation is built from its storeys.
    SetPropStringByName(&skupina, "PSK", skupina.GetPSKzEtaziProKont1());
}

void TrumoLoading::Etaz(TEtaz& etaz, const PgResult& radek, const Klic& k)
{
    // The stored designation is kept beside the adjusted one: the ETAZ property gets the text
    // after UpravOznaceniBezNuly, while the queries below go on using k.etaz as stored.
    etaz.SetETAZ_nactene(k.etaz);
    SetPropStringByName(&etaz, "ETAZ", forest::UpravOznaceniBezNuly(k.etaz));
    // ZAL_DRUH and ZAL_P come from the same row but are not in this list; they are filled at the
    // end, once the afforestation rows are loaded.
    Vypln(etaz, radek,
          {{"ETAZ_PS", "ETAZ_PS", Druh::Realne},     {"ETAZ_PP", "ETAZ_PP", Druh::Realne},
           {"PRO_P", "PRO_P", Druh::Realne},         {"TV_P", "TV_P", Druh::Realne},
           {"TO_P", "TO_P", Druh::Realne},           {"TVYB_P", "TVYB_P", Druh::Realne},
           {"HS", "HS", Druh::Cele},                 {"OBMYTI", "OBMYTI", Druh::Cele},
           {"OBN_DOBA", "OBN_DOBA", Druh::Cele},     {"VEK", "VEK", Druh::Cele},
           {"ZAKM", "ZAKM", Druh::Cele},             {"M_Z_ZASOBY", "M_Z_ZASOBY", Druh::Cele},
           {"PRO_POC", "PRO_POC", Druh::Cele},       {"TV_POC", "TV_POC", Druh::Cele},
           {"M_TEZ_PROC", "M_TEZ_PROC", Druh::Cele}, {"HOSP_TV", "HOSP_TV"},
           {"PRO_NAL", "PRO_NAL"},                   {"TV_NAL", "TV_NAL"},
           {"TO_NAL", "TO_NAL"},                     {"TO_DUVOD", "TO_DUVOD"},
           {"TO_ZPUSOB", "TO_ZPUSOB"},               {"TVYB_NAL", "TVYB_NAL"},
           {"ODVOZ_TEZ", "ODVOZ_TEZ"},               {"MZD", "MZDs"}});

    PgResult dreviny = Pod("T_DREVIN", k);
    for (dreviny.First(); !dreviny.Eof(); dreviny.Next())
    {
        auto* drevina = dynamic_cast<TDrevina*>(NovyNeboAktualni(etaz.GetDrevinaMN(), dreviny.AsString("DR_ZKR")));
        if (!drevina)
            continue;
        Vypln(*drevina, dreviny,
              {{"DR_ZKR", "DR_ZKR"},
               {"PROC_SOUS", "PROC_SOUS", Druh::Cele},
               {"ZAST", "ZAST", Druh::Cele},
               {"VYSKA", "VYSKA", Druh::Cele},
               {"TLOUSTKA", "TLOUSTKA", Druh::Cele},
               {"BON_A", "BON_A", Druh::Cele},
               {"DR_ZAS_HA", "DR_ZAS_HA", Druh::Cele},
               {"DR_ZAS_CEL", "DR_ZAS_CEL", Druh::Cele},
               {"DR_TV", "DR_TV", Druh::Cele},
               {"DR_TO", "DR_TO", Druh::Cele},
               {"DR_TVYB", "DR_TVYB", Druh::Cele},
               {"DR_ZAS_TAB", "ZAS_TAB_HA", Druh::Cele},
               {"BON_R", "BON_R", Druh::Cislo},
               {"DR_PUVOD", "DR_PUVOD"},
               {"GEN_KLAS", "GEN_KLAS"},
               {"VYB_STR", "VYB_STR"},
               {"IMISE", "IMISE"},
               {"DR_KVAL", "DR_KVAL"}});
        // The damage rows belong to the species row: its code and share as the table holds them.
        const PgValue podil = dreviny.IsNull("PROC_SOUS") ? PgValue() : PgValue(dreviny.AsString("PROC_SOUS"));
        // With the storey's designation set, the key takes $1 to $7, so the species is $8 and its
        // share $9. A NULL share must match a NULL one, which a plain equals sign would never do.
        // A species listed twice, with shares 30 and 70, thus gets the damage of each row
        // separately.
        PgResult skody = Pod("T_POSKOZ", k, {dreviny.AsString("DR_ZKR"), podil},
                             " and DR_ZKR = $8 and PROC_SOUS is not distinct from $9");
        for (skody.First(); !skody.Eof(); skody.Next())
            if (TElement* skoda =
                    NovyNeboAktualni(drevina->GetPoskozeniMN(), std::to_string(skody.AsInteger("POSKOZ_D"))))
                Vypln(*skoda, skody, {{"POSKOZ_D", "POSKOZ_D", Druh::Cele}, {"POSKOZ_R", "POSKOZ_R", Druh::Cele}});
    }

    PgResult zalesneni = Pod("T_ZAL_DR", k);
    for (zalesneni.First(); !zalesneni.Eof(); zalesneni.Next())
        if (TElement* prvek = NovyNeboAktualni(etaz.GetZalesneniMN(), zalesneni.AsString("ZAL_DR")))
            Vypln(*prvek, zalesneni, {{"ZAL_DR", "ZAL_DR"}, {"ZAL_DR_P", "ZAL_DR_P", Druh::Cele}});
    // After the rows: the kind goes to every afforestation row, the area is spread over them by their shares.
    Vypln(etaz, radek, {{"ZAL_DRUH", "ZAL_DRUH"}, {"ZAL_P", "ZAL_P", Druh::Realne}});
}

} // namespace

// lhcId has to be the id OtevriOddeleni was given: the compartment numbers come from that list,
// but the rows below are searched by this id. A list that was never opened answers nullptr just as
// an exhausted one does, so the result alone does not tell the two apart.
TOddeleni* NactiOddeleni_Trumo(TFOraTrumo& forma, const std::string& lhcId)
{
    if (!forma.Qu_ODD)
        return nullptr;
    TrumoLoading nacitani(forma.Spojeni(), lhcId);
    return nacitani.Oddeleni(*forma.Qu_ODD);
}

} // namespace forest_sources
