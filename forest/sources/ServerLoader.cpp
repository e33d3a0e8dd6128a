#include "forest/sources/ServerLoader.h"

#include "forest/sources/ServerRows.h"

#include "forest/model/BarkSwitch.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniPrvek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TStringListElement.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace forest_sources {

namespace {

using platform::db::PgConnection;
using platform::db::PgResult;
using platform::db::PgValues;
using namespace server_rows;

class ServerLoading
{
public:
    ServerLoading(PgConnection& db, const TextPrubehu& prubeh, std::string kod, std::string varianta)
        : m_db(db), m_prubeh(prubeh), m_kod(std::move(kod)), m_varianta(std::move(varianta))
    {
    }

    TOddeleni* Oddeleni(PgResult& porosty);

private:
    void Ukaz(const std::string& text)
    {
        if (m_prubeh)
            m_prubeh(text);
    }
    void Porost(TPorost& porost, const PgResult& radek);
    void OrgUrovne(TPorost& porost, const PgResult& radek);
    void Skupiny(TPorost& porost);
    void Etaze(TElement& skupina, const std::string& psk);
    void Dreviny(TElement& etaz, const std::string& psk, const std::string& etazKod);
    void Zalesneni(TElement& etaz, const std::string& psk, const std::string& etazKod);
    void Kategorie(TPorost& porost);
    void Bezlesi(TPorost& porost);
    void JinePozemky(TPorost& porost);

    /// The rows of a table below the current stand, with further key columns of the levels between.
    PgResult Radky(const char* tabulka, std::initializer_list<std::pair<const char*, std::string>> dalsi = {});

    PgConnection& m_db;
    const TextPrubehu& m_prubeh;
    std::string m_kod;
    std::string m_varianta;
    // The stored key of the stand being read: the dependants are found by the values the server holds, which the
    // model's setters may have normalised.
    std::string m_odd;
    std::string m_oddId;
    std::string m_dil;
    std::string m_por;
};

PgResult ServerLoading::Radky(const char* tabulka, std::initializer_list<std::pair<const char*, std::string>> dalsi)
{
    std::string sql = std::string("select * from ") + tabulka +
                      " where LHC_KOD = $1 and LHC_KOD_ID = $2 and ODD = $3 and ODD_ID = $4 and DIL = $5 and POR = $6";
    PgValues values{m_kod, m_varianta, m_odd, m_oddId, m_dil, m_por};
    for (const auto& [sloupec, hodnota] : dalsi)
    {
        values.push_back(hodnota);
        sql += std::string(" and ") + sloupec + " = $" + std::to_string(values.size());
    }
    return m_db.Query(sql, values);
}

TOddeleni* ServerLoading::Oddeleni(PgResult& porosty)
{
    if (porosty.Eof())
        return nullptr;
    // Volumes are kept over bark in the model and in the tables: nothing converts while they are transferred.
    forest::PrepocetBezKuryScope nadKurou(false);
    kernel::ElementPtr<TOddeleni> oddeleni = kernel::MakeElement<TOddeleni>();
    const std::int64_t odd = porosty.AsInteger("ODD");
    const std::int64_t oddId = porosty.AsInteger("ODD_ID");
    oddeleni->SetName(std::to_string(odd));
    SetPropStringByName(oddeleni.get(), "ODD", std::to_string(odd));
    SetPropStringByName(oddeleni.get(), "RId", std::to_string(oddId));
    for (; !porosty.Eof(); porosty.Next())
    {
        // The stands come ordered by compartment: the first of another ODD or ODD_ID begins the next one.
        if (porosty.AsInteger("ODD") != odd || porosty.AsInteger("ODD_ID") != oddId)
            break;
        Ukaz("před načtením porostu ");
        m_odd = std::to_string(odd);
        m_oddId = std::to_string(oddId);
        m_dil = porosty.AsString("DIL");
        m_por = porosty.AsString("POR");
        TElement* dilec = NovyNeboAktualni(oddeleni->GetDilecMN(), m_dil);
        if (!dilec)
            continue;
        SetPropStringByName(dilec, "DIL", m_dil);
        auto* porost = dynamic_cast<TPorost*>(NovyNeboAktualni(static_cast<TDilec*>(dilec)->GetPorostMN(), m_por));
        if (!porost)
            continue;
        Ukaz("načten porost " + CeleOznaceni(*porost));
        Porost(*porost, porosty);
    }
    oddeleni->NastavPrvniPrvky();
    return oddeleni.release();
}

void ServerLoading::Porost(TPorost& porost, const PgResult& radek)
{
    Vypln(porost, radek,
          {{"POR", "POR"},
           {"MAJ_KOD", "MAJ_KOD"},
           {"LES_OBL", "LES_OBL"},
           {"PAS_OHR", "PAS_OHR"},
           {"OLH", "OLH_98n"},
           {"HIST_ROZD", "HIST_ROZD"},
           {"HIST_LHC", "HIST_LHC"},
           {"HIST_LHPOD", "HIST_LHPOD"},
           {"KATEG_ST", "KATEG_ST"},
           {"DRUH_UZIV_ST", "DRUH_UZIV_ST"},
           {"TER_SK_POR_ST", "TER_SK_POR_ST"}});
    OrgUrovne(porost, radek);
    if (radek.HasField("POR_TEXT") && !radek.IsNull("POR_TEXT"))
        if (TStringListElement* text = porost.GetPOR_TEXT())
            text->AddString(radek.AsString("POR_TEXT"));
    Ukaz("načteny polozky porostu " + CeleOznaceni(porost));
    Skupiny(porost);
    Kategorie(porost);
    Bezlesi(porost);
    JinePozemky(porost);
}

void ServerLoading::OrgUrovne(TPorost& porost, const PgResult& radek)
{
    TOrg_UrovenMN* urovne = porost.GetOrg_UrovenMN();
    if (!urovne)
        return;
    const auto kod = [&radek](const char* sloupec) -> std::int64_t {
        return radek.HasField(sloupec) ? radek.AsInteger(sloupec) : 0;
    };
    const std::int64_t kody[] = {kod("OR_UR1_KOD"), kod("OR_UR2_KOD"), kod("OR_UR3_KOD")};
    for (int uroven = 0; uroven < 3; ++uroven)
    {
        // Level n is added while the stand holds fewer than n levels (a later row of the stand adds none); an
        // unset level is kept as 0 only when a later one is set, so that each level keeps its place.
        if (urovne->GetPocetPrvku() > uroven)
            continue;
        if (kody[uroven] <= 0 && std::none_of(kody + uroven, kody + 3, [](std::int64_t k) { return k > 0; }))
            continue;
        urovne->SetNovyPrvek(std::to_string(kody[uroven]));
        if (auto* prvek = dynamic_cast<TOrg_Uroven*>(urovne->GetAktualniPrvek()))
            prvek->SetORG_UROVEN(static_cast<std::int32_t>(kody[uroven]));
    }
}

void ServerLoading::Skupiny(TPorost& porost)
{
    PgResult skupiny = Radky("POROST_SKUP");
    for (skupiny.First(); !skupiny.Eof(); skupiny.Next())
    {
        Ukaz("Před načtením porostní skupiny ");
        const std::string psk = skupiny.AsString("PSK");
        TElement* skupina = NovyNeboAktualni(porost.GetPorostniSkupinaMN(), psk);
        if (!skupina)
            continue;
        Vypln(*skupina, skupiny,
              {{"PSK", "PSK"},
               {"KVAL_P", "KVAL_P"},
               {"LES_URAD", "LES_URAD"},
               {"SLT", "SLT"},
               {"TER_TYP", "TER_TYP"},
               {"PSK_P0", "PSK_P0", Druh::Realne},
               {"PSK_V", "PSK_V", Druh::Realne},
               {"PSK_P", "PSK_P", Druh::Realne},
               {"LT", "LT"},
               {"PRIB_VZD", "PRIB_VZD"},
               {"PSK_TEXT", "PSK_TEXT"}});
        Etaze(*skupina, psk);
        Ukaz("načtena porostní skupina " + CeleOznaceni(*skupina));
    }
}

void ServerLoading::Etaze(TElement& skupina, const std::string& psk)
{
    auto* group = dynamic_cast<TPorostniSkupina*>(&skupina);
    if (!group)
        return;
    PgResult etaze = Radky("ETAZ", {{"PSK", psk}});
    for (etaze.First(); !etaze.Eof(); etaze.Next())
    {
        Ukaz("pred načtením etáže ");
        const std::string kod = etaze.AsString("ETAZ");
        TElement* etaz = NovyNeboAktualni(group->GetEtazMN(), kod);
        if (!etaz)
            continue;
        Vypln(*etaz, etaze,
              {{"ETAZ", "ETAZ"},
               {"HOSP_TV", "HOSP_TV"},
               {"ETAZ_PS", "ETAZ_PS", Druh::Realne},
               {"ETAZ_PP", "ETAZ_PP", Druh::Realne},
               {"VEK", "VEK"},
               {"ZAKM", "ZAKM"},
               {"HS", "HS"},
               {"OBMYTI", "OBMYTI"},
               {"OBN_DOBA", "OBN_DOBA"},
               {"PRO_P", "PRO_P", Druh::Realne},
               {"PRO_NAL", "PRO_NAL"},
               {"PRO_POC", "PRO_POC"},
               {"TV_P", "TV_P", Druh::Realne},
               {"TV_NAL", "TV_NAL"},
               {"TV_POC", "TV_POC"},
               {"TO_P", "TO_P", Druh::Realne},
               {"TO_DUVOD", "TO_DUVOD"},
               {"TO_NAL", "TO_NAL"},
               {"TVYB_P", "TVYB_P", Druh::Realne},
               {"TVYB_NAL", "TVYB_NAL"},
               {"ZP_TEZ_ST", "ZP_TEZ_ST"},
               {"TER_TYP_ST", "TER_TYP_ST"},
               {"NALEH_ST", "NALEH_ST"}});
        Dreviny(*etaz, psk, kod);
        Zalesneni(*etaz, psk, kod);
        Ukaz("načtena etáž " + CeleOznaceni(*etaz));
    }
}

void ServerLoading::Dreviny(TElement& etaz, const std::string& psk, const std::string& etazKod)
{
    auto* storey = dynamic_cast<TEtaz*>(&etaz);
    if (!storey)
        return;
    PgResult dreviny = Radky("DREVINA", {{"PSK", psk}, {"ETAZ", etazKod}});
    for (dreviny.First(); !dreviny.Eof(); dreviny.Next())
    {
        const std::string zkratka = dreviny.AsString("DR_ZKR");
        auto* drevina = dynamic_cast<TDrevina*>(NovyNeboAktualni(storey->GetDrevinaMN(), zkratka));
        if (!drevina)
            continue;
        Vypln(*drevina, dreviny,
              {{"DR_ZKR", "DR_ZKR"},
               {"DR_PUVOD", "DR_PUVOD"},
               {"IMISE", "IMISE"},
               {"GEN_KLAS", "GEN_KLAS"},
               {"VYB_STR", "VYB_STR"},
               {"ZAST", "ZAST"},
               {"VYSKA", "VYSKA"},
               {"TLOUSTKA", "TLOUSTKA"},
               {"BON_R", "BON_R"},
               {"BON_A", "BON_A"},
               {"DR_ZAS_HA", "DR_ZAS_HA"},
               {"DR_ZAS_CEL", "DR_ZAS_CEL"},
               {"DR_KVAL", "DR_KVAL"},
               {"DR_TV", "DR_TV"},
               {"DR_TO", "DR_TO"},
               {"OBJ_SOUSI", "PROC_SOUS"}});
        PgResult skody = Radky("SKODY", {{"PSK", psk}, {"ETAZ", etazKod}, {"DR_ZKR", zkratka}});
        for (skody.First(); !skody.Eof(); skody.Next())
            if (TElement* skoda = NovyNeboAktualni(drevina->GetPoskozeniMN(), skody.AsString("POSKOZ_D")))
                Vypln(*skoda, skody, {{"POSKOZ_D", "POSKOZ_D"}, {"POSKOZ_R", "POSKOZ_R"}, {"POSKOZ_ST", "POSKOZ_ST"}});
    }
}

void ServerLoading::Zalesneni(TElement& etaz, const std::string& psk, const std::string& etazKod)
{
    auto* storey = dynamic_cast<TEtaz*>(&etaz);
    if (!storey)
        return;
    PgResult zalesneni = Radky("DREV_ZALES", {{"PSK", psk}, {"ETAZ", etazKod}});
    for (zalesneni.First(); !zalesneni.Eof(); zalesneni.Next())
        if (TElement* radek = NovyNeboAktualni(storey->GetZalesneniMN(), zalesneni.AsString("ZAL_DR")))
            Vypln(*radek, zalesneni,
                  {{"ZAL_DR", "ZAL_DR"},
                   {"ZAL_DRUH", "ZAL_DRUH"},
                   {"ZAL_DR_P", "ZAL_DR_P"},
                   {"ZAL_P", "ZAL_P", Druh::Realne}});
}

void ServerLoading::Kategorie(TPorost& porost)
{
    PgResult prekryv = Radky("PREKRYV");
    for (prekryv.First(); !prekryv.Eof(); prekryv.Next())
    {
        Ukaz("Před načtením kategorie ");
        TElement* kategorie = NovyNeboAktualni(porost.GetKategorie1MN(), prekryv.AsString("KATEGORIE"));
        if (!kategorie)
            continue;
        Vypln(*kategorie, prekryv, {{"KATEGORIE", "KATEGORIE"}});
        Ukaz("načtena kategorie " + CeleOznaceni(*kategorie));
    }
}

void ServerLoading::Bezlesi(TPorost& porost)
{
    PgResult bezlesi = Radky("BEZLESI");
    for (bezlesi.First(); !bezlesi.Eof(); bezlesi.Next())
    {
        Ukaz("Před načtením bezlesi ");
        TElement* prvek = NovyNeboAktualni(porost.GetBezlesiMN(), bezlesi.AsString("BZL"));
        if (!prvek)
            continue;
        Vypln(*prvek, bezlesi,
              {{"BZL", "BZL"},
               {"KVAL_P", "KVAL_P_BZL"},
               {"KU_KOD", "KU_KOD"},
               {"BZL_P0", "BZL_P0", Druh::Realne},
               {"BZL_V", "BZL_V", Druh::Realne},
               {"BZL_P", "BZL_P", Druh::Realne},
               {"BZL_DRUH", "BZL_DRUH"},
               {"BZL_VYUZ", "BZL_VYUZ"}});
        Ukaz("načteno bezlesí " + CeleOznaceni(*prvek));
    }
}

void ServerLoading::JinePozemky(TPorost& porost)
{
    PgResult jine = Radky("JINE_POZ");
    for (jine.First(); !jine.Eof(); jine.Next())
    {
        Ukaz("Před načtením jiných pozemků ");
        TElement* prvek = NovyNeboAktualni(porost.GetJinyPozemekMN(), jine.AsString("JP"));
        if (!prvek)
            continue;
        Vypln(*prvek, jine,
              {{"JP", "JP"},
               {"KU_KOD", "KU_KOD"},
               {"KVAL_P", "KVAL_P_JP"},
               {"DRUH_POZ", "DRUH_POZ"},
               {"LES_URAD", "LES_URAD"},
               {"JP_P0", "JP_P0", Druh::Realne},
               {"JP_V", "JP_V", Druh::Realne},
               {"JP_P", "JP_P", Druh::Realne},
               {"JP_DRUH", "JP_DRUH"},
               {"JP_VYUZ", "JP_VYUZ"}});
        Ukaz("načten jiný pozemek " + CeleOznaceni(*prvek));
    }
}

} // namespace

bool NactiLHC_DtbLHP(TLHC& hlavicka, PgConnection& db, const std::string& kod, const std::string& varianta)
{
    PgResult lhc = db.Query("select * from LHC where LHC_KOD = $1 and LHC_KOD_ID = $2", {kod, varianta});
    if (lhc.Eof())
        return false;
    Vypln(hlavicka, lhc,
          {{"LHC_KOD", "LHC_KOD", Druh::Cele},
           {"LHC_KOD_ID", "LHC_KOD_ID", Druh::Cele},
           {"LHP_OD", "LHP_OD"},
           {"LHP_DO", "LHP_DO"},
           {"LHC_NAZ", "LHC_NAZ"},
           {"ETAT_TO", "ETAT_TO", Druh::Cele}});
    SetPropStringByName(&hlavicka, "ETAT_TV", std::to_string(lhc.AsInteger("ETAT_TC") - lhc.AsInteger("ETAT_TO")));
    return true;
}

PgResult DotazPorostu(PgConnection& db, const std::string& kod, const std::string& varianta)
{
    return db.Query("select * from POROST where LHC_KOD = $1 and LHC_KOD_ID = $2 order by ODD, ODD_ID, DIL, POR",
                    {kod, varianta});
}

std::vector<std::string> SeznamOddeleniDtbLHP(PgConnection& db, const std::string& kod, const std::string& varianta)
{
    // Every variant (ODD_ID) of a compartment is a compartment of its own, as the walk builds them.
    PgResult odd = db.Query("select ODD, ODD_ID from POROST where LHC_KOD = $1 and LHC_KOD_ID = $2 "
                            "group by ODD, ODD_ID order by ODD, ODD_ID",
                            {kod, varianta});
    std::vector<std::string> seznam;
    for (odd.First(); !odd.Eof(); odd.Next())
        seznam.push_back(odd.AsString("ODD"));
    return seznam;
}

TOddeleni* NactiOddeleni_DtbLHP(PgConnection& db, PgResult& porosty, const TextPrubehu& prubeh, const std::string& kod,
                                const std::string& varianta)
{
    if (porosty.Eof())
        return nullptr;
    // The server's own text says what failed; the user must also learn which compartment could not be read.
    const std::string oddeleni = "Oddělení " + porosty.AsString("ODD") + " (ODD_ID " + porosty.AsString("ODD_ID") +
                                 ") lesního celku " + kod + "/" + varianta + " nelze ze serveru načíst: ";
    ServerLoading nacitani(db, prubeh, kod, varianta);
    try
    {
        return nacitani.Oddeleni(porosty);
    }
    catch (const platform::db::ConnectionLost& chyba)
    {
        throw platform::db::ConnectionLost(oddeleni + chyba.what());
    }
    catch (const platform::db::SqlError& chyba)
    {
        throw platform::db::SqlError(oddeleni + chyba.what());
    }
}

} // namespace forest_sources
