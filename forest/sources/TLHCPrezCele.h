#pragma once

#include "forest/model/TObecnyLesniPrvek.h"
#include "kernel/Ref.h"

#include <cstdint>
#include <string>

class TCisHs;
class TCiselMevra;
class TDrevina;
class TEntity;
class TEtaz;
class TLHC;
enum class TZpusobVyplneniPovinnehoMZD : std::uint8_t;

/**
 * The flat stand view: one object whose published properties name the attributes of the current stand of a forest
 * unit, so that grids, cursor rules, condition texts and scripts read and write them by name without walking the
 * tree. Each property belongs to a level (the unit, compartment, sub-compartment, stand, stand group, storey,
 * species, damage record, afforestation row, land records, a row of the forest-management record) and is read or
 * written, at the moment of access, on the current element of that level as the header's chain of current
 * elements reaches it. Most properties mirror the same-named property of that element through its own accessors;
 * the others are derived here, and the view adds checks (read-only integers, 1 meaning in order), warnings and
 * actions (write-only: writing any value runs them).
 *
 * The view keeps no data of the unit and caches nothing: callers create one, point it at a header, use it and free
 * it. It is created only by code, never by class name. Its switches are the program's (forest::Prepinace()).
 */
class TLHCPrezCele : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TLHCPrezCele)

    /// The levels a property is read on.
    enum class Uroven : std::uint8_t
    {
        Celek,
        Oddeleni,
        Dilec,
        Porost,
        Skupina,
        Etaz,
        Drevina,     ///< read guarded (nothing created), written through the current species
        DrevinaVzdy, ///< the current species, created when missing
        Poskozeni,
        Zalesneni,
        JinyPozemek,
        Bezlesi,
        Ostatni,
        RadekEvidence,
        Majitel, ///< the owner record of the stand's owner kind and code; none when no record matches
    };

    /// The header whose current elements the view follows; not owned (a header freed meanwhile reads as none).
    TLHC* GetLHC() const;
    void SetLHC(TLHC* header);
    /// The list of recognised species; not owned, none unless a caller gives one.
    TEntity* GetUznaneDreviny() const;
    void SetUznaneDreviny(TEntity* list);

    /// The header; raises when none was given (a fault of the caller).
    TLHC& Celek() const;
    /// The element a read of the level goes to; null for a guarded level without a current element and for an
    /// owner record that does not exist. Placeholders are created as the level's walk creates them.
    TElement* PrvekProCteni(Uroven uroven);
    /// The element a write of the level goes to (created when missing).
    TElement* PrvekProZapis(Uroven uroven);

    // --- Values derived in the view ---
    std::string GetZkrUznDr() const;
    std::string GetOddDilPorPskEtMinus();
    std::int32_t GetProvadetDrevinaExit() const;
    std::int32_t GetZobrazovatPoskozeni() const;
    std::string GetMAJ_NAZ1();
    std::string GetMAJ_NAZ2();
    std::string GetMAJ_NAZ3();
    std::string GetKategorieVcetnePrekryvu();
    void SetKategorieVcetnePrekryvu(const std::string& text);
    std::int32_t GetVyberny_LES();
    std::string GetPSK_CELEOZNACENI();
    std::int32_t GetAlesponJednoZAL_P_st_BAR();
    double GetZAL_P_ETAZ();
    void SetZAL_P_ETAZ(double area);
    std::int32_t GetPOSKOZ_R26();
    std::int32_t GetPOSKOZ_R26ZaEtaz();
    std::int32_t GetPOSKOZ_R26_17ZaEtaz();
    std::int32_t GetPOSKOZ_RZaEtaz();
    std::int32_t GetZAL_P_st_BAR();

    // --- Checks: 1 in order, 0 not (PredchZadZasob: how the previous species' stock was entered) ---
    /// 1 when the name the model gives for a code is not empty and does not begin with "*" (a failed look-up).
    static std::int32_t NazevVPoradku(const std::string& nazev);
    std::int32_t GetCisZVL_STATUTvPoradku();
    std::int32_t GetCisHSvPoradku();
    std::int32_t GetCisIMISEvPoradku();
    std::int32_t GetCisPOSKOZ_DvPoradku();
    std::int32_t GetOznSkupinyvPoradku();
    std::int32_t GetOznEtazevPoradku();
    std::int32_t GetLTvPoradku();
    std::int32_t GetHolinaAVek0vPoradku();
    std::int32_t GetVek0aZakmvPoradku();
    std::int32_t GetJeToHolina();
    std::int32_t GetDR_ZKRvPoradku();
    std::int32_t GetZAL_DRvPoradku();
    std::int32_t GetVyskaAVekVPoradku();
    std::int32_t GetBON_AvPoradku();
    std::int32_t GetPosledniDrevina();
    std::int32_t GetMusiBytMZDi();
    std::int32_t GetMusiBytDTOi();
    std::int32_t GetPredchZadZasob();
    std::int32_t GetSediBarvaZasob_a_M_Z_ZASOBY();
    /// Clears the current species' stored way of stock entry, so that the way is derived from the colours.
    std::int32_t GetKonfliktBarevVZasobach();

    // --- Warnings whose text depends on the current species (the written value is ignored) ---
    void SetOzviSeNaBON_AvPoradku(bool);
    void SetOzviSeNaKonfliktBarev(bool);
    void SetOzviSeNaStejnouDR_ZKR(bool);

    // --- Switches of the program (the written value is ignored) ---
    void SetNastavProvadetExitDreviny(bool);
    void SetNastavNeProvadetExitDreviny(bool);
    void SetNastavZobrazovatPoskozeni(bool);
    void SetNastavNeZobrazovatPoskozeni(bool);
    void SetNastavNabizetZast100(bool);
    void SetNastavNezobrazovatNMD_DTO(bool);

    // --- Editing actions (writing any value of the property of the same name runs them) ---
    /// Runs an action; a failure part-way reaches the caller naming the current stand.
    void Proved(void (TLHCPrezCele::*akce)());
    void UpravDIL();
    void UpravPOR();
    void UpravDAN();
    void UpravPSK();
    void UpravETAZ();
    void UpravLT();
    void DoplnSLT();
    void UpravDR_ZKR();
    void UpravZAL_DR();
    void UpravGEN_KLAS();
    /// A sub-compartment or stand whose designation another one has takes the next free letter ("-" when every
    /// letter is taken); an empty designation is left as it is.
    void DuplicitaDIL();
    void DuplicitaPOR();
    void DoplnOznPSKdleEtazi();
    void DoplnEtazZPSK();
    void DoplnTerenniSkupinu();
    void DoplnEtaz_PS();
    /// The storey area from its share, and the share from the area; nothing on a stand group without area.
    void DoplnEtaz_PSDlePODIL_ET();
    void DoplnPODIL_ETdleETAZ_PS();
    void DoplnKategorii();
    void DoplnZvlSt();
    void DoplnOchrPrirDleKategPor_PSK();
    void DoplnOchrPrirDleKategPor_BZL();
    void DoplnOchrPrirDleKategPor_JP();
    void DoplnOchrPrirDleKategPor_OST();
    void DoplnOchrPrirDleKategPor_DoPorostu();
    void DoplnPoznamkuDleKategPor_PSK();
    void DoplnPoznamkuDleKategPor_BZL();
    void DoplnPoznamkuDleKategPor_JP();
    void DoplnPoznamkuDleKategPor_OST();
    void PrvniMistoPSKDleParkDoPozn();
    void SpoctiPLT_PSK();
    void SpoctiPLT_BZL();
    void NastavVedleDoEtaze();
    void HOSP_TVnaV();
    void PridejDrevinu();
    void ZeptejSeAPridejDrevinu();
    void NastavNaPrvniDrevinu();
    void NastavNaDalsiDrevinu();
    void PridejZalesneni();
    void PridejZalesneniPL();
    void ZrusZalesneni();
    void UpravPlochyZalesneni();
    void UpravProcentaZalesneni();
    void PridejPoskozeni();
    void SmazPoskozeni0();
    void ObnovObrazovku();

    // --- Proposals and computations (writing any value of the property of the same name runs them) ---
    /// ZAST from the stock input entered by hand (blue), for each species of the current storey.
    void DopoctiPoDR_ZAS_CEL();
    void DopoctiPoDR_ZAS_HA();
    void DopoctiPoPOCET_KMENU();
    void DopoctiPoVYCETNI_ZAKLADNA();
    void VypoctiZasoby();
    void Zasoba_z_TL_ST();
    /// Every species of the storey made current in turn; the last one stays current.
    void VypoctiVsechnyZasobyvEtazi();
    void VypoctiZastoupeni();
    void VypoctiParcialniPlochy();
    void VypoctiZakmeneni();
    void M_Z_ZASOBYVypln4();
    void DoplnRok_zjisteni_zasoby();
    void NavrhniPror();
    void NavrhniTVJenPlochu();
    void NavrhniTVDleVyhlPuv();
    /// Thinning by the rule rows of the unit's code sets; the species current before stays current.
    void NavrhniTVPuv();
    void NavrhniJenKubikyTVTabul();
    void NavrhniKubikyTVTabulVynechModre();
    void NavrhniTVDleVyhl();
    void DopoctiTV();
    void DopoctiTVHa_Proc();
    void DopoctiDRTV_Proc();
    void NavrhniTO();
    void vypoctiDR_TOPoTBH();
    /// Cancels thinning, felling and afforestation, asking first when the storey has any.
    void ZeptejZrusZasahy();
    void NavrhniZasahDlePHS();
    void NavrhniZalesneni();
    void SpoctiZAL_P();
    void DopoctiZAL_DR_P();
    /// The management set from the rules and the special conditions of the code sets; a set entered by hand
    /// is replaced only when the user agrees.
    void VypoctiHospSoub();
    void VypoctiObmytiObnDobu();
    void VypoctiHOSP_ZP();
    void DoplnMZD();
    void SetZpusobVyplneniPovinnehoMZD(TZpusobVyplneniPovinnehoMZD zpusob);
    void VypoctiBonA();
    void ZeptejSeAVypoctiBonA();
    void ZeptejSeAVypoctiVsechnyBonAvEtazi();

private:
    /// The unit's code sets; null when the header belongs to no unit.
    TCiselMevra* Ciselniky();
    void DopoctiZastoupeniPo(const char* vstup);
    /// The thinning of the rule rows: with the storey's area part or not, the divisions for species of small
    /// share or not, keeping the percentage of species whose thinning was entered by hand or not.
    void NavrhniTVzRadku(bool castEtaze, bool deleni, bool vynechModre);
    /// The management-set table's entry of the storey's HS, made the table's current entry; null when none.
    TCisHs* ZaznamHospSouboru(TEtaz& etaz);

    /// A new empty afforestation row proposed the share (or, `plochou`, the area) the storey's rows still lack.
    void PridejRadekZalesneni(bool plochou);
    /// The current storey when the current stand has a stand group and the storey has species; null otherwise
    /// (the damage sums read 0 then).
    TEtaz* EtazSDrevinami();
    std::int32_t PoskozeniZaEtaz(bool (*kod)(std::int32_t));

    kernel::Ref<TLHC> m_lhc;
    kernel::Ref<TEntity> m_uznaneDreviny;
};
