#include "forest/sources/ServerLoader.h"

#include "forest/sources/ServerRows.h"

#include "forest/model/BarkSwitch.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/OwnerRecords.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniPrvek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "kernel/ErrorSentence.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TStringListElement.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>

namespace forest_sources {

namespace {

using platform::db::PgConnection;
using platform::db::PgResult;
using platform::db::PgValues;
using namespace server_rows;
using K = forest::plan::ElementKind;

/// The office that stand groups and other land name goes in through the property that follows the territories'
/// switch: it tells a municipal office's code from a forest office's.
void UradPodlePrepinace(std::vector<Sloupec>& sloupce)
{
    Zapisuj(sloupce, "LLES_URAD", "LES_URAD");
}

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
    PgResult Radky(std::string_view tabulka, std::initializer_list<std::pair<const char*, std::string>> dalsi = {});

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

PgResult ServerLoading::Radky(std::string_view tabulka, std::initializer_list<std::pair<const char*, std::string>> dalsi)
{
    std::string sql = "select * from " + std::string(tabulka) +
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
    // The organisation levels go into the stand's set of levels and the text into its lines, below.
    const std::vector<Sloupec> sloupce = [] {
        std::vector<Sloupec> vse = SloupceDruhu(K::Stand, forest::plan::ServerTable(K::Stand));
        Bez(vse, {"ORG_UROVEN1", "ORG_UROVEN2", "ORG_UROVEN3", "POR_TEXT"});
        return vse;
    }();
    Vypln(porost, radek, sloupce);
    OrgUrovne(porost, radek);
    const std::string textSloupec = SloupecVlastnosti(K::Stand, "POR_TEXT");
    if (radek.HasField(textSloupec) && !radek.IsNull(textSloupec))
        if (TStringListElement* text = porost.GetPOR_TEXT())
            text->AddString(radek.AsString(textSloupec));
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
    const auto kod = [&radek](int uroven) -> std::int64_t {
        const std::string sloupec = SloupecVlastnosti(K::Stand, "ORG_UROVEN" + std::to_string(uroven));
        return radek.HasField(sloupec) ? radek.AsInteger(sloupec) : 0;
    };
    const std::int64_t kody[] = {kod(1), kod(2), kod(3)};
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
    const std::string oznaceni = SloupecVlastnosti(K::StandGroup, "PSK");
    PgResult skupiny = Radky(forest::plan::ServerTable(K::StandGroup));
    for (skupiny.First(); !skupiny.Eof(); skupiny.Next())
    {
        Ukaz("Před načtením porostní skupiny ");
        const std::string psk = skupiny.AsString(oznaceni);
        TElement* skupina = NovyNeboAktualni(porost.GetPorostniSkupinaMN(), psk);
        if (!skupina)
            continue;
        const std::vector<Sloupec> sloupce = [] {
            std::vector<Sloupec> vse = SloupceDruhu(K::StandGroup, forest::plan::ServerTable(K::StandGroup));
            UradPodlePrepinace(vse);
            // A group's area goes in through the property that refuses an area the group cannot take.
            Zapisuj(vse, "Plocha", "PSK_P");
            return vse;
        }();
        Vypln(*skupina, skupiny, sloupce);
        Etaze(*skupina, psk);
        Ukaz("načtena porostní skupina " + CeleOznaceni(*skupina));
    }
}

void ServerLoading::Etaze(TElement& skupina, const std::string& psk)
{
    auto* group = dynamic_cast<TPorostniSkupina*>(&skupina);
    if (!group)
        return;
    const std::string oznaceni = SloupecVlastnosti(K::Storey, "ETAZ");
    PgResult etaze = Radky(forest::plan::ServerTable(K::Storey), {{"PSK", psk}});
    for (etaze.First(); !etaze.Eof(); etaze.Next())
    {
        Ukaz("pred načtením etáže ");
        const std::string kod = etaze.AsString(oznaceni);
        TElement* etaz = NovyNeboAktualni(group->GetEtazMN(), kod);
        if (!etaz)
            continue;
        const std::vector<Sloupec> sloupce = SloupceDruhu(K::Storey, forest::plan::ServerTable(K::Storey));
        Vypln(*etaz, etaze, sloupce);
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
    const std::string oznaceni = SloupecVlastnosti(K::Species, "DR_ZKR");
    PgResult dreviny = Radky(forest::plan::ServerTable(K::Species), {{"PSK", psk}, {"ETAZ", etazKod}});
    for (dreviny.First(); !dreviny.Eof(); dreviny.Next())
    {
        const std::string zkratka = dreviny.AsString(oznaceni);
        auto* drevina = dynamic_cast<TDrevina*>(NovyNeboAktualni(storey->GetDrevinaMN(), zkratka));
        if (!drevina)
            continue;
        const std::vector<Sloupec> sloupce = SloupceDruhu(K::Species, forest::plan::ServerTable(K::Species));
        Vypln(*drevina, dreviny, sloupce);
        const std::vector<Sloupec> sloupceSkod = SloupceDruhu(K::Damage, forest::plan::ServerTable(K::Damage));
        const std::string druhSkody = SloupecVlastnosti(K::Damage, "POSKOZ_D");
        PgResult skody = Radky(forest::plan::ServerTable(K::Damage), {{"PSK", psk}, {"ETAZ", etazKod}, {"DR_ZKR", zkratka}});
        for (skody.First(); !skody.Eof(); skody.Next())
            if (TElement* skoda = NovyNeboAktualni(drevina->GetPoskozeniMN(), skody.AsString(druhSkody)))
                Vypln(*skoda, skody, sloupceSkod);
    }
}

void ServerLoading::Zalesneni(TElement& etaz, const std::string& psk, const std::string& etazKod)
{
    auto* storey = dynamic_cast<TEtaz*>(&etaz);
    if (!storey)
        return;
    const std::vector<Sloupec> sloupce = SloupceDruhu(K::Afforestation, forest::plan::ServerTable(K::Afforestation));
    const std::string drevina = SloupecVlastnosti(K::Afforestation, "ZAL_DR");
    PgResult zalesneni = Radky(forest::plan::ServerTable(K::Afforestation), {{"PSK", psk}, {"ETAZ", etazKod}});
    for (zalesneni.First(); !zalesneni.Eof(); zalesneni.Next())
        if (TElement* radek = NovyNeboAktualni(storey->GetZalesneniMN(), zalesneni.AsString(drevina)))
            Vypln(*radek, zalesneni, sloupce);
}

void ServerLoading::Kategorie(TPorost& porost)
{
    const std::vector<Sloupec> sloupce = SloupceDruhu(K::Category, forest::plan::ServerTable(K::Category));
    const std::string kod = SloupecVlastnosti(K::Category, "KATEGORIE");
    PgResult prekryv = Radky(forest::plan::ServerTable(K::Category));
    for (prekryv.First(); !prekryv.Eof(); prekryv.Next())
    {
        Ukaz("Před načtením kategorie ");
        TElement* kategorie = NovyNeboAktualni(porost.GetKategorie1MN(), prekryv.AsString(kod));
        if (!kategorie)
            continue;
        Vypln(*kategorie, prekryv, sloupce);
        Ukaz("načtena kategorie " + CeleOznaceni(*kategorie));
    }
}

void ServerLoading::Bezlesi(TPorost& porost)
{
    const std::vector<Sloupec> sloupce = SloupceDruhu(K::NonForest, forest::plan::ServerTable(K::NonForest));
    const std::string cislo = SloupecVlastnosti(K::NonForest, "BZL");
    PgResult bezlesi = Radky(forest::plan::ServerTable(K::NonForest));
    for (bezlesi.First(); !bezlesi.Eof(); bezlesi.Next())
    {
        Ukaz("Před načtením bezlesi ");
        TElement* prvek = NovyNeboAktualni(porost.GetBezlesiMN(), bezlesi.AsString(cislo));
        if (!prvek)
            continue;
        Vypln(*prvek, bezlesi, sloupce);
        Ukaz("načteno bezlesí " + CeleOznaceni(*prvek));
    }
}

void ServerLoading::JinePozemky(TPorost& porost)
{
    const std::vector<Sloupec> sloupce = [] {
        std::vector<Sloupec> vse = SloupceDruhu(K::OtherLand, forest::plan::ServerTable(K::OtherLand));
        UradPodlePrepinace(vse);
        return vse;
    }();
    const std::string cislo = SloupecVlastnosti(K::OtherLand, "JP");
    PgResult jine = Radky(forest::plan::ServerTable(K::OtherLand));
    for (jine.First(); !jine.Eof(); jine.Next())
    {
        Ukaz("Před načtením jiných pozemků ");
        TElement* prvek = NovyNeboAktualni(porost.GetJinyPozemekMN(), jine.AsString(cislo));
        if (!prvek)
            continue;
        Vypln(*prvek, jine, sloupce);
        Ukaz("načten jiný pozemek " + CeleOznaceni(*prvek));
    }
}

/// The text that begins the message of a compartment the server cannot give.
std::string NecitelneOddeleni(const std::string& odd, const std::string& oddId, const std::string& kod,
                              const std::string& varianta)
{
    return "Oddělení " + odd + " (ODD_ID " + oddId + ") lesního celku " + kod + "/" + varianta +
           " nelze ze serveru načíst: ";
}

/**
 * Runs `work` on the connection; a statement the server refuses is answered with its text. Within a transaction
 * the work runs under a savepoint and a refusal rolls back to it: the window's transaction, which the later reads
 * of the unit use, stays usable. A broken connection is no answer: it goes on to the caller.
 */
template <class Work> std::optional<std::string> PodBodemNavratu(PgConnection& db, const Work& work)
{
    const bool bod = db.InTransaction();
    if (bod)
        db.Execute("SAVEPOINT cteni_celku");
    try
    {
        work();
    }
    catch (const platform::db::ConnectionLost&)
    {
        throw;
    }
    catch (const platform::db::SqlError& chyba)
    {
        if (bod)
            db.Execute("ROLLBACK TO SAVEPOINT cteni_celku");
        return kernel::SayError(chyba);
    }
    catch (...)
    {
        // Not the server's refusal: the transaction is whole, the savepoint only goes.
        if (bod)
            db.Execute("RELEASE SAVEPOINT cteni_celku");
        throw;
    }
    if (bod)
        db.Execute("RELEASE SAVEPOINT cteni_celku");
    return std::nullopt;
}

/// The tables below a stand that the loader reads.
constexpr K kTabulkyPorostu[] = {K::StandGroup,    K::Storey,   K::Species,   K::Damage,
                                 K::Afforestation, K::Category, K::NonForest, K::OtherLand};

} // namespace

int NactiMajetky_DtbLHP(const std::function<TmajetkyMN*()>& sada, PgConnection& db, const std::string& kod,
                        const std::string& varianta)
{
    PgResult majetky =
        db.Query("select MAJ_KOD, MAJ_NAZ from MAJETEK where LHC_KOD = $1 and LHC_KOD_ID = $2 order by MAJ_KOD",
                 {kod, varianta});
    TmajetkyMN* owners = majetky.Eof() ? nullptr : sada();
    if (!owners)
        return 0;
    int pridano = 0;
    for (majetky.First(); !majetky.Eof(); majetky.Next())
    {
        const std::string kodMajetku(platform::Trim(majetky.AsString("MAJ_KOD"), " "));
        if (kodMajetku.empty())
            continue;
        bool uzJe = false;
        for (int i = 0; i < owners->ElementsCount() && !uzJe; ++i)
            uzJe = platform::Trim(GetPropStringByName(owners->Get(i), "MAJ_KOD_C"), " ") == kodMajetku;
        if (uzJe)
            continue;
        owners->SetNovyPrvekVzdy(kodMajetku);
        TElement* majetek = owners->GetAktualniPrvek();
        if (!majetek)
            continue;
        SetPropStringByName(majetek, "MAJ_KOD_C", kodMajetku);
        SetPropStringByName(majetek, "MAJ_NAZ_C",
                            majetky.IsNull("MAJ_NAZ") ? std::string() : majetky.AsString("MAJ_NAZ"));
        ++pridano;
    }
    return pridano;
}

std::vector<std::string> NecitelnaOddeleni_DtbLHP(PgConnection& db, const std::string& kod, const std::string& varianta)
{
    PgResult oddeleni = db.Query("select ODD, ODD_ID from POROST where LHC_KOD = $1 and LHC_KOD_ID = $2 "
                                 "group by ODD, ODD_ID order by ODD, ODD_ID",
                                 {kod, varianta});
    std::vector<std::pair<std::string, std::string>> pozdejsi;
    for (oddeleni.First(); !oddeleni.Eof(); oddeleni.Next())
        pozdejsi.emplace_back(oddeleni.AsString("ODD"), oddeleni.AsString("ODD_ID"));
    if (!pozdejsi.empty())
        pozdejsi.erase(pozdejsi.begin()); // the first was read when the unit opened
    std::map<std::pair<std::string, std::string>, std::string> chyby;
    for (const K druh : kTabulkyPorostu)
    {
        // The whole row as text makes the server work out every column the loader's "select *" reads.
        const std::string tabulka(forest::plan::ServerTable(druh));
        const std::string dotaz =
            "select sum(length(t::text)) as delka from " + tabulka + " t where t.LHC_KOD = $1 and t.LHC_KOD_ID = $2";
        if (!PodBodemNavratu(db, [&] { db.Query(dotaz, {kod, varianta}); }))
            continue;
        for (const auto& dalsi : pozdejsi)
        {
            // The lambda reads the pair, not its bound names: Debian 12's clang refuses a captured structured binding.
            const auto& [odd, oddId] = dalsi;
            if (const auto chyba = PodBodemNavratu(db, [&] {
                    db.Query(dotaz + " and t.ODD = $3 and t.ODD_ID = $4", {kod, varianta, dalsi.first, dalsi.second});
                }))
                chyby.try_emplace({odd, oddId}, NecitelneOddeleni(odd, oddId, kod, varianta) + *chyba);
        }
    }
    std::vector<std::string> zpravy;
    // In the order of the walk.
    for (const auto& [odd, oddId] : pozdejsi)
        if (const auto found = chyby.find({odd, oddId}); found != chyby.end())
            zpravy.push_back(found->second);
    return zpravy;
}

bool NactiLHC_DtbLHP(TLHC& hlavicka, PgConnection& db, const std::string& kod, const std::string& varianta)
{
    PgResult lhc = db.Query("select * from LHC where LHC_KOD = $1 and LHC_KOD_ID = $2", {kod, varianta});
    if (lhc.Eof())
        return false;
    // The header's numbers are read as whole numbers. The server keeps the whole cut in place of the thinning
    // cut: the thinning cut is what the whole cut leaves beside the felling cut.
    const std::vector<Sloupec> sloupce = [] {
        std::vector<Sloupec> vse = SloupceDruhu(K::Unit, forest::plan::ServerTable(K::Unit), Druh::Cele);
        Bez(vse, {"ETAT_TV"});
        return vse;
    }();
    Vypln(hlavicka, lhc, sloupce);
    const std::string celkovy = SloupecVlastnosti(K::Unit, "ETAT_TV");
    const std::string obnovni = SloupecVlastnosti(K::Unit, "ETAT_TO");
    SetPropStringByName(&hlavicka, "ETAT_TV", std::to_string(lhc.AsInteger(celkovy) - lhc.AsInteger(obnovni)));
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
    const std::string oddeleni = NecitelneOddeleni(porosty.AsString("ODD"), porosty.AsString("ODD_ID"), kod, varianta);
    ServerLoading nacitani(db, prubeh, kod, varianta);
    TOddeleni* nactene = nullptr;
    std::optional<std::string> chyba;
    try
    {
        // A statement the server refuses rolls back to the savepoint, so the walk can start again later.
        chyba = PodBodemNavratu(db, [&] { nactene = nacitani.Oddeleni(porosty); });
    }
    catch (const platform::db::ConnectionLost& ztrata)
    {
        throw platform::db::ConnectionLost(oddeleni + kernel::SayError(ztrata));
    }
    if (chyba)
        throw platform::db::SqlError(oddeleni + *chyba);
    return nactene;
}

} // namespace forest_sources
