#pragma once

#include "forest/model/FieldAccessors.h"
#include "forest/model/TLesniPrvek.h"
#include "kernel/PropInfo.h"
#include "kernel/Ref.h"

#include <cstdint>
#include <string>

class TEtaz;
class TPoskozeni;
class TPoskozeniMN;

/// How the stock of a tree was entered; the computations derive the other stock values from it.
enum TZpZadZas : std::uint8_t
{
    dleZast,      ///< share only; stock from the tables
    dleVsHA,      ///< stock per hectare
    dleVsCel,     ///< total stock
    DleKmenu,     ///< number of stems
    DleKrZak,     ///< basal area
    dleZastVolne, ///< share taking up the difference to 100 %; stock from the tables
    dleVyb_Les,   ///< total stock of a selection forest
    dleNevim,     ///< not known
};

inline constexpr const char* kZpZadZasIdentifiers[] = {"dleZast",  "dleVsHA",      "dleVsCel",   "DleKmenu",
                                                       "DleKrZak", "dleZastVolne", "dleVyb_Les", "dleNevim"};

constexpr kernel::EnumInfo EnumInfoOf(TZpZadZas)
{
    return kernel::EnumTable<dleNevim>("TZpZadZas", kZpZadZasIdentifiers);
}

/// How the thinning of a tree was entered.
enum TZpZadTV : std::uint8_t
{
    TVDleProc, ///< percentage (ZpZadTV "1")
    TVDleHA,   ///< volume per hectare ("2")
    TVDleCEL,  ///< total volume ("3")
};

inline constexpr const char* kZpZadTVIdentifiers[] = {"TVDleProc", "TVDleHA", "TVDleCEL"};

constexpr kernel::EnumInfo EnumInfoOf(TZpZadTV)
{
    return kernel::EnumTable<TVDleCEL>("TZpZadTV", kZpZadTVIdentifiers);
}

/**
 * A tree tree of a storey, keyed by its abbreviation DR_ZKR (three characters): its share, mean tree, site
 * class, stock, stem count, basal area, the thinning and felling proposed for it and its descriptive codes; it
 * holds its damage records.
 *
 * Volumes are kept over bark in the fields. The volume properties read and write under bark while the bark switch
 * (forest/model/BarkSwitch.h) is on; the stock computations turn it off for their own duration. Derived values
 * (site classes, table values, increments, thinning proposals) are computed on every read from the tree's fields,
 * its storey and the unit's code lists; nothing is cached.
 */
class TDrevina : public TLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TDrevina)

    /// Also true while the deleted damage records hold one.
    bool GetMaSmazany() override;
    /// The property-colour list with the tree's 24 entries.
    void VytvorVlastnosti() override;

    TPoskozeniMN* GetPoskozeniMN();
    TPoskozeniMN* GetSmazanyPoskozeniMN();
    TPoskozeni* GetPoskozeni();
    TPoskozeni* PoskozeniIndexem(int index);
    TEtaz* OwnerEtaz();
    std::string GetCeleOznaceni();

    // --- Codes and names ---
    /// The stored abbreviation trimmed; "SOJ" (a conifer) or "SOL" while the whole tree is dead standing trees.
    std::string GetDR_ZKR();
    /// Stores the abbreviation upper-cased and padded to three characters ('sm' → 'SM ') and renames the tree.
    void SetDR_ZKR(const std::string& zkratka);
    /// The stored abbreviation as it is.
    const std::string& UlozenaZkratka() const { return m_drZkr; }
    /// The numeric code NKOD of the tree list; −1 for a code missing from it; 1, with a message, when the code
    /// lists cannot be reached.
    std::int32_t GetDR_KOD();
    std::string GetDR_NAZ();
    std::string GetNazev_nemecky();
    std::string GetZkratka_nebo_Nazev_nemecky();
    /// Raises the conversion error for a listed value that is no number.
    std::int32_t GetCislo_SLHP();
    bool GetDR_ZKRvPoradku();
    bool GetJehlicnaty();
    std::string GetGEN_KLAS();
    void SetGEN_KLAS(const std::string& value) { m_genKlas = value; }
    /// The genetic class as stored (GEN_KLAS reads a derived value while the stored one is no class).
    const std::string& UlozenaGEN_KLAS() const { return m_genKlas; }
    std::string GetGEN_KLAS_nazev();
    std::int32_t GetVYB_STRInt() const;
    void SetVYB_STRInt(std::int32_t value) { m_vybStr = std::to_string(value); }
    std::string GetDR_PUVOD_nazev();
    /// Blanks removed (kept so in the field); "0/1" for a stored "01", "0" for an empty value.
    std::string GetIMISE();
    void SetIMISE(const std::string& value);
    std::string GetIMISE_nazev();
    std::string GetGEN_PUVOD_OBLAST_ZKR() const;
    std::string GetGEN_PUVOD_NAZEV();

    // --- Site class ---
    std::int32_t GetBON_A() const { return m_bonA; }
    /// 1 to 9 is a relative class converted through BON_RVyhl; any other value is stored.
    void SetBON_A(std::int32_t value);
    std::string GetBON_A_XML() const;
    void SetBON_A_XML(const std::string& text);
    /// The relative class of the conversion table for the storey's age; the stored field takes no part.
    std::int32_t GetBON_R();
    void SetBON_R(std::int32_t value) { m_bonR = value; }
    std::string GetBON_R_XML() const;
    void SetBON_R_XML(const std::string& text);
    std::int32_t GetBON_RVyhl();
    void SetBON_RVyhl(std::int32_t relativni);
    std::int32_t GetBON_AVypoctena();
    bool GetVyskaAVekVPoradku();
    /// Whether BON_A is a valid absolute class of the tree (even, within its model kind's range).
    bool BON_AvPoradku();

    // --- Volumes, read and written through the bark switch ---
    std::int32_t GetZAS_TAB_HA();
    void SetZAS_TAB_HA(std::int32_t value);
    std::int32_t GetDR_ZAS_HA();
    void SetDR_ZAS_HA(std::int32_t value);
    std::int32_t GetDR_ZAS_CEL();
    void SetDR_ZAS_CEL(std::int32_t value);
    std::int32_t GetN_ObjemHaTV();
    void SetN_ObjemHaTV(std::int32_t value);
    std::int32_t GetDR_TV();
    void SetDR_TV(std::int32_t value);
    std::int32_t GetDR_TO();
    void SetDR_TO(std::int32_t value);
    std::int32_t GetTVyb();
    void SetTVyb(std::int32_t value);
    std::int32_t GetTL8_16();
    void SetTL8_16(std::int32_t value);
    std::int32_t GetTL16_24();
    void SetTL16_24(std::int32_t value);
    std::int32_t GetTL24_36();
    void SetTL24_36(std::int32_t value);
    std::int32_t GetTL36_52();
    void SetTL36_52(std::int32_t value);
    std::int32_t GetTL52_72();
    void SetTL52_72(std::int32_t value);
    std::int32_t GetTL72_plus();
    void SetTL72_plus(std::int32_t value);

    /// round(DR_ZAS_CEL × PROC_SOUS / 100); a write sets PROC_SOUS from it (0 on a zero stock).
    std::int32_t GetOBJ_SOUS();
    void SetOBJ_SOUS(std::int32_t value);
    std::string GetPLOCHA_DREVINY_XML() const;
    void SetPLOCHA_DREVINY_XML(const std::string& text);

    // --- Ways of entry ---
    TZpZadZas GetZpZadZasT();
    void SetZpZadZasT(TZpZadZas value) { m_zpZadZas = std::to_string(static_cast<int>(value)); }
    TZpZadTV GetZpZadTVT() const;
    void SetZpZadTVT(TZpZadTV value) { m_zpZadTV = std::to_string(static_cast<int>(value) + 1); }
    /// Editor setters: an equal value changes nothing, another is written through the plain setter and marks the
    /// tree edited.
    void SetDR_ZAS_TABed(std::int32_t value);
    void SetDR_ZAS_HAed(std::int32_t value);
    void SetDR_ZAS_CELed(std::int32_t value);
    void SetPOCET_KMENUed(std::int32_t value);
    void SetVYCETNI_ZAKLADNAed(double value);
    bool GetMamodrouBarvuVZasobach();
    bool GetMamodrouBarvuVProbirkach() const { return false; }
    double GetStihlKoef() const;

    // --- Damage texts ---
    std::string GetPoskozeni_Slovne_Prelamane();
    std::string GetPoskozeni_Ciselne_Prelamane();
    std::string GetPoskozeni_Ciselne_sMezerou();

    // --- Volumes and table values (TDrevinaObjemy.cpp) ---
    /// The mean-tree volume by the tree's volume equation, in m³ rounded to hundredths.
    double GetHMOT();
    std::string GetHMOT_XML();
    double GetHMOT_vratTab1();
    std::int32_t GetVypoctenaTabulkovaZasoba();
    double GetVYCETNI_ZAKLADNATabul();
    std::int32_t GetVypoctenaDR_ZAS_HAzTabulek();
    std::int32_t GetVypoctenaDR_ZAS_CELzTabulekDleETAZ_PS();
    std::int32_t GetDR_ZAS_CELzeZASTaZAKM();
    std::int32_t GetPOCET_KMENUVypocteny();
    double GetRedukovanaPlocha();
    double GetRedukovanaPlochaDrDleZasoby();
    double GetRedukovanaPlochaDrevT0();
    std::int32_t GetZastoupenizRedukPl();
    /// The stock per hectare by the way of entry; a wrong way is reported and answers the table value.
    std::int32_t GetKontrolniDR_ZAS_HADleETAZ_PS();
    std::int32_t GetKontrolniDR_ZAS_CEL();
    std::int32_t GetBeznyPrirTab();
    std::int32_t GetBeznyPrirSkut();
    std::int32_t GetCPPTab();
    std::int32_t GetCPPSkut();
    std::int32_t GetPMPTab();
    std::int32_t GetPMPSkut();
    /// The stored increment, or BeznyPrirSkut while none is stored; 1000 and more is reported and reads 999.
    std::int32_t GetDR_CBP();
    void SetDR_CBP(std::int32_t value) { m_drCbp = value; }
    std::int32_t GetSpocteneN_ProcentoTV();
    std::int32_t GetSpocteneN_ObjemHaTV();
    std::int32_t GetSpocteneDR_TV();
    std::int32_t GetKontrolniN_ObjemHaTV();
    std::int32_t GetPrumerTloustTV();
    std::int32_t GetPrumerTloustTVzeSpoctenehoProcentaTV();
    std::int32_t GetSpocteneDR_TO();
    /// The volume group 1 to 11 of a numeric tree code.
    static int ObjemovaSkupina(std::int32_t kod);

    // --- Computations (over bark) ---
    /// Recomputes the stock values from the way the stock was entered.
    void VypoctiZasoby();
    /// Completes the thinning from the value marked as entered by hand.
    void DopoctiTV();
    /// The felling volume from the stock and the storey's share of the group's area (TEtazZasoby.cpp).
    void DopoctiTO();
    /// Stem count, basal area and table stock from the tables. A failure (a value beyond the fields' range) is
    /// reported naming the species and answers false, the values written before it kept.
    bool DopoctiTabulkoveUdaje();
    /// DR_ZAS_CEL := the sum of the diameter-class volumes.
    void Zasoba_z_TL_ST();

    // --- Plain fields ---
    QUORDA_FIELD_ACCESSORS(std::int32_t, ZAST, m_zast)
    QUORDA_FIELD_ACCESSORS(std::int32_t, TLOUSTKA, m_tloustka)
    QUORDA_FIELD_ACCESSORS(std::int32_t, VYSKA, m_vyska)
    QUORDA_FIELD_ACCESSORS(std::int32_t, POCET_KMENU, m_pocetKmenu)
    QUORDA_FIELD_ACCESSORS(double, VYCETNI_ZAKLADNA, m_vycetniZakladna)
    QUORDA_FIELD_ACCESSORS(std::string, VYB_STR, m_vybStr)
    QUORDA_FIELD_ACCESSORS(std::string, DR_PUVOD, m_drPuvod)
    QUORDA_FIELD_ACCESSORS(std::int32_t, PROC_SOUS, m_procSous)
    QUORDA_FIELD_ACCESSORS(std::string, DR_KVAL, m_drKval)
    QUORDA_FIELD_ACCESSORS(double, Vi, m_vi)
    QUORDA_FIELD_ACCESSORS(std::int32_t, METODA_ZJISTENI_PRIRUSTU, m_metodaZjisteniPrirustu)
    QUORDA_FIELD_ACCESSORS(double, PLOCHA_DREVINY, m_plochaDreviny)
    QUORDA_FIELD_ACCESSORS(std::int32_t, POC_JEHL, m_pocJehl)
    QUORDA_FIELD_ACCESSORS(std::string, ZPZADZAS, m_zpZadZas)
    QUORDA_FIELD_ACCESSORS(std::string, DR_STAV_ZPRAC, m_drStavZprac)
    QUORDA_FIELD_ACCESSORS(std::int32_t, N_ProcentoTV, m_nProcentoTV)
    QUORDA_FIELD_ACCESSORS(std::string, ZpZadTV, m_zpZadTV)
    QUORDA_FIELD_ACCESSORS(std::string, TV_STAV_ZPRAC, m_tvStavZprac)
    QUORDA_FIELD_ACCESSORS(std::string, ZpZadTO, m_zpZadTO)
    QUORDA_FIELD_ACCESSORS(std::string, TO_STAV_ZPRAC, m_toStavZprac)
    QUORDA_FIELD_ACCESSORS(std::int32_t, DR_TVYB, m_drTvyb)
    QUORDA_FIELD_ACCESSORS(std::string, ZDR_REP, m_zdrRep)
    QUORDA_FIELD_ACCESSORS(std::int32_t, HK, m_hk)
    QUORDA_FIELD_ACCESSORS(std::int32_t, Volny, m_volny)
    QUORDA_FIELD_ACCESSORS(bool, JedinaProTO_P, m_jedinaProTO)
    QUORDA_FIELD_ACCESSORS(bool, JedinaProTV_P, m_jedinaProTV)
    QUORDA_FIELD_ACCESSORS(std::int32_t, GEN_PUVOD, m_genPuvod)
    QUORDA_FIELD_ACCESSORS(std::string, GEN_PUVOD_OBLAST, m_genPuvodOblast)
    QUORDA_FIELD_ACCESSORS(std::int32_t, RS_KLON, m_rsKlon)

private:
    /// The stock over the table tree volume, not yet rounded: the stem count.
    double PocetKmenuPresne();
    /// A volume field as read: under bark while the switch is on.
    std::int32_t CtiObjem(std::int32_t field);
    /// Stores a written volume over bark.
    void ZapisObjem(std::int32_t& field, std::int32_t value);
    /// A field of the tree list for the abbreviation; `bezCiselniku` without code lists.
    std::string ZeSeznamuDrevin(const char* field, const std::string& bezCiselniku);
    std::string NazevKodu(const char* table, const std::string& code);
    bool JeModra(const char* property);
    std::string SpojPoskozeni(const char* property, const char* separator);
    void HlaseniKontroly(const char* text);
    struct Prirustky;
    Prirustky NactiPrirustky();

    std::string m_drZkr;
    std::int32_t m_zast = 0;
    std::int32_t m_tloustka = 0;
    std::int32_t m_vyska = 0;
    std::int32_t m_bonA = 0;
    std::int32_t m_zasTabHa = 0;
    std::int32_t m_drZasHa = 0;
    std::int32_t m_drZasCel = 0;
    std::int32_t m_pocetKmenu = 0;
    double m_vycetniZakladna = 0;
    std::string m_genKlas;
    std::string m_vybStr;
    std::string m_drPuvod;
    std::string m_imise;
    std::int32_t m_procSous = 0;
    std::string m_drKval;
    std::int32_t m_bonR = 0;
    double m_vi = 0;
    std::int32_t m_metodaZjisteniPrirustu = 0;
    std::int32_t m_drCbp = 0;
    double m_plochaDreviny = 0;
    std::int32_t m_pocJehl = 0;
    std::string m_zpZadZas;
    std::string m_drStavZprac;
    std::int32_t m_drTv = 0;
    std::int32_t m_nProcentoTV = 0;
    std::int32_t m_nObjemHaTV = 0;
    std::string m_zpZadTV;
    std::string m_tvStavZprac;
    std::int32_t m_drTo = 0;
    std::string m_zpZadTO;
    std::string m_toStavZprac;
    std::int32_t m_drTvyb = 0;
    std::string m_zdrRep;
    std::int32_t m_tVyb = 0;
    std::int32_t m_tl8_16 = 0;
    std::int32_t m_tl16_24 = 0;
    std::int32_t m_tl24_36 = 0;
    std::int32_t m_tl36_52 = 0;
    std::int32_t m_tl52_72 = 0;
    std::int32_t m_tl72_plus = 0;
    std::int32_t m_genPuvod = 0;
    std::string m_genPuvodOblast;
    std::int32_t m_rsKlon = 0;
    std::int32_t m_hk = 0;
    std::int32_t m_volny = 0;
    bool m_jedinaProTO = false;
    bool m_jedinaProTV = false;
    kernel::Ref<TPoskozeniMN> m_poskozeni;
    kernel::Ref<TPoskozeniMN> m_smazanaPoskozeni;
};
