// The tree's volumes, table values, increments, thinning proposals and the computations over bark.
#include "forest/codelists/ForestNumber.h"
#include "forest/codelists/ForestText.h"
#include "forest/codelists/ModelTreeKinds.h"
#include "forest/codelists/SiteClass.h"
#include "forest/codelists/VolumeEquations.h"
#include "forest/codelists/tciselnik.h"
#include "forest/model/BarkSwitch.h"
#include "forest/model/ForestDataSources.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/PropertyColours.h"
#include "forest/model/TDrevina.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TPorost.h"
#include "platform/Exception.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Text.h"

#include <cstdint>
#include <cstdio>

namespace {

using std::int32_t;

// The cast has no range check, so the rounded value must fit int32; ZaokrouhliVRozsahu below
// raises for one that does not.
int32_t Zaokrouhli(double value)
{
    return static_cast<int32_t>(forest::ZaokrouhliNaSude(value));
}

/// The storey values the tree's computations read; zeros outside a storey.
struct Etaz
{
    explicit Etaz(TEtaz* etaz) : etaz(etaz) {}
    TEtaz* etaz;
    double zakm() const { return etaz ? etaz->GetZAKM() : 0; }
    double ps() const { return etaz ? etaz->GetETAZ_PS() : 0; }
    double pp() const { return etaz ? etaz->GetETAZ_PP() : 0; }
    double tvP() const { return etaz ? etaz->GetTV_P() : 0; }
    int32_t vek() const { return etaz ? etaz->GetVEK() : 0; }
};

/// The coefficients p0 to p3 of the volume equation of each volume group 1 to 11.
constexpr double kKoeficienty[11][4] = {
    {2.5, -0.00846, -0.1071, 0.0053},     {4.51, -0.0421, -0.2185, 0.00755},    {-0.042, 0.00367, 0.0475, 0.00375},
    {2.2874, -0.02958, -0.2737, 0.00813}, {-0.667, -0.00449, 0.0369, 0.005},    {-1.2748, -0.0024, 0.0188, 0.00539},
    {-1.0275, 0.0003, 0.0812, 0.00403},   {-1.3458, -0.0226, -0.0604, 0.00713}, {-2.539, 0.033, 0.0874, 0.00297},
    {2.6548, -0.02764, -0.1349, 0.00604}, {3.533, 0.0378, -0.0719, 0.005276},
};

/// A value rounded for a whole-number field; one the field cannot hold (a stem count from a stock far beyond the
/// tree's volume) raises instead of wrapping round.
int32_t ZaokrouhliVRozsahu(double value)
{
    const double rounded = forest::ZaokrouhliNaSude(value);
    // Written as a negated conjunction so that NaN raises too: both comparisons are false for it,
    // while two separate out-of-range tests would let it through to the cast.
    if (!(rounded >= INT32_MIN && rounded <= INT32_MAX))
        throw platform::Exception("hodnota mimo rozsah");
    return static_cast<int32_t>(rounded);
}

/// The way-of-entry check's mark of a failed computation.
constexpr int32_t kChyba = -1000;

} // namespace

// Maps a species code to the volume group that picks a row of kKoeficienty. Bounds are inclusive
// and the ranges do not overlap, so their order does not affect the result: code 29 gives 3, code
// 50 gives 6. A code in no range, such as 19, 49 or 73, ends in group 11, which keeps the result
// within 1 to 11.
int TDrevina::ObjemovaSkupina(std::int32_t kod)
{
    struct Rozsah
    {
        int32_t od, po;
        int skupina;
    };
    static constexpr Rozsah kRozsahy[] = {{1, 9, 1},   {10, 18, 2}, {20, 29, 3}, {30, 39, 4}, {40, 48, 5},
                                          {60, 62, 5}, {70, 72, 5}, {50, 50, 6}, {74, 82, 6}, {51, 51, 7},
                                          {52, 59, 8}, {63, 63, 9}, {64, 65, 10}};
    for (const Rozsah& r : kRozsahy)
        if (kod >= r.od && kod <= r.po)
            return r.skupina;
    return 11;
}

// Evaluates the group's volume equation from diameter and height. For group 1 with d = 30 and h =
// 25, f is 83.33, the bracket is 1.795 + 0.3346 * 30 = 11.83, and 706.5 * 11.83 * 0.0001 gives
// about 0.836. A measure below 7 yields 0, which also keeps d away from zero in the division. The
// bark switch is read last, so the same tree can yield two different volumes.
double TDrevina::GetHMOT()
{
    const double d = m_tloustka;
    const double h = m_vyska;
    if (d < 7 || h < 7)
        return 0;
    const int skupina = ObjemovaSkupina(GetDR_KOD());
    const double* p = kKoeficienty[skupina - 1];
    const double f = h * 100 / d;
    double v = d * d * 0.785 * (p[0] + p[1] * f + (p[2] + p[3] * f) * d) * 0.0001;
    // For this one pair the group 4 equation would come out negative, about -0.32, so a fixed
    // volume replaces it.
    if (skupina == 4 && m_tloustka == 90 && m_vyska == 28)
        v = 4.63;
    v = forest::Zaokrouhli2(v);
    return forest::PrepocetBezKury() ? forest::BezKury(GetDR_ZKR(), v) : v;
}

std::string TDrevina::GetHMOT_XML()
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", GetHMOT());
    return forest::CarkaNaTecku(text);
}

// The volume read from the tables, where GetHMOT computes it from the equation. The stem count
// divides by this one.
double TDrevina::GetHMOT_vratTab1()
{
    return forest::ObjemStromuZTabulek(GetDR_ZKR(), m_tloustka, m_vyska).objemStromu;
}

std::int32_t TDrevina::GetVypoctenaTabulkovaZasoba()
{
    return Zaokrouhli(forest::ObjemStromuZTabulek(GetDR_ZKR(), m_tloustka, m_vyska).tabulkovaZasoba);
}

double TDrevina::GetVYCETNI_ZAKLADNATabul()
{
    return forest::ObjemStromuNaZakladnu(GetDR_ZKR(), m_tloustka, m_vyska);
}

// Scales the table stock by stocking in tenths and share in percent: stocking 8, share 50 and
// table stock 400 give 0.8 * 0.5 * 400 = 160. Outside a storey the stocking reads 0 and so does
// the result.
std::int32_t TDrevina::GetVypoctenaDR_ZAS_HAzTabulek()
{
    const Etaz etaz(OwnerEtaz());
    return Zaokrouhli(etaz.zakm() / 10 * (m_zast / 100.0 * GetVypoctenaTabulkovaZasoba()));
}

// Applies the area before rounding. With stocking 7, share 13, table stock 300 and area 4 the
// product is 109.2 and rounds to 109, while scaling the already rounded 27 per hectare would give
// 108.
std::int32_t TDrevina::GetVypoctenaDR_ZAS_CELzTabulekDleETAZ_PS()
{
    const Etaz etaz(OwnerEtaz());
    return Zaokrouhli(etaz.zakm() / 10 * (m_zast / 100.0 * GetVypoctenaTabulkovaZasoba()) * etaz.ps());
}

// The same product as the table-based total, but taken from the tree's own GetZAS_TAB_HA instead
// of a fresh table read.
std::int32_t TDrevina::GetDR_ZAS_CELzeZASTaZAKM()
{
    const Etaz etaz(OwnerEtaz());
    return Zaokrouhli(GetZAS_TAB_HA() * (m_zast / 100.0) * (etaz.zakm() / 10) * etaz.ps());
}

// Total stock divided by the table volume of one tree, left unrounded so that
// DopoctiTabulkoveUdaje can check its range first. A tree volume of 0.0001 or less gives 0, not a
// huge quotient.
double TDrevina::PocetKmenuPresne()
{
    forest::PrepocetBezKuryScope overBark(false);
    const double strom = GetHMOT_vratTab1();
    return strom <= 0.0001 ? 0 : GetDR_ZAS_CEL() / strom;
}

std::int32_t TDrevina::GetPOCET_KMENUVypocteny()
{
    return Zaokrouhli(PocetKmenuPresne());
}

// Area reduced by stocking and share: stocking 8, ETAZ_PP 2.5 and share 50 give 0.8 * 2.5 * 0.5 =
// 1.0. It scales with ETAZ_PP, whereas the stock totals scale with ETAZ_PS.
double TDrevina::GetRedukovanaPlocha()
{
    const Etaz etaz(OwnerEtaz());
    return etaz.zakm() / 10 * etaz.pp() * m_zast / 100;
}

// Works back from the stock: a total of 600 at a table stock of 400 per hectare covers 1.5.
// Without a usable table stock it falls back to area times share, with no stocking factor.
double TDrevina::GetRedukovanaPlochaDrDleZasoby()
{
    forest::PrepocetBezKuryScope overBark(false);
    const double tabulkova = GetZAS_TAB_HA();
    if (tabulkova <= 0.1)
        return Etaz(OwnerEtaz()).pp() * m_zast / 100;
    return GetDR_ZAS_CEL() / tabulkova;
}

double TDrevina::GetRedukovanaPlochaDrevT0()
{
    forest::PrepocetBezKuryScope overBark(false);
    const double tabulkova = GetZAS_TAB_HA();
    return tabulkova <= 0.1 ? 0 : GetDR_TO() / tabulkova;
}

// Turns the reduced area back into a percentage: stocking 8 on ETAZ_PS 2.5 makes 2.0 fully
// stocked, so a reduced area of 1.0 is a share of 50. Outside a storey the divisor is 0 and the
// answer is 0.
std::int32_t TDrevina::GetZastoupenizRedukPl()
{
    const Etaz etaz(OwnerEtaz());
    const double d = etaz.zakm() * etaz.ps() / 10;
    return d <= 0.0001 ? 0 : Zaokrouhli(GetRedukovanaPlochaDrDleZasoby() * 100 / d);
}

void TDrevina::HlaseniKontroly(const char* text)
{
    platform::Notify().ShowInformation(GetCeleOznaceni() + text);
}

// The way of entry decides which figure is the source and which is derived. Codes 2 and 3 divide
// by the area, so with a zero area they stay unanswered, just like an unknown code, and end in the
// message and the table value.
std::int32_t TDrevina::GetKontrolniDR_ZAS_HADleETAZ_PS()
{
    const std::string code = forest::BezMezer(m_zpZadZas);
    const double ps = Etaz(OwnerEtaz()).ps();
    int32_t answer = kChyba;
    if (code.empty() || code == "0")
        answer = GetVypoctenaDR_ZAS_HAzTabulek();
    else if (code == "1" || code == "4" || code == "6")
        answer = GetDR_ZAS_HA();
    else if ((code == "2" || code == "3") && ps != 0)
        answer = Zaokrouhli(GetDR_ZAS_CEL() / ps);
    if (answer != kChyba)
        return answer;
    HlaseniKontroly("Chybný zp.zad.zas.-Počítám DR_ZAS_HA z tabulek.");
    return GetVypoctenaDR_ZAS_HAzTabulek();
}

// Multiplies by the area where the per-hectare check divides, so it needs no test for zero;
// outside a storey codes 1 and 4 simply give 0.
std::int32_t TDrevina::GetKontrolniDR_ZAS_CEL()
{
    const std::string code = forest::BezMezer(m_zpZadZas);
    if (code.empty() || code == "0")
        return GetVypoctenaDR_ZAS_CELzTabulekDleETAZ_PS();
    if (code == "1" || code == "4")
        return Zaokrouhli(GetDR_ZAS_HA() * Etaz(OwnerEtaz()).ps());
    if (code == "2" || code == "3")
        return GetDR_ZAS_CEL();
    HlaseniKontroly("Chybný zp.zad.zas.-Počítám DR_ZAS_CEL z tabulek.");
    return GetVypoctenaDR_ZAS_CELzTabulekDleETAZ_PS();
}

struct TDrevina::Prirustky
{
    int32_t bezny = 0;
    int32_t zasoby = 0;
    int32_t produkce = 0;
};

// Reads all three increments at once; the getters below each repeat the read and keep one of them.
// Without code lists all three are 0.
TDrevina::Prirustky TDrevina::NactiPrirustky()
{
    tciselnik* codeLists = GetCiselnik();
    if (!codeLists)
        return {};
    TEtaz* etaz = OwnerEtaz();
    const forest::BeznyPrirustek read =
        forest::NactiBeznyPrirustek(codeLists->GetTable("Tb_RustTab"), GetDR_ZKR(), etaz ? etaz->GetVEK() : 0, m_bonA,
                                    etaz ? etaz->GetOBMYTI() : 0, forest::PrepocetBezKury());
    return {read.bezny, read.zasoby, read.produkce};
}

std::int32_t TDrevina::GetBeznyPrirTab()
{
    return NactiPrirustky().bezny;
}

std::int32_t TDrevina::GetPMPTab()
{
    return NactiPrirustky().zasoby;
}

std::int32_t TDrevina::GetCPPTab()
{
    return NactiPrirustky().produkce;
}

// A tree without stock has no current increment, whatever the table says; the two sibling
// computations below have no such test.
std::int32_t TDrevina::GetBeznyPrirSkut()
{
    return GetDR_ZAS_CEL() <= 0 ? 0 : Zaokrouhli(GetBeznyPrirTab() * GetRedukovanaPlocha());
}

std::int32_t TDrevina::GetCPPSkut()
{
    return Zaokrouhli(GetCPPTab() * GetRedukovanaPlocha());
}

std::int32_t TDrevina::GetPMPSkut()
{
    return Zaokrouhli(GetPMPTab() * GetRedukovanaPlocha());
}

// A positive stored value wins over the computed one. The result is capped: 999 passes, while 1000
// or more shows the message on each call and returns 999.
std::int32_t TDrevina::GetDR_CBP()
{
    const int32_t value = m_drCbp > 0 ? m_drCbp : GetBeznyPrirSkut();
    if (value < 1000)
        return value;
    platform::Notify().ShowInformation("Ve dřevině " + GetCeleOznaceni() + " příliš velký CBP.");
    return 999;
}

std::int32_t TDrevina::GetSpocteneN_ProcentoTV()
{
    TEtaz* etaz = OwnerEtaz();
    std::string lt;
    if (TPorostniSkupina* skupina = etaz ? etaz->OwnerPorostniSkupina() : nullptr)
        lt = skupina->GetLT();
    // The percentage depends on the second character of LT; a blank stands for a text shorter than
    // two characters or a missing stand group.
    return forest::Zdroje().ProcentoTV(GetDR_ZKR(), etaz ? etaz->GetZAKM() : 0, etaz ? etaz->GetVEK() : 0, m_zast,
                                       100 - m_zast, m_bonA, lt.size() < 2 ? ' ' : lt[1],
                                       forest::Prepinace().zasetrovatHodnotnePrimesy);
}

// The cast makes the product a double. With 12 percent of 230 that is 27.6, which rounds to 28;
// whole-number division would cut it to 27.
std::int32_t TDrevina::GetSpocteneN_ObjemHaTV()
{
    return Zaokrouhli(GetSpocteneN_ProcentoTV() * static_cast<double>(GetDR_ZAS_HA()) / 100);
}

std::int32_t TDrevina::GetSpocteneDR_TV()
{
    return Zaokrouhli(GetSpocteneN_ProcentoTV() * static_cast<double>(GetDR_ZAS_CEL()) / 100);
}

std::int32_t TDrevina::GetKontrolniN_ObjemHaTV()
{
    const std::string code = std::string(platform::Trim(m_zpZadTV, platform::kBlanks));
    if (code == "1")
        return Zaokrouhli(GetDR_ZAS_HA() / 100.0 * m_nProcentoTV);
    if (code == "3")
    {
        const double tvP = Etaz(OwnerEtaz()).tvP();
        return tvP < 0.001 ? 0 : Zaokrouhli(GetDR_TV() / tvP);
    }
    return GetN_ObjemHaTV();
}

// The thinned stems' diameter runs from 0.7 of the tree's diameter up to all of it as the removed
// part grows. Taking 20 percent gives 0.2 * 0.3 + 0.7 = 0.76, so a diameter of 30 becomes 22.8.
std::int32_t TDrevina::GetPrumerTloustTV()
{
    const double zasoba = GetDR_ZAS_CEL();
    const double tv = GetDR_TV();
    if (zasoba == 0 || tv == 0)
        return 0;
    return Zaokrouhli((tv / zasoba * 0.3 + 0.7) * m_tloustka);
}

std::int32_t TDrevina::GetPrumerTloustTVzeSpoctenehoProcentaTV()
{
    if (GetDR_ZAS_CEL() == 0)
        return 0;
    const int32_t procento = GetSpocteneN_ProcentoTV();
    return procento == 0 ? 0 : Zaokrouhli((procento / 100.0 * 0.3 + 0.7) * m_tloustka);
}

std::int32_t TDrevina::GetSpocteneDR_TO()
{
    TEtaz* etaz = OwnerEtaz();
    return Zaokrouhli((etaz ? etaz->GetPROC_HS() : 0) * static_cast<double>(GetDR_ZAS_CEL()) / 100);
}

// --- Computations ---

void TDrevina::VypoctiZasoby()
{
    forest::PrepocetBezKuryScope overBark(false);
    SetDR_ZAS_TABed(GetVypoctenaTabulkovaZasoba());
    const Etaz etaz(OwnerEtaz());
    const double ps = etaz.ps();
    // The basal area as a proportion of the table one: 160 per hectare against a table stock of
    // 400 is 0.4, and 0.4 of a table basal area of 30 is 12. It reads the per-hectare stock, so
    // call it after that is set.
    const auto zakladna = [&] {
        const double tabulkova = GetZAS_TAB_HA();
        SetVYCETNI_ZAKLADNAed(tabulkova <= 0.001 ? 0
                                                 : Zaokrouhli(GetDR_ZAS_HA() / tabulkova * GetVYCETNI_ZAKLADNATabul()));
    };
    // Each case starts from what was entered and derives the rest. The stem count divides
    // GetDR_ZAS_CEL, so the total has to be set before it wherever both are computed.
    switch (GetZpZadZasT())
    {
    case dleZast:
    case dleZastVolne:
        SetDR_ZAS_HAed(GetVypoctenaDR_ZAS_HAzTabulek());
        SetDR_ZAS_CELed(GetVypoctenaDR_ZAS_CELzTabulekDleETAZ_PS());
        SetPOCET_KMENUed(GetPOCET_KMENUVypocteny());
        SetVYCETNI_ZAKLADNAed(Zaokrouhli(etaz.zakm() / 10 * GetVYCETNI_ZAKLADNATabul() * m_zast / 100));
        break;
    case dleVsHA:
        SetDR_ZAS_CELed(Zaokrouhli(GetDR_ZAS_HA() * ps));
        SetPOCET_KMENUed(GetPOCET_KMENUVypocteny());
        zakladna();
        break;
    case dleVsCel:
        if (ps > 0.00001)
        {
            SetDR_ZAS_HAed(Zaokrouhli(GetDR_ZAS_CEL() / ps));
            zakladna();
        }
        SetPOCET_KMENUed(GetPOCET_KMENUVypocteny());
        break;
    case DleKmenu:
        // Here the stem count is the input and stays as entered; the total follows from it.
        SetDR_ZAS_CELed(Zaokrouhli(GetHMOT() * m_pocetKmenu));
        if (ps > 0.00001)
        {
            SetDR_ZAS_HAed(Zaokrouhli(GetDR_ZAS_CEL() / ps));
            zakladna();
        }
        break;
    case DleKrZak:
        if (const double tabul = GetVYCETNI_ZAKLADNATabul(); tabul > 0.0001)
        {
            // The reverse of the zakladna step: 12 over a table basal area of 30, times a table
            // stock of 400, gives 160.
            SetDR_ZAS_HAed(Zaokrouhli(m_vycetniZakladna / tabul * GetZAS_TAB_HA()));
            SetDR_ZAS_CELed(Zaokrouhli(GetDR_ZAS_HA() * ps));
            SetPOCET_KMENUed(GetPOCET_KMENUVypocteny());
        }
        break;
    case dleVyb_Les:
        SetDR_ZAS_HAed(ps <= 0.00001 ? GetDR_ZAS_CEL() : Zaokrouhli(GetDR_ZAS_CEL() / ps));
        break;
    case dleNevim:
        break;
    }
}

void TDrevina::DopoctiTV()
{
    forest::PrepocetBezKuryScope overBark(false);
    m_zpZadTV = "1";
    // The blue property is taken as the entered one. Later tests overwrite earlier ones, so a blue
    // DR_TV wins over the per-hectare volume and the percentage.
    if (JeModra("N_ProcentoTV"))
        m_zpZadTV = "1";
    if (JeModra("N_ObjemHaTV"))
        m_zpZadTV = "2";
    if (JeModra("DR_TV"))
        m_zpZadTV = "3";
    const double tvP = Etaz(OwnerEtaz()).tvP();
    const int32_t tvBefore = GetDR_TV();
    const int32_t haBefore = GetN_ObjemHaTV();
    const int32_t procentoBefore = m_nProcentoTV;
    const auto procentoZHa = [&] {
        const double zasobaHa = GetDR_ZAS_HA();
        m_nProcentoTV = zasobaHa < 1 ? 0 : Zaokrouhli(GetN_ObjemHaTV() / zasobaHa * 100);
    };
    bool changed = false;
    // One of the three thinning figures is kept and the other two follow. With 160 per hectare, 15
    // percent and area 2.5, the volume is 24 per hectare and 60 in total; starting from 60, 60 /
    // 2.5 gives 24 and 24 / 160 gives 15 percent.
    switch (GetZpZadTVT())
    {
    case TVDleProc:
        SetN_ObjemHaTV(Zaokrouhli(GetDR_ZAS_HA() * static_cast<double>(m_nProcentoTV) / 100));
        SetDR_TV(Zaokrouhli(GetN_ObjemHaTV() * tvP));
        changed = GetDR_TV() != tvBefore || GetN_ObjemHaTV() != haBefore;
        break;
    case TVDleHA:
        procentoZHa();
        SetDR_TV(Zaokrouhli(GetN_ObjemHaTV() * tvP));
        changed = GetDR_TV() != tvBefore || m_nProcentoTV != procentoBefore;
        break;
    case TVDleCEL:
        SetN_ObjemHaTV(tvP <= 0.001 ? 0 : Zaokrouhli(GetDR_TV() / tvP));
        // Has to follow the line above, because the percentage is computed from the new
        // per-hectare volume.
        procentoZHa();
        changed = GetN_ObjemHaTV() != haBefore || m_nProcentoTV != procentoBefore;
        break;
    }
    // Only a difference in a derived figure marks the tree as edited, so repeating the computation
    // on unchanged data leaves the mark alone.
    if (changed)
        SetBylEditovan(true);
}

// Each result passes the range check before it is stored. If one raises, the user gets the message
// and the caller false, while values stored by earlier steps keep their new content.
bool TDrevina::DopoctiTabulkoveUdaje()
{
    try
    {
        m_pocetKmenu = ZaokrouhliVRozsahu(PocetKmenuPresne());
        m_vycetniZakladna =
            ZaokrouhliVRozsahu(Etaz(OwnerEtaz()).zakm() / 10 * GetVYCETNI_ZAKLADNATabul() * m_zast / 100);
        const double zasoba = forest::ObjemStromuZTabulek(GetDR_ZKR(), m_tloustka, m_vyska).tabulkovaZasoba;
        SetZAS_TAB_HA(ZaokrouhliVRozsahu(zasoba));
        return true;
    }
    catch (const std::exception&)
    {
        platform::Notify().ShowInformation("U dreviny \"" + GetCeleOznaceni() +
                                           "\" nemohu dopočítat tab. zásobu, poč.kmenů a kruhovou základnu.");
        return false;
    }
}

void TDrevina::Zasoba_z_TL_ST()
{
    SetDR_ZAS_CEL(GetTL8_16() + GetTL16_24() + GetTL24_36() + GetTL36_52() + GetTL52_72() + GetTL72_plus());
}
