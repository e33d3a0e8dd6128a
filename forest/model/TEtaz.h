#pragma once

#include "forest/model/FieldAccessors.h"
#include "forest/model/TDrevina.h"
#include "forest/model/TLesniPrvek.h"
#include "forest/model/TPoskozeni.h"
#include "forest/model/TZalesneni.h"
#include "kernel/Ref.h"

#include <cstdint>
#include <functional>
#include <string>

class TDrevina;
class TDrevinaMN;
class TPorostniSkupina;
class TPoskozeni;
class TPoskozeniMN;
class TRadekLHEvidenceMN;
class TZalesneni;
class TZalesneniMN;

/**
 * The storey, keyed by ETAZ (three characters) within its stand group; it holds its tree species and
 * afforestation records, keeps removed afforestation records in a set of its own, and reaches its rows of the
 * forest-management record. Those rows belong to the header's record: the storey's row set only refers to them,
 * is no child of the storey and is freed with it.
 *
 * Besides its stored values it publishes values derived on every read from its fields, its species, its owners
 * and the unit's code lists: exchange forms (_XML), management-record forms (_HOSP), names of codes (_nazev),
 * sums over the species (Etaz_...), texts of the care plan and checks of what must be filled in. It keeps no
 * state besides its fields and sets.
 */
class TEtaz : public TLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TEtaz)

    void Create() override;
    void Destroy() override;
    /// Also true while the deleted afforestation records hold one.
    bool GetMaSmazany() override;
    /// The property-colour list with the storey's 36 entries.
    void VytvorVlastnosti() override;

    const std::string& GetETAZ() const { return m_etaz; }
    /// Stores the designation normalised to three characters ('2' → ' 2 ') and renames the storey in its set.
    void SetETAZ(const std::string& etaz);

    TDrevinaMN* GetDrevinaMN();
    TZalesneniMN* GetZalesneniMN();
    TZalesneniMN* GetSmazaneZalesneniMN();
    /**
     * The storey's rows of the header's record, selected on the first request by a binary search in the record
     * (kept sorted by OddDilPorPskEtMinus) and not refreshed afterwards. The rows stay the record's as well.
     */
    TRadekLHEvidenceMN* GetRadekLHEvidenceMN();
    TDrevina* DrevinaIndexem(int index);
    TZalesneni* ZalesneniIndexem(int index);
    TPorostniSkupina* OwnerPorostniSkupina();
    /// The current species, the current afforestation record; nil when there is none.
    TDrevina* GetDrevina();
    TZalesneni* GetZalesneni();

    /// Takes the record out of the afforestation records: freed when the storey is new, else kept as deleted.
    void SmazZalesneni(TZalesneni* zalesneni);
    /// Adds an empty species row and makes it current; an empty row that exists already is shown instead, with
    /// a warning.
    void PridejDrevinu();
    /// Whether the management set of HS allows felling before 80 years (true when the unit has no such set).
    bool PovolenaTezbaPod80();

    /// The value of MZD and M_TEZ_PROC while nothing is filled in.
    static constexpr std::int32_t kMZDNevyplneno = -1;

    // --- Stored values ---
    QUORDA_FIELD_ACCESSORS(std::string, ETAZ_nactene, m_etazNactene)
    QUORDA_FIELD_ACCESSORS(std::int32_t, HS, m_hs)
    QUORDA_FIELD_ACCESSORS(double, ETAZ_PP, m_etazPP)
    QUORDA_FIELD_ACCESSORS(double, ETAZ_PS, m_etazPS)
    QUORDA_FIELD_ACCESSORS(std::int32_t, PODIL_ET, m_podilEt)
    QUORDA_FIELD_ACCESSORS(bool, ETAZ_PSMenit, m_etazPSMenit)
    QUORDA_FIELD_ACCESSORS(std::int32_t, OBMYTI, m_obmyti)
    QUORDA_FIELD_ACCESSORS(std::int32_t, OBN_DOBA, m_obnDoba)
    QUORDA_FIELD_ACCESSORS(std::int32_t, POC_OBNOVY, m_pocObnovy)
    QUORDA_FIELD_ACCESSORS(std::int32_t, VEK, m_vek)
    QUORDA_FIELD_ACCESSORS(std::int32_t, ZAKM, m_zakm)
    QUORDA_FIELD_ACCESSORS(std::int32_t, M_Z_ZASOBY, m_mZZasoby)
    QUORDA_FIELD_ACCESSORS(std::int32_t, KVAL_HS, m_kvalHs)
    QUORDA_FIELD_ACCESSORS(std::int32_t, Rok_zjisteni_zasoby, m_rokZjisteniZasoby)
    QUORDA_FIELD_ACCESSORS(std::int32_t, MZD, m_mzd)
    QUORDA_FIELD_ACCESSORS(std::string, HOSP_TV, m_hospTv)
    QUORDA_FIELD_ACCESSORS(double, PRO_P, m_proP)
    QUORDA_FIELD_ACCESSORS(bool, PRO_PMenit, m_proPMenit)
    QUORDA_FIELD_ACCESSORS(std::string, PRO_NAL, m_proNal)
    QUORDA_FIELD_ACCESSORS(std::int32_t, PRO_POC, m_proPoc)
    QUORDA_FIELD_ACCESSORS(double, TV_P, m_tvP)
    QUORDA_FIELD_ACCESSORS(bool, TV_PMenit, m_tvPMenit)
    QUORDA_FIELD_ACCESSORS(std::string, TV_NAL, m_tvNal)
    QUORDA_FIELD_ACCESSORS(std::int32_t, TV_POC, m_tvPoc)
    QUORDA_FIELD_ACCESSORS(double, TO_P, m_toP)
    QUORDA_FIELD_ACCESSORS(bool, TO_PMenit, m_toPMenit)
    QUORDA_FIELD_ACCESSORS(double, TBH_P, m_tbhP)
    QUORDA_FIELD_ACCESSORS(std::int32_t, ProcentoTBH, m_procentoTbh)
    QUORDA_FIELD_ACCESSORS(std::string, EKOL_HOD, m_ekolHod)
    QUORDA_FIELD_ACCESSORS(std::string, STR_VRS, m_strVrs)
    QUORDA_FIELD_ACCESSORS(double, TVYB_P, m_tvybP)
    QUORDA_FIELD_ACCESSORS(std::string, TVYB_NAL, m_tvybNal)
    QUORDA_FIELD_ACCESSORS(std::int32_t, ZP_TEZ_ST, m_zpTezSt)
    QUORDA_FIELD_ACCESSORS(std::int32_t, TER_TYP_ST, m_terTypSt)
    QUORDA_FIELD_ACCESSORS(std::int32_t, NALEH_ST, m_nalehSt)
    QUORDA_FIELD_ACCESSORS(bool, PlochaZalesneniMenit, m_plochaZalesneniMenit)
    QUORDA_FIELD_ACCESSORS(std::string, ChybaHSDlePhs, m_chybaHSDlePhs)
    QUORDA_FIELD_ACCESSORS(double, Podil_TO_P, m_podilToP)

    // --- Exchange forms ---
    /// ETAZ without blanks; a write normalises the exchange designation and stores it as ETAZ.
    std::string GetETAZ_XML() const;
    void SetETAZ_XML(const std::string& text);
    /// The area as "%.2f" with "."; a write reads "." or ",".
    std::string GetETAZ_PP_XML() const;
    void SetETAZ_PP_XML(const std::string& text);
    std::string GetETAZ_PS_XML() const;
    void SetETAZ_PS_XML(const std::string& text);
    /// ZAKM; 10 for a storey of age and stocking 0 without species.
    std::int32_t GetZAKM_XML();
    void SetZAKM_XML(std::int32_t zakm) { m_zakm = zakm; }
    /// The area rounded to hundredths, "%.2f" with "."; a write reads the text as it is.
    std::string GetPRO_P_XML() const;
    void SetPRO_P_XML(const std::string& text);
    std::string GetTV_P_XML() const;
    void SetTV_P_XML(const std::string& text);
    std::string GetTO_P_XML() const;
    void SetTO_P_XML(const std::string& text);
    /// TVYB_P as "%.2f" with "." without rounding first; a write reads the text through TextNaRealne.
    std::string GetTVYB_P_XML() const;
    void SetTVYB_P_XML(const std::string& text);

    // --- Derived values ---
    /// The felling percentage of the management table for VEK, OBMYTI and OBN_DOBA.
    std::int32_t GetPROC_HS() const;
    /// The entered felling percentage, or PROC_HS while none is entered (−1).
    std::int32_t GetM_TEZ_PROC() const;
    void SetM_TEZ_PROC(std::int32_t value) { m_mTezProc = value; }
    /// "D", or "I" in protected land; the management set's code while the switch ODVOZ_TEZzHS is on.
    std::string GetODVOZ_TEZ();
    void SetODVOZ_TEZ(const std::string& code) { m_odvozTez = code; }
    /// The timber haulage code of the management set of HS; "D" when the unit has none.
    std::string GetODVOZ_TEZzHS();
    /// MZD, 0 while not filled in.
    std::int32_t GetMZDi() const { return m_mzd == kMZDNevyplneno ? 0 : m_mzd; }
    void SetMZDi(std::int32_t value) { m_mzd = value; }
    /// MZD as decimal text, empty while not filled in; writing an empty text clears it, other text must be an
    /// integer (else the conversion error).
    std::string GetMZDs() const;
    void SetMZDs(const std::string& text);
    std::string GetMZD_xml();
    void SetMZD_xml(const std::string& text) { SetMZDs(text); }
    std::string GetHOSP_TV_nazev();
    /// Stores "A" for "a" (blanks and case ignored), clears for a blank text, ignores anything else.
    const std::string& GetEtVedle() const { return m_etVedle; }
    void SetEtVedle(const std::string& text);
    std::string GetM_Z_ZASOBY_nazev();
    std::string GetPRO_NAL_XML() const;
    void SetPRO_NAL_XML(const std::string& code) { m_proNal = code; }
    std::string GetPRO_NAL_HOSP() const;
    std::int32_t GetPRO_NALi() const;
    std::string GetPRO_NAL_nazev();
    double GetTV_P_RUR() const { return m_tvP; }
    /// Writes the thinning area; every species then completes its thinning.
    void SetTV_P_RUR(double area);
    std::string GetTV_NAL_XML() const;
    void SetTV_NAL_XML(const std::string& code) { m_tvNal = code; }
    std::string GetTV_NAL_nazev();
    std::int32_t GetTV_NALi() const;
    std::string GetTV_NAL_HOSP() const;
    double GetTO_P_RUR() const { return m_toP; }
    /// Writes the felling area and recomputes the felling of the species whose felling may be recomputed.
    void SetTO_P_RUR(double area);
    /// The stored code without blanks.
    std::string GetTO_NAL() const;
    void SetTO_NAL(const std::string& code) { m_toNal = code; }
    std::string GetTO_NAL_XML() const;
    void SetTO_NAL_XML(const std::string& code) { m_toNal = code; }
    std::string GetTO_NAL_nazev();
    std::string GetTO_NAL_HOSP() const;
    std::string GetTO_DUVOD() const;
    void SetTO_DUVOD(const std::string& code) { m_toDuvod = code; }
    std::string GetTO_DUVOD_nazev();
    /// Empty for a stored "0", else the stored code without blanks.
    std::string GetTO_ZPUSOB() const;
    void SetTO_ZPUSOB(const std::string& code) { m_toZpusob = code; }
    std::string GetTO_ZPUSOB_nazev();
    /// The name after its first "-".
    std::string GetTO_ZPUSOB_JenomNazev();
    std::string GetPlanovanyZasah();
    std::string GetNalehavostProPlanPece();
    std::int32_t GetPrumernaVyskaProPlanPece();
    std::string GetTVYB_NAL_nazev();
    std::string GetTVYB_NAL_XML() const;
    void SetTVYB_NAL_XML(const std::string& code) { m_tvybNal = code; }
    std::string GetTVYB_NAL_HOSP() const;
    /// The felling percentage of the management table (as PROC_HS).
    std::int32_t GetProcentoTODleObmObn() const { return GetPROC_HS(); }
    /// Merge a code of the stand group's felling shares: the more urgent urgency, the larger felling method.
    void SetTO_NAL_P0135(const std::string& code);
    void SetTO_ZPUSOB_P0135(const std::string& code);
    // --- Afforestation (TEtazZalesneni.cpp) ---
    /// The first record's kind while the storey's own kind ("-" at creation) reads as 0 or less; else the own
    /// kind. A write stores the own kind and copies it into every record.
    std::string GetZAL_DRUH();
    void SetZAL_DRUH(const std::string& kind);
    /// ZAL_DRUH, empty for "-"; a write of a blank text changes nothing.
    std::string GetZAL_DRUH_xml();
    void SetZAL_DRUH_xml(const std::string& text);
    /// The area to 2 decimals with "." and no blanks; empty for 0. A write goes to ZAL_P_RUR.
    std::string GetZAL_P_xml();
    void SetZAL_P_xml(const std::string& text);
    std::string GetZAL_DRUH_nazev();
    std::string GetZAL_DRUH_JenomNazev();
    /// The sum of the records' areas; a write distributes the area over the records (PlochaZalesneni).
    double GetZAL_P();
    void SetZAL_P(double area);
    /// The own area, or the records' sum while the own area is 0.001 or less. A write stores the own area and
    /// distributes it by the records' shares: each its share when they total less than 100, the remainder to the
    /// largest when they total exactly 100, nothing more above 100.
    double GetZAL_P_RUR();
    void SetZAL_P_RUR(double area);
    /// "H", "V", "HP" and "P" for the kinds 1, 2, 3 and 5; empty for any other.
    std::string GetZAL_DRUH_zkratka();
    /// Each record as tree, blank, share and "%", joined with ", ".
    std::string GetZalesneniDoPece();
    /// Moves the afforestation area along with the felling area it equalled; then stores the felling area.
    void SetTO_P_ZAL(double area);
    /// Raises (or lowers) the largest share so the shares total 100, when the areas add up to ZAL_P_RUR.
    void UpravProcentaZalesneni();
    /// Gives the record with the largest area the difference to ZAL_P_RUR, when the shares total exactly 100.
    void UpravPlochyZalesneni();
    /// Removes every afforestation record and clears the kind and the area.
    void ZrusZalesneni();
    std::string GetCeleOznaceni();
    std::int32_t GetZastoupeniDrevin();
    std::int32_t GetZastoupeniDrevinZal();
    // Sums over the species, rounded (the subtree sums of the elements above read these).
    std::int32_t GetEtazZAS_CELzeZASTaZAKM() { return SumaDrevin("DR_ZAS_CELzeZASTaZAKM"); }
    std::int32_t GetEtaz_POCET_KMENU() { return SumaDrevin("POCET_KMENU"); }
    std::int32_t GetEtaz_VYCETNI_ZAKLADNA() { return SumaDrevin("VYCETNI_ZAKLADNA"); }
    std::int32_t GetEtaz_TVyb() { return SumaDrevin("TVyb"); }
    std::int32_t GetEtaz_TL8_16() { return SumaDrevin("TL8_16"); }
    std::int32_t GetEtaz_TL16_24() { return SumaDrevin("TL16_24"); }
    std::int32_t GetEtaz_TL24_36() { return SumaDrevin("TL24_36"); }
    std::int32_t GetEtaz_TL36_52() { return SumaDrevin("TL36_52"); }
    std::int32_t GetEtaz_TL52_72() { return SumaDrevin("TL52_72"); }
    std::int32_t GetEtaz_TL72_plus() { return SumaDrevin("TL72_plus"); }
    std::int32_t GetEtaz_ZAS_CELK() { return SumaDrevin("DR_ZAS_CEL"); }
    std::int32_t GetEtaz_ZAS_HA() { return SumaDrevin("DR_ZAS_HA"); }
    std::int32_t GetEtaz_OBJ_SOUS() { return SumaDrevin("OBJ_SOUS"); }
    std::int32_t GetEtazN_ObjemHaTV() { return SumaDrevin("N_ObjemHaTV"); }
    std::int32_t GetEtaz_TV() { return SumaDrevin("DR_TV"); }
    std::int32_t GetEtaz_TO() { return SumaDrevin("DR_TO"); }
    /// (VEK + 9) / 10, truncated.
    std::int32_t GetVekovyStupen() const { return (m_vek + 9) / 10; }
    std::int32_t GetNejmensiTabulkovaZasoba();
    bool GetJeHolina();
    bool GetMusiBytMZD();
    bool GetMusiBytDTO();
    bool GetJeIndex_vxyz() const;
    std::int32_t GetDruhVykonu();
    std::int32_t GetCIL_HSzHS() const;
    bool GetExistujeJedinaProTO_P();
    bool GetExistujeJedinaProTV_P();
    std::string GetPopisBonVekZakmZast();
    std::string GetPopisZast();
    std::string GetETAZzkrPopis();
    /// The index in the stand group's storeys; −1 without a stand group.
    std::int32_t GetIEtaze();
    std::string GetDrevinaSMaxZast();
    std::int32_t GetPocetRadkuDrevVcetnePoskozeni();
    std::int32_t GetPocetPoskozeniVEtazi();

    // --- Management set by the rules and soil-improving species (TEtazHospodarskySoubor.cpp) ---
    /// A rule giving the management set of a species as a main or a supporting species; a failure gives a reason.
    using PravidloHS = std::function<std::int32_t(const std::string& drevina, bool podpurna, std::string& duvod)>;
    /// The management set the species vote for under the unit's rules; 0, reported, when there is none.
    std::int32_t GetHSdleKalvoNas();
    std::int32_t GetHSdleKalvoNasStary();
    /// The older procedure's attempts over the stand's category texts; 0 without code sets.
    std::int32_t HSdleKalvoStary(std::string& duvod);
    /// The vote of the species (or afforestation records) weighted by share; the reasons when no set wins.
    std::int32_t HSHlasovanim(const PravidloHS& pravidlo, std::string& duvod);
    /// The newer rule for one species.
    std::int32_t HSDreviny(const std::string& drevina, bool podpurna, std::string& duvod);
    std::string GetHS_nazev();
    bool GetHS_JdeDoSestavDTO();
    std::string GetzasahDlePHS();
    std::int32_t GetMZDDleHS();
    std::string GetVsechnyMZDr();
    /// The share of soil-improving species in the afforestation; 100 without afforestation records.
    std::int32_t GetMZDzeZales();
    /// Whether the species is a soil-improving one for the storey's management set and forest type.
    bool JeMelioracni(const std::string& drevina);

    // --- Stock, shares and proposals over the species (TEtazZastoupeni.cpp) ---
    double GetRedukovanaPlochaT0();
    double GetRedukovanaPlochaEtDleZasoby();
    /// The stocking in tenths computed from the reduced areas; 0 on a storey of less than 0.005 ha.
    double GetPocitaneZakmeneniFlo();
    std::int32_t GetPocitaneZakmeneniInt();
    std::int32_t GetEtaz_ZAS_CELKRozpocit() { return GetEtaz_ZAS_CELK(); }
    /// Distributes a total stock over the species by their shares; the largest share takes the remainder.
    void SetEtaz_ZAS_CELKRozpocit(std::int32_t total);
    std::int32_t GetEtaz_ZAS_HARozpocit() { return GetEtaz_ZAS_HA(); }
    void SetEtaz_ZAS_HARozpocit(std::int32_t perHectare);
    /// Recalculates the shares from the stock; asks before an unusual change and undoes it on a refusal.
    void VypoctiZastoupeni();
    /// The species that takes up a difference of shares; nil without species.
    TDrevina* DrevinaProDorovnani();
    void VypoctiDR_TOPoTBH();
    void ZrusTV();
    void ZrusTO();
    // --- Stock and felling recomputation (TEtazZasoby.cpp) ---
    /**
     * Recomputes every species' stock from the value its way of entry gives, then the shares and the stocking
     * where the stock was measured, then thinning and felling. A storey without area is left as it is.
     */
    void PrepoctiZasobyDrevin();
    /// 0 when every species follows its share (also without species), 1 when none does, 2 when both kinds occur.
    std::int32_t DruhZadaniZasob();
    /// Every species' way of entry from M_Z_ZASOBY; a method outside 1 to 6 leaves the ways as they are.
    void NastavZpZadZasDleEtaze();
    /// Completes the thinning of every species.
    void DopoctiTVDrevin();
    /// The felling volumes of the species, after asking for the felling methods 4, 5 and 6.
    void DopoctiTezbu();

private:
    std::int32_t SumaDrevin(const char* property);
    std::string NazevKodu(const char* table, const std::string& code);
    bool ExistujeJedina(const char* flag, const char* area);
    /// The storey's key in the forest-management record: ODD padded with "-", DIL, POR, PSK and ETAZ as stored.
    std::string KlicEvidence();

    std::string m_etaz;
    std::string m_etazNactene;
    std::int32_t m_hs = 0;
    double m_etazPP = 0;
    double m_etazPS = 0;
    bool m_etazPSMenit = false;
    std::int32_t m_podilEt = 0;
    std::int32_t m_obmyti = 0;
    std::int32_t m_obnDoba = 0;
    std::int32_t m_pocObnovy = 0;
    std::int32_t m_vek = 0;
    std::int32_t m_zakm = 0;
    std::int32_t m_kvalHs = 0;
    std::int32_t m_mZZasoby = 0;
    std::int32_t m_mTezProc = 0;
    std::string m_odvozTez;
    std::int32_t m_rokZjisteniZasoby = 0;
    std::int32_t m_mzd = 0;
    std::string m_hospTv;
    std::string m_etVedle;
    std::string m_ekolHod;
    std::string m_strVrs;
    double m_proP = 0;
    bool m_proPMenit = false;
    std::string m_proNal;
    std::int32_t m_proPoc = 0;
    double m_tvP = 0;
    bool m_tvPMenit = false;
    std::string m_tvNal;
    std::int32_t m_tvPoc = 0;
    double m_toP = 0;
    bool m_toPMenit = false;
    std::string m_toNal;
    std::string m_toDuvod;
    std::string m_toZpusob;
    double m_tbhP = 0;
    std::int32_t m_procentoTbh = 0;
    double m_tvybP = 0;
    std::string m_tvybNal;
    std::int32_t m_zpTezSt = 0;
    std::int32_t m_terTypSt = 0;
    std::int32_t m_nalehSt = 0;
    double m_zalP = 0;
    std::string m_zalDruh;
    std::string m_chybaHSDlePhs;
    bool m_plochaZalesneniMenit = false;
    kernel::Ref<TZalesneniMN> m_zalesneni;
    kernel::Ref<TDrevinaMN> m_dreviny;
    kernel::Ref<TZalesneniMN> m_smazanaZalesneni;
    double m_podilToP = 0;
    kernel::Ref<TRadekLHEvidenceMN> m_radky;
};
