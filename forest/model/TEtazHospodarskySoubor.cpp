// The storey's management set proposed by the management-set rules of the forest unit (each species votes for
// the set the rules give it, weighted by its share), the values that come from the storey's management set, and
// the mandatory share of soil-improving species.

#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/ForestText.h"
#include "forest/codelists/MissingForestData.h"
#include "forest/codelists/MzdTable.h"
#include "forest/codelists/tciselnik.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/CodeRecords.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/ForestSets.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/MultiValuedCodes.h"
#include "forest/model/RuleSets.h"
#include "forest/model/SetSlot.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TPorost.h"
#include "forest/model/TZalesneni.h"
#include "kernel/CzechCollation.h"
#include "kernel/ErrorSentence.h"
#include "kernel/TElement.h"
#include "outside/zarvo/ConditionProgram.h"
#include "outside/zarvo/TCondCreator.h"
#include "platform/Exception.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/db/Table.h"

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace {

using std::int32_t;
using std::string;

constexpr const char* kZapisChybu = "ZAPIS CHYBU";
/// The vote of a species for which the rules give no management set.
constexpr int32_t kZnackaChyby = -1;

std::vector<string> Rozdel(const string& text, char separator)
{
    std::vector<string> parts;
    string::size_type start = 0;
    for (;;)
    {
        const string::size_type end = text.find(separator, start);
        parts.push_back(text.substr(start, end == string::npos ? string::npos : end - start));
        if (end == string::npos)
            return parts;
        start = end + 1;
    }
}

template <class T> std::vector<T*> Prvky(TLesniMnozina* set)
{
    std::vector<T*> elements;
    if (set)
        for (int i = 0; i < set->ElementsCount(); ++i)
            if (auto* element = dynamic_cast<T*>(set->Get(i)))
                elements.push_back(element);
    return elements;
}

TPorost* PorostEtaze(TEtaz& etaz)
{
    TPorostniSkupina* skupina = etaz.OwnerPorostniSkupina();
    return skupina ? skupina->OwnerPorost() : nullptr;
}

bool JeKategorieProstu(TPorost* porost, const string& kod)
{
    TKategorie1MN* set = porost ? porost->GetKategorie1MN() : nullptr;
    return set && set->ExistujePrvek("KATEGORIE", kod);
}

bool JeZvlStProstu(TPorost* porost, const string& kod)
{
    TZvlStMN* set = porost ? porost->GetZvlStMN() : nullptr;
    return set && set->ExistujePrvek("ZVL_STATUT", kod);
}

/**
 * Whether the special condition of a rule row holds for the storey being edited: the condition is compiled and
 * evaluated over a flat stand view of the unit, both freed afterwards. A condition that cannot be compiled or
 * evaluated does not hold; why is added to `chyby`.
 */
bool PlatiSpecPodminka(TEtaz& etaz, const string& text, string& chyby)
{
    if (forest::BezMezer(text).empty())
        return true;
    try
    {
        kernel::ElementPtr<TCondition> podminka(forest::VytvorPodminku(text));
        if (!podminka)
            return true;
        TLHC* header = etaz.OwnerLHC();
        kernel::ElementPtr<TElement> pohled(header ? forest::Zdroje().VytvorPohledNaPorost(*header) : nullptr);
        if (!pohled)
        {
            chyby += "Podmínku \"" + text + "\" nelze vyhodnotit bez pohledu na porost. ";
            return false;
        }
        podminka->SetObject(0, pohled.get());
        return podminka->Evaluate();
    }
    catch (const std::exception& e)
    {
        chyby += "Chyba v podmínce \"" + text + "\": " + kernel::SayError(e) + " ";
        return false;
    }
}

/// The management set of row number `n` and forest-type column `g`; 0 with a reason when there is none.
int32_t HSzRadku(THospSoubPhsMN* radky, int32_t n, int g, string& duvod)
{
    const int i = forest::IndexRadku(radky, n);
    if (i < 0 || !radky || i >= radky->ElementsCount())
    {
        duvod = "V Kalvo neexistuje řádek číslo " + std::to_string(n);
        return 0;
    }
    const string text = forest::PosledniVyplnenyHS(*static_cast<THospSoubPhs*>(radky->Get(i)), g);
    int32_t h = 0;
    if (!forest::CisliceZTextu(text, h))
    {
        // Read by its digits, a word was management set 0, a proposal the rules never made.
        duvod = "V Kalvo je na řádku číslo " + std::to_string(n) + " hospodářský soubor \"" + text +
                "\", který není číslo.";
        return 0;
    }
    if (h >= 0 && h <= 9999)
        return h;
    duvod = "  Hosp.soub=" + std::to_string(h) + ". Příliš vysoké číslo.";
    return 9999;
}

/// The reason a storey keeps when a rule set of Kalvo is missing.
string DuvodChybiKalvo(const char* mnozina)
{
    return string("Chybí údaje v KALVO(") + mnozina + ").";
}

/// Whether a failure's reasons say nothing but missing Kalvo tables, which the run has said once already.
bool JenChybejiciKalvo(string duvod)
{
    for (const char* mnozina : {"LesTypPhsMN", "DrKtgPhsMN", "HospSoubPhsMN"})
    {
        const string text = DuvodChybiKalvo(mnozina);
        for (string::size_type at = duvod.find(text); at != string::npos; at = duvod.find(text))
            duvod.erase(at, text.size());
    }
    return forest::BezMezer(duvod).empty();
}

/// Says once per run that a table Kalvo exports is missing from the unit's PHS folder, and gives the storey its
/// reason: the recording mode keeps it per storey, while a box per storey and species is never shown for it.
void ChybiTabulkaKalvo(TEtaz& etaz, const char* soubor, const char* mnozina, string& duvod)
{
    TLesniCelek* celek = TLesniCelek::Vlastnik(&etaz);
    const string adresar = celek ? celek->GetPHSNazev() : string();
    forest::ReportMissingData(string("Chybí tabulka KALVO ") + soubor + " (" + mnozina + ") v adresáři PHS \"" +
                               adresar + "\": hospodářské soubory se podle KALVO neurčí.");
    duvod = DuvodChybiKalvo(mnozina);
}

/// The older rule for one species under the category text `kategorie`.
int32_t HSDrevinyProKategorii(TEtaz& etaz, TCiselMevra& mevra, const string& drevina, bool podpurna,
                              const string& kategorie, string& duvod)
{
    TPorostniSkupina* skupina = etaz.OwnerPorostniSkupina();
    const string lt = skupina ? skupina->GetLT() : string();
    if (!mevra.GetLesTypPhs())
    {
        ChybiTabulkaKalvo(etaz, "LTPhs.Mev", "LesTypPhsMN", duvod);
        return 0;
    }
    const int g = forest::IndexLesnihoTypu(mevra.GetLesTypPhs(), lt);
    if (g == -1)
    {
        duvod = "Lesni typ \"" + lt + "\" neni v Kalvo.";
        return 0;
    }
    if (!mevra.GetDrKtgPhs())
    {
        ChybiTabulkaKalvo(etaz, "DrKtgPhs.Mev", "DrKtgPhsMN", duvod);
        return 0;
    }
    bool found = false;
    int32_t n = 0;
    string chyby;
    for (TDrKtgPhs* radek : Prvky<TDrKtgPhs>(mevra.GetDrKtgPhs()))
        if (radek->ObsahujeKategorii(kategorie) && radek->ObsahujeDrevinu(drevina, podpurna) &&
            PlatiSpecPodminka(etaz, radek->GetSpecPodminka(), chyby))
        {
            found = true;
            n = radek->GetCisRadku();
        }
    if (!found)
    {
        duvod = chyby + "Pro drevinu \"" + drevina + "\" a kategorii \"" + kategorie +
                "\" jsem v Kalvo nenašel odpovídající řádek.";
        return 0;
    }
    if (!mevra.GetHospSoubPhs())
    {
        ChybiTabulkaKalvo(etaz, "HsPhs.Mev", "HospSoubPhsMN", duvod);
        return 0;
    }
    return HSzRadku(mevra.GetHospSoubPhs(), n, g, duvod);
}

/// Whether the rule row fits the stand by its combined column of categories and special statuses.
bool OdpovidaSpolecne(const TDrKtgPhs& radek, TPorost* porost)
{
    bool kategorie = false;
    bool statusy = true;
    for (const string& polozka : Rozdel(forest::BezMezer(radek.GetKtg_ZvlSt()), ','))
    {
        const string::size_type colon = polozka.find(':');
        for (const string& kod : Rozdel(polozka.substr(0, colon), '/'))
            kategorie = kategorie || JeKategorieProstu(porost, kod);
        if (colon != string::npos)
            for (const string& kod : Rozdel(polozka.substr(colon + 1), '/'))
                if (!kod.empty())
                    statusy = statusy && JeZvlStProstu(porost, kod);
    }
    return kategorie && statusy;
}

/// Each part of a multi-code column: "V" wants any code of that kind, another part that very code.
bool OdpovidajiKody(const string& sloupec, TNasobny_LongIntMN* kody)
{
    const std::vector<TNasobny_LongInt*> prvky = Prvky<TNasobny_LongInt>(kody);
    if (sloupec.empty())
        return true;
    for (const string& cast : Rozdel(sloupec, '/'))
    {
        if (cast == "V")
        {
            if (prvky.empty())
                return false;
            continue;
        }
        bool found = false;
        for (TNasobny_LongInt* kod : prvky)
            found = found || std::to_string(kod->GetCISLO_LongInt()) == cast;
        if (!found)
            return false;
    }
    return true;
}

/// A single-code column: empty wants nothing, "V" any code, another text that code.
bool OdpovidaKod(const string& sloupec, int32_t kod)
{
    if (sloupec.empty())
        return true;
    if (sloupec == "V")
        return kod != 0;
    return std::to_string(kod) == sloupec;
}

/// Whether the rule row fits the stand and its group by the separate columns.
bool OdpovidaOddelene(const TDrKtgPhs& radek, TPorost* porost, TPorostniSkupina* skupina)
{
    for (const string& kod : Rozdel(forest::BezMezer(radek.GetKtgPhs()), '/'))
        if (!JeKategorieProstu(porost, kod))
            return false;
    if (const string statusy = forest::BezMezer(radek.GetZvlStPHS()); !statusy.empty())
        for (const string& kod : Rozdel(statusy, '/'))
            if (!JeZvlStProstu(porost, kod))
                return false;
    if (!skupina)
        return false;
    return OdpovidajiKody(radek.GetEVLphs(), skupina->GetEVL_KODmn()) &&
           OdpovidajiKody(radek.GetNPPphs(), skupina->GetNPP_KODmn()) &&
           OdpovidajiKody(radek.GetNPRphs(), skupina->GetNPR_KODmn()) &&
           OdpovidaKod(radek.GetPOphs(), skupina->GetPO_KOD()) &&
           OdpovidaKod(radek.GetCHKOphs(), skupina->GetCHKO_KOD()) &&
           OdpovidaKod(radek.GetNPphs(), skupina->GetNP_KOD()) && OdpovidaKod(radek.GetPPphs(), skupina->GetPP_KOD()) &&
           OdpovidaKod(radek.GetPRphs(), skupina->GetPR_KOD()) &&
           OdpovidaKod(radek.GetSCHUphs(), skupina->GetSCHU_KOD());
}

/// Reports a failed proposal: stored in ChybaHSDlePhs in its recording mode, else shown. A failure whose only
/// reason is a missing Kalvo table (said once for the run) shows nothing.
int32_t OznamChybu(TEtaz& etaz, int32_t h, const string& duvod)
{
    if (h > 0)
        return h;
    if (etaz.GetChybaHSDlePhs() == kZapisChybu)
        etaz.SetChybaHSDlePhs(duvod);
    else if (!duvod.empty() && !JenChybejiciKalvo(duvod))
        platform::Notify().ShowInformation(etaz.GetCeleOznaceni() + " : " + duvod);
    return h;
}

// --- Soil-improving species from the code list ---

/// One row of the code list of soil-improving species.
struct MelioracniRadek
{
    string lt;
    std::vector<string> dreviny;
    int32_t mzd = 0;
};

/// The rows of the code list from (od, "AAA") to (do, "ZZZ") of its index on management set and first species.
std::vector<MelioracniRadek> RadkyMelioracnich(platform::db::Table* table, int32_t od, int32_t po)
{
    std::vector<MelioracniRadek> radky;
    if (!table)
        return radky;
    if (!table->Active())
        table->Open();
    const string index = table->IndexFieldNames();
    table->SetIndexFieldNames("Cislo_HS;Mel_DR1");
    table->SetRange({platform::db::Value(od), platform::db::Value("AAA")},
                    {platform::db::Value(po), platform::db::Value("ZZZ")});
    try
    {
        for (table->First(); !table->Eof(); table->Next())
        {
            MelioracniRadek radek;
            radek.lt = table->FieldByName("LT").AsString();
            // The share may carry its mark ("20 %"); a value with no digit would propose a share of 0.
            const string mzd = table->FieldByName("MZD").AsString();
            if (!forest::CisliceZTextu(mzd, radek.mzd))
                throw platform::Exception("Tabulka melioračních dřevin " + table->TableName() + " má na řádku " +
                                          table->FieldByName("Cislo_HS").AsString() + " / " +
                                          table->FieldByName("Mel_DR1").AsString() + " ve sloupci MZD hodnotu \"" +
                                          mzd + "\", která není celé číslo.");
            for (int i = 1; i <= 10; ++i)
                if (string drevina = kernel::UpperCase(
                        forest::BezMezer(table->FieldByName("Mel_DR" + std::to_string(i)).AsString()));
                    !drevina.empty())
                    radek.dreviny.push_back(std::move(drevina));
            radky.push_back(std::move(radek));
        }
    }
    catch (...)
    {
        table->CancelRange();
        table->SetIndexFieldNames(index);
        throw;
    }
    table->CancelRange();
    table->SetIndexFieldNames(index);
    return radky;
}

/// Whether a row falls into pass 1 (its forest types contain the group's type), 2 (contain the first two
/// characters and a blank) or 3 (no forest type, or "X").
bool VPruchodu(const MelioracniRadek& radek, int pruchod, const string& lt)
{
    switch (pruchod)
    {
    case 1:
        return !lt.empty() && radek.lt.find(lt) != string::npos;
    case 2:
        return !lt.empty() && radek.lt.find(lt.substr(0, 2) + " ") != string::npos;
    default: {
        const string typy = forest::BezMezer(radek.lt);
        return typy.empty() || typy == "X";
    }
    }
}

struct MelioracniSeznam
{
    platform::db::Table* table = nullptr;
    string lt;
    string hlavniDrevina;
};

MelioracniSeznam SeznamEtaze(TEtaz& etaz)
{
    MelioracniSeznam seznam;
    tciselnik* codeLists = etaz.GetCiselnik();
    seznam.table = codeLists ? codeLists->GetTable("TB_Mel_Drev") : nullptr;
    TPorostniSkupina* skupina = etaz.OwnerPorostniSkupina();
    seznam.lt = skupina ? skupina->GetLT() : string();
    seznam.hlavniDrevina = etaz.GetDrevinaSMaxZast();
    return seznam;
}

bool JePrazdny(const MelioracniSeznam& seznam, int32_t od, int32_t po)
{
    return RadkyMelioracnich(seznam.table, od, po).empty();
}

} // namespace

// --- The vote ---

int32_t TEtaz::HSHlasovanim(const PravidloHS& pravidlo, std::string& duvod)
{
    struct Kandidat
    {
        string drevina;
        int32_t vaha;
    };
    std::vector<Kandidat> kandidati;
    for (TDrevina* drevina : Prvky<TDrevina>(forest::NajdiMnozinu(*this, m_dreviny)))
        kandidati.push_back({drevina->GetDR_ZKR(), drevina->GetZAST()});
    if (kandidati.empty())
        for (TZalesneni* zaznam : Prvky<TZalesneni>(forest::NajdiMnozinu(*this, m_zalesneni)))
            kandidati.push_back({zaznam->GetZAL_DR(), zaznam->GetZAL_DR_P()});
    duvod.clear();
    if (kandidati.empty())
        return 0;

    // A slot per management set voted for; a slot holding 0 is free and taken by the next value.
    struct Prihradka
    {
        int32_t hodnota = 0;
        int32_t hlavni = 0;
        int32_t podpurny = 0;
    };
    std::vector<Prihradka> prihradky;
    const auto prihradka = [&](int32_t hodnota) -> Prihradka& {
        for (Prihradka& p : prihradky)
            if (p.hodnota == hodnota || p.hodnota == 0)
            {
                p.hodnota = hodnota;
                return p;
            }
        prihradky.push_back({hodnota, 0, 0});
        return prihradky.back();
    };

    string duvody;
    for (const Kandidat& kandidat : kandidati)
    {
        string duvodHlavni;
        int32_t v = pravidlo(kandidat.drevina, false, duvodHlavni);
        if (!duvodHlavni.empty())
        {
            // A reason the whole unit shares (a missing Kalvo table) is kept once, not once per species.
            if (duvody.find(duvodHlavni + " ") == string::npos)
                duvody += duvodHlavni + " ";
            v = kZnackaChyby;
        }
        prihradka(v).hlavni += kandidat.vaha;
        string duvodPodpurny;
        const int32_t w = pravidlo(kandidat.drevina, true, duvodPodpurny);
        if (duvodPodpurny.empty())
            prihradka(w).podpurny += kandidat.vaha;
    }

    const Prihradka* vitez = &prihradky.front();
    for (const Prihradka& p : prihradky)
        if (p.hlavni > vitez->hlavni)
            vitez = &p;
    if (vitez->hlavni < 50)
    {
        vitez = &prihradky.front();
        for (const Prihradka& p : prihradky)
        {
            const int32_t soucet = p.hlavni + p.podpurny;
            const int32_t nejlepsi = vitez->hlavni + vitez->podpurny;
            if (soucet > nejlepsi || (soucet == nejlepsi && p.hlavni > vitez->hlavni))
                vitez = &p;
        }
    }
    if (vitez->hodnota == kZnackaChyby)
    {
        duvod = duvody;
        return 0;
    }
    return vitez->hodnota;
}

// --- The newer rule ---

int32_t TEtaz::HSDreviny(const std::string& drevina, bool podpurna, std::string& duvod)
{
    duvod.clear();
    TCiselMevra* mevra = GetciselMevra();
    TDrKtgPhsMN* podminky = mevra ? mevra->GetDrKtgPhs() : nullptr;
    TPorostniSkupina* skupina = OwnerPorostniSkupina();
    TPorost* porost = PorostEtaze(*this);
    const string zkratka = forest::BezMezer(drevina);
    const bool spolecne = !podminky || podminky->GetKTGaZvlStDohromady();

    bool found = false;
    int32_t n = 0;
    string chyby;
    const std::vector<TDrKtgPhs*> radky = Prvky<TDrKtgPhs>(podminky);
    for (auto it = radky.rbegin(); it != radky.rend() && !found; ++it)
    {
        const TDrKtgPhs& radek = **it;
        const bool odpovida = spolecne ? OdpovidaSpolecne(radek, porost) : OdpovidaOddelene(radek, porost, skupina);
        if (odpovida && radek.ObsahujeDrevinu(zkratka, podpurna) &&
            PlatiSpecPodminka(*this, radek.GetSpecPodminka(), chyby))
        {
            found = true;
            n = radek.GetCisRadku();
        }
    }
    if (!found)
    {
        duvod = chyby + "V KALVO jsem nenašel odpovídající řádek pro kategorii, zvl.st. a ochranu přírody.";
        return 0;
    }
    if (!mevra->GetLesTypPhs())
    {
        ChybiTabulkaKalvo(*this, "LTPhs.Mev", "LesTypPhsMN", duvod);
        return 0;
    }
    const string lt = skupina ? skupina->GetLT() : string();
    const int g = forest::IndexLesnihoTypu(mevra->GetLesTypPhs(), lt);
    if (g == -1)
    {
        duvod = "Lesni typ \"" + lt + "\" neni v Kalvo.";
        return 0;
    }
    return HSzRadku(mevra->GetHospSoubPhs(), n, g, duvod);
}

// --- The older procedure ---

int32_t TEtaz::HSdleKalvoStary(std::string& duvod)
{
    duvod.clear();
    TCiselMevra* mevra = GetciselMevra();
    if (!mevra)
        return 0;
    TPorost* porost = PorostEtaze(*this);
    const std::vector<TKategorie1*> kategorie = Prvky<TKategorie1>(porost ? porost->GetKategorie1MN() : nullptr);
    const std::vector<TZvlSt*> statusy = Prvky<TZvlSt>(porost ? porost->GetZvlStMN() : nullptr);
    const string vsechnyKategorie = porost ? porost->GetKategorie1MN()->GetKategorieVcetnePrekryvu() : string();
    const string vsechnyStatusy = porost ? porost->GetZvlStMN()->GetZvlStVcetnePrekryvu() : string();

    const auto hlasuj = [&](const string& text, string& duvodPokusu) {
        return HSHlasovanim(
            [&](const string& drevina, bool podpurna, string& d) {
                return HSDrevinyProKategorii(*this, *mevra, forest::BezMezer(drevina), podpurna, text, d);
            },
            duvodPokusu);
    };
    string ignorovany;
    const auto pokus = [&](const string& text) { return hlasuj(text, ignorovany); };

    int32_t h = hlasuj(
        forest::BezMezer(vsechnyStatusy).empty() ? vsechnyKategorie : vsechnyKategorie + ":" + vsechnyStatusy, duvod);
    if (h >= 1)
        return h;
    for (TZvlSt* status : statusy)
        if ((h = pokus(vsechnyKategorie + ":" + status->GetZVL_STATUT())) >= 1)
            return h;
    if ((h = pokus(vsechnyKategorie)) >= 1)
        return h;
    // Every further attempt starts from the first category.
    if (kategorie.empty())
        return 0;
    const string prvni = kategorie.front()->GetKATEGORIE();
    for (TZvlSt* status : statusy)
        if ((h = pokus(prvni + ":" + status->GetZVL_STATUT())) >= 1)
            return h;
    if ((h = pokus(prvni)) >= 1)
        return h;
    for (TKategorie1* k : kategorie)
        for (TZvlSt* status : statusy)
            if ((h = pokus(k->GetKATEGORIE() + ":" + status->GetZVL_STATUT())) >= 1)
                return h;
    for (TKategorie1* k : kategorie)
        if ((h = pokus(k->GetKATEGORIE())) > 0)
            return h;
    return h;
}

int32_t TEtaz::GetHSdleKalvoNasStary()
{
    string duvod;
    int32_t h = 0;
    try
    {
        h = HSdleKalvoStary(duvod);
    }
    catch (const std::exception& e)
    {
        h = 0;
        duvod += kernel::SayError(e);
    }
    return OznamChybu(*this, h, duvod);
}

int32_t TEtaz::GetHSdleKalvoNas()
{
    if (forest::Prepinace().triditKategoriePredHSdleKALVO)
        if (TPorost* porost = PorostEtaze(*this))
            porost->GetKategorie1MN()->Setrid("KATEGORIE", true);
    if (forest::Prepinace().pocitatHSdleKalvoPostaru)
        return GetHSdleKalvoNasStary();
    string duvod;
    int32_t h = 0;
    if (GetciselMevra())
        h = HSHlasovanim(
            [this](const string& drevina, bool podpurna, string& d) { return HSDreviny(drevina, podpurna, d); }, duvod);
    return OznamChybu(*this, h, duvod);
}

// --- Values of the storey's management set ---

namespace {

/// A value of the storey's management set: from the unit's management sets when it has any, else from the code
/// list of management sets.
string HodnotaHS(TEtaz& etaz, const char* vCisHs, const char* vTb_HS)
{
    const string hs = std::to_string(etaz.GetHS());
    TCiselMevra* mevra = etaz.GetciselMevra();
    TCisHsMN* sets = mevra ? mevra->GetCisHs() : nullptr;
    if (sets && sets->ElementsCount() > 0)
        return sets->HodnotaDle("CISLO_HS", hs, vCisHs);
    tciselnik* codeLists = etaz.GetCiselnik();
    string value;
    forest::HodnotaZTabulky(codeLists ? codeLists->GetTable("Tb_HS") : nullptr, "CISLO_HS", hs, vTb_HS, false, value);
    return value;
}

} // namespace

std::string TEtaz::GetHS_nazev()
{
    return HodnotaHS(*this, "NAZEV_HS", "NAZEV_HS");
}

bool TEtaz::GetHS_JdeDoSestavDTO()
{
    return HodnotaHS(*this, "JdeDoSestavDTO", "SEST_DTO") != "N";
}

std::string TEtaz::GetzasahDlePHS()
{
    TCiselMevra* mevra = GetciselMevra();
    if (!mevra)
        return "neni CiselMevra";
    return mevra->ZasahDleHS(m_hs, m_vek);
}

// --- Soil-improving species ---

int32_t TEtaz::GetMZDDleHS()
{
    const MelioracniSeznam seznam = SeznamEtaze(*this);
    if (JePrazdny(seznam, -10000, 10000))
    {
        string dreviny;
        int procento = -1;
        forest::MZDDleSLTaHS(seznam.lt, seznam.hlavniDrevina, dreviny, procento);
        return procento;
    }
    const std::vector<MelioracniRadek> radky = RadkyMelioracnich(seznam.table, m_hs, m_hs);
    for (int pruchod = 1; pruchod <= 3; ++pruchod)
    {
        const MelioracniRadek* posledni = nullptr;
        for (const MelioracniRadek& radek : radky)
            if (VPruchodu(radek, pruchod, seznam.lt))
                posledni = &radek;
        if (posledni)
            return posledni->mzd;
    }
    return 0;
}

std::string TEtaz::GetVsechnyMZDr()
{
    const MelioracniSeznam seznam = SeznamEtaze(*this);
    string text;
    const std::vector<MelioracniRadek> radky = RadkyMelioracnich(seznam.table, m_hs, m_hs);
    for (int pruchod = 1; pruchod <= 3; ++pruchod)
        for (const MelioracniRadek& radek : radky)
            if (VPruchodu(radek, pruchod, seznam.lt))
                for (const string& drevina : radek.dreviny)
                    text += (text.empty() ? "" : ",") + drevina;
    return text;
}

bool TEtaz::JeMelioracni(const std::string& drevina)
{
    const MelioracniSeznam seznam = SeznamEtaze(*this);
    const string zkratka = forest::BezMezer(drevina);
    if (JePrazdny(seznam, -1, 1000))
        return forest::JeMelioracniDrevina(zkratka, seznam.lt, seznam.hlavniDrevina);
    const std::vector<MelioracniRadek> radky = RadkyMelioracnich(seznam.table, m_hs, m_hs);
    for (int pruchod = 1; pruchod <= 3; ++pruchod)
        for (const MelioracniRadek& radek : radky)
            if (VPruchodu(radek, pruchod, seznam.lt))
                for (const string& d : radek.dreviny)
                    if (d == zkratka)
                        return true;
    return false;
}

int32_t TEtaz::GetMZDzeZales()
{
    const std::vector<TZalesneni*> zaznamy = Prvky<TZalesneni>(forest::NajdiMnozinu(*this, m_zalesneni));
    if (zaznamy.empty())
        return 100;
    int32_t sum = 0;
    for (TZalesneni* zaznam : zaznamy)
        if (zaznam->GetZAL_DRjeMelioracni())
            sum += zaznam->GetZAL_DR_P();
    return sum;
}

bool TZalesneni::GetZAL_DRjeMelioracni()
{
    TEtaz* etaz = OwnerEtaz();
    return etaz && etaz->JeMelioracni(GetZAL_DR());
}
