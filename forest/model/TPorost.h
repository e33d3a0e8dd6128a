#pragma once

#include "forest/codelists/StandTableLookup.h"
#include "forest/model/TLesniPrvek.h"
#include "kernel/Ref.h"
#include "kernel/TStringListElement.h"

#include <cstdint>
#include <optional>
#include <string>

class TBezlesiMN;
class TDilec;
class TEtaz;
class TEtazMN;
class TJinyPozemekMN;
class TNasobny_LongIntMN;
class TNasobny_VlastnikMN;
class TOstatniMN;
class TPorost;
class TPorostniSkupina;
class TParkRSH;
class TPorostniSkupinaMN;
class TBezlesi;
class TJinyPozemek;
class TOstatni;

/**
 * The stand, keyed by POR within its sub-compartment; it holds its stand groups and its other area elements and
 * carries what the plan records once per stand: owner, forest manager, region, categories, special statuses,
 * organisation levels and a block of free text lines.
 */
class TPorost : public TLesniSlozenyPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TPorost)

    void VytvorVlastnosti() override;

    const std::string& GetPOR() const { return m_por; }
    /// Stores the designation and renames the stand ("POR " and it outside a set); a blank one is ignored.
    void SetPOR(const std::string& por);

    TPorostniSkupinaMN* GetPorostniSkupinaMN();
    TBezlesiMN* GetBezlesiMN();
    TJinyPozemekMN* GetJinyPozemekMN();
    TOstatniMN* GetOstatniMN();
    TPorostniSkupina* GetPorostniSkupina();
    /// The current element of the non-forest land, other land and other areas; nil when none is current.
    TBezlesi* GetBezlesi();
    TJinyPozemek* GetJinyPozemek();
    TOstatni* GetOstatni();
    TPorostniSkupina* SkupinaIndexem(int index);
    TBezlesi* BezlesiIndexem(int index);
    TJinyPozemek* JinyPozemekIndexem(int index);
    TOstatni* OstatniIndexem(int index);
    TDilec* OwnerDilec();

    /// The site type SLT covering the largest area of the stand's groups (the first on a tie); empty for none.
    std::string PrevazujiciSLT();
    /// The vegetation zone (first digit of SLT) covering the largest area; 0 when no group has one.
    std::int32_t PrevazujiciLVS();

    /// "Porost: " with the sub-compartment's full designation and POR.
    std::string GetCeleOznaceni();
    /// The sub-compartment's short designation and POR ('12a1').
    std::string GetCeleOznaceniKratce();

    // --- Published values ---
    /// Upper-cased without blanks.
    std::string GetPAS_OHR() const;
    void SetPAS_OHR(const std::string& text) { m_pasOhr = text; }
    /// "D" (no zone) when the zone is empty or "-".
    std::string GetPAS_OHR_XML() const;
    const std::string& GetLES_OBL() const { return m_lesObl; }
    void SetLES_OBL(const std::string& text);
    const std::string& GetLES_PODOBL() const { return m_lesPodobl; }
    void SetLES_PODOBL(const std::string& text);
    /// The sub-region as it was last given, before the code was made of it (what a set stored keeps).
    const std::string& ZadanaLES_PODOBL() const { return m_lesPodoblZadana; }
    std::string GetLES_OBL_XML() const;
    std::string GetLES_PODOBL_XML() const;
    std::int32_t GetKAT_SPEC() const { return m_katSpec; }
    void SetKAT_SPEC(std::int32_t code) { m_katSpec = code; }

    std::string GetZVL_STATUT() { return ZvlStatut(0); }
    void SetZVL_STATUT(const std::string& text);
    std::string GetZVL_STATUT_XML();
    void SetZVL_STATUT_XML(const std::string& text);
    std::string GetZVL_STATUTLom();
    std::string GetZVL_STATUT2() { return ZvlStatut(1); }
    void SetZVL_STATUT2(const std::string& text);
    std::string GetZVL_STATUT3() { return ZvlStatut(2); }
    void SetZVL_STATUT3(const std::string& text);
    void SetZVL_ST_Pridej(const std::string& text);
    std::string GetZVL_STATUT_nazev();
    std::string GetHlavniZVL_STATUT() { return ZvlStatut(0); }

    const std::string& GetMAJ_KOD() const { return m_majKod; }
    void SetMAJ_KOD(const std::string& text) { m_majKod = text; }
    std::int32_t GetMAJ_DRUH() const { return m_majDruh; }
    void SetMAJ_DRUH(std::int32_t code) { m_majDruh = code; }
    /// The owner kind in the forest-plan XML: none (0, a unit whose source holds no kind) is no attribute value,
    /// and no value read leaves none.
    std::string GetMAJ_DRUH_xml() const { return m_majDruh == 0 ? std::string() : std::to_string(m_majDruh); }
    void SetMAJ_DRUH_xml(const std::string& code);
    /// The owner's name from the enterprise's look-up, the owner code set or tb_Majetky, in that order.
    std::string GetMAJ_NAZ();
    /// Registers the owner (MAJ_KOD and MAJ_DRUH written before) with this name in the unit's owner code set.
    void SetMAJ_NAZ_xml(const std::string& name);
    std::string GetMAJ_DR_NAZ();
    const std::string& GetSDR_POR() const { return m_sdrPor; }
    void SetSDR_POR(const std::string& text) { m_sdrPor = text; }
    const std::string& GetDRUH_POZ() const { return m_druhPoz; }
    void SetDRUH_POZ(const std::string& text) { m_druhPoz = text; }
    const std::string& GetOLH_98() const { return m_olh; }
    void SetOLH_98(const std::string& text) { m_olh = text; }
    std::string GetOLH_LIC() { return PoleOLH("OLH_LIC"); }
    std::string GetOLH_PRAV_TIT() { return PoleOLH("OLH_PRAV_TIT"); }
    std::string GetOLH_ID() { return PoleOLH("OLH_ID"); }
    /// Stores the forest manager and registers it in the unit's forest-manager code set.
    void SetOLH_XML(const std::string& code);
    std::string GetOLH_nazev();
    std::string GetOlH_DleTb_Majetky();

    /// The free text lines, created on first access.
    TStringListElement* GetPOR_TEXT();
    std::string GetPOR_TEXT_1Radek();
    /// The lines trimmed and joined. Lines an old plan's reader added are its description slots: "@$&" (a line
    /// break) before lines 3, 4 and 6, which begin the printed paragraphs, a blank before the others that are not
    /// empty. Lines set from a joined text are its paragraphs, each after the first preceded by "@$&", so that the
    /// text reads back as set.
    std::string GetPOR_TEXT_Vse();
    /// Replaces the lines by the parts of the text between "@$&", its paragraphs.
    void SetPOR_TEXT_Vse(const std::string& text);
    std::string GetPOR_TEXT_Vse_BezZavin();

    const std::string& GetHIST_ROZD() const { return m_histRozd; }
    void SetHIST_ROZD(const std::string& text) { m_histRozd = text; }
    std::int32_t GetHIST_LHC() const { return m_histLhc; }
    void SetHIST_LHC(std::int32_t code) { m_histLhc = code; }
    const std::string& GetHIST_LHPOD() const { return m_histLhpod; }
    void SetHIST_LHPOD(const std::string& text) { m_histLhpod = text; }
    const std::string& GetKATEG_ST() const { return m_kategSt; }
    void SetKATEG_ST(const std::string& text) { m_kategSt = text; }
    /// The first category; "31c" for a main 31a or 31b when the edition VerzeProPark3 is on and 31c is present.
    std::string GetHlavniKATEGORIE();
    /// The main category as a number (32A gives 321, 10 gives 100); empty for other lengths.
    std::string GetCisHlKATEG();
    std::int32_t GetDRUH_UZIV_ST() const { return m_druhUzivSt; }
    void SetDRUH_UZIV_ST(std::int32_t code) { m_druhUzivSt = code; }
    const std::string& GetTER_SK_POR_ST() const { return m_terSkPorSt; }
    void SetTER_SK_POR_ST(const std::string& text) { m_terSkPorSt = text; }

    std::string GetORG_UROVEN1() { return OrgUroven(1); }
    void SetORG_UROVEN1(const std::string& text) { NastavOrgUroven(1, text); }
    std::string GetORG_UROVEN2() { return OrgUroven(2); }
    void SetORG_UROVEN2(const std::string& text) { NastavOrgUroven(2, text); }
    std::string GetORG_UROVEN3() { return OrgUroven(3); }
    void SetORG_UROVEN3(const std::string& text) { NastavOrgUroven(3, text); }
    std::string GetORG_UROVEN1_nazev() { return NazevOrgUrovne(1); }
    std::string GetORG_UROVEN2_nazev() { return NazevOrgUrovne(2); }
    std::string GetORG_UROVEN3_nazev() { return NazevOrgUrovne(3); }
    std::string GetORG_UROVEN();
    void SetORG_UROVEN(const std::string& text);

    std::int32_t GetPocetKatastruZeSkupin();
    std::int32_t GetPocetSkupinBezlaJPaOst();
    std::int32_t GetNejvyssiPocetzBzlJPOst();
    /// The official areas of the stand's groups, summed unrounded.
    double GetPOR_V();
    /// The areas of the stand's groups, the running sum rounded to hundredths before each addition.
    double GetPOR_P();

    /// MAJ_DRUH and MAJ_KOD padded with "0" to five characters.
    std::string GetVLASTNIK() const;
    /// Six characters: the owner kind and the owner code; any other length is refused with a message.
    void SetVLASTNIK(const std::string& text);
    const std::string& GetZONACE() const { return m_zonace; }
    void SetZONACE(const std::string& text) { m_zonace = text; }
    std::int32_t GetCISLO_ZONY() const { return m_cisloZony; }
    void SetCISLO_ZONY(std::int32_t number) { m_cisloZony = number; }
    const std::string& GetVyb_Les() const { return m_vybLes; }
    void SetVyb_Les(const std::string& text) { m_vybLes = text; }
    std::int32_t GetBezPrir() const { return m_bezPrir; }
    void SetBezPrir(std::int32_t value) { m_bezPrir = value; }

    // --- Per-stand side tables (StandTables.cpp) ---
    /// The stand's place in the per-stand tables (no element designation).
    forest::KlicPrvku KlicVTabulkach();
    /// Fills the nature-protection codes of every stand group, non-forest land, other land and other area of the
    /// stand, in that order, asking before a shown value changes.
    void DoplnOchrPrirDleKategPor();
    /// The "KTG" values of the stand's rows in "PorKtg.DB" (else of its sub-compartment, compartment, unit) joined
    /// with "/"; "10" when there are none. Nothing without the table.
    std::optional<std::string> KategorieZTabulky();
    /// The "ZVL_KOD" values from "PorZvl.DB" the same way; empty when there are none. Nothing without the table.
    std::optional<std::string> ZvlStZTabulky();
    /// Replaces the categories by KategorieZTabulky when the two texts differ.
    void DoplnKategorieZTabulky();
    /// Replaces the status codes by ZvlStZTabulky when the two texts differ.
    void DoplnZvlStZTabulky();
    /// Appends the "TEXT" of each row found in "PorKtg.DB" ("PorZvl.DB") to the note, unless already there.
    void DoplnPoznamkuZKategorii();
    void DoplnPoznamkuZeZvlSt();
    /// The categories, status codes and notes of the stand from "KATEGPOR.DB"; empty without code lists.
    std::string GetKategorieVcetnePrekryvu_zTabulkyPorostu();
    std::string GetZvlStVcetnePrekryvu_zTabulkyPorostu();
    std::string GetTexty_Z_KategPor();
    /// Merges Texty_Z_KategPor into the note taken as a ";"-separated list.
    void DoplnTextyKategorii();
    /// Appends a note that the stand's note does not hold yet, after one blank.
    void SetPRIDPOZN(const std::string& text);

private:
    std::string ZvlStatut(int index);
    std::string OrgUroven(int level);
    void NastavOrgUroven(int level, const std::string& text);
    /// The code of an organisation level's text: a whole number; raises platform::Exception for any other text.
    std::int32_t KodOrgUrovne(const std::string& text);
    std::string NazevOrgUrovne(int level);
    std::string PoleOLH(const char* field);
    double SoucetSkupin(bool rounded);

    std::string m_por;
    std::string m_pasOhr;
    std::string m_lesObl;
    std::string m_lesPodobl;
    std::string m_lesPodoblZadana;
    std::int32_t m_katSpec = 0;
    std::string m_majKod;
    std::int32_t m_majDruh = 0;
    std::string m_sdrPor;
    std::string m_druhPoz;
    std::string m_olh;
    kernel::ElementPtr<TStringListElement> m_texty;
    /// The lines were set from a joined text: each is a paragraph, not a description slot.
    bool m_textyJsouOdstavce = false;
    std::string m_histRozd;
    std::int32_t m_histLhc = 0;
    std::string m_histLhpod;
    std::string m_kategSt;
    std::int32_t m_druhUzivSt = 0;
    std::string m_terSkPorSt;
    std::string m_zonace;
    std::int32_t m_cisloZony = 0;
    std::string m_vybLes;
    std::int32_t m_bezPrir = 0;
    kernel::Ref<TPorostniSkupinaMN> m_skupiny;
    kernel::Ref<TBezlesiMN> m_bezlesi;
    kernel::Ref<TJinyPozemekMN> m_jinePozemky;
    kernel::Ref<TOstatniMN> m_ostatni;
};

/**
 * An area element of a stand: its areas in their several readings, the land attributes of the cadastre and the
 * state administration, the site codes and the nature-protection codes, with the names, summaries and checks
 * derived from them. Only its subclasses are created.
 */
class TLesniPlosnyPrvek : public TLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TLesniPlosnyPrvek)

    TNasobny_VlastnikMN* GetNasobny_VlastnikMN();
    TNasobny_LongIntMN* GetEVL_KODmn();
    TNasobny_LongIntMN* GetNPP_KODmn();
    TNasobny_LongIntMN* GetNPR_KODmn();
    /// The stand the element belongs to; nil when there is none.
    TPorost* OwnerPorost();

    /// The stand's short designation, or an empty text without a stand.
    std::string KratceOznaceniPorostu();

    // --- Areas ---
    bool GetPouzivatPlochuJakoVymeru() const { return m_plochaJakoVymera; }
    void SetPouzivatPlochuJakoVymeru(bool on) { m_plochaJakoVymera = on; }
    double GetPlochaDleP0110() const { return m_plochaDleP0110; }
    void SetPlochaDleP0110(double area) { m_plochaDleP0110 = area; }
    double GetVymeraDleP0110() const { return m_vymeraDleP0110; }
    void SetVymeraDleP0110(double area) { m_vymeraDleP0110 = area; }
    double GetPlocha0() const { return m_plocha0; }
    void SetPlocha0(double area) { m_plocha0 = area; }
    double GetStaraPlocha() const { return m_staraPlocha; }
    void SetStaraPlocha(double area) { m_staraPlocha = area; }
    double GetVymera() const { return m_vymera; }
    void SetVymera(double area) { m_vymera = area; }
    /// The official area when PouzivatPlochuJakoVymeru is set, else the stored area; rounded to hundredths with
    /// halves away from zero.
    double GetPlocha() const;
    /// Stores the area unrounded.
    void SetPlocha(double area) { m_plocha = area; }
    /// The stored area as written.
    double GetUlozenaPlocha() const { return m_plocha; }
    /// The area the exchange form writes: the official area under PouzivatPlochuJakoVymeru, else the stored one.
    double GetPlochaProVymenu() const { return m_plochaJakoVymera ? m_vymera : m_plocha; }

    /// KVAL_P := the value, then the area taken from it (PlochaDleKvality).
    void NastavKvalituPlochy(std::int32_t kvalita);
    /// StaraPlocha := Plocha; the stored area := Vymera for the qualities 0 and 1, Plocha0 for any other,
    /// rounded to hundredths with halves away from zero.
    void PlochaDleKvality();

    // --- Land attributes ---
    std::int32_t GetKVAL_P() const { return m_kvalP; }
    void SetKVAL_P(std::int32_t code) { m_kvalP = code; }
    std::int32_t GetPOT_VLAST() const { return m_potVlast; }
    void SetPOT_VLAST(std::int32_t code) { m_potVlast = code; }
    const std::string& GetSKUPPARC() const { return m_skupParc; }
    void SetSKUPPARC(const std::string& text) { m_skupParc = text; }
    /// The office code without the 200000 mark of an ORP code.
    std::int32_t GetLES_URAD() const;
    /// Stores the code according to the unit-wide switch Katastr6mist9Mist (see the class's notes).
    void SetLES_URAD(std::int32_t code);
    std::int32_t GetLLES_URAD() const { return m_lesUrad; }
    void SetLLES_URAD(std::int32_t code) { m_lesUrad = code; }
    void SetLES_URAD_Z_KU_KOD(std::int32_t territory) { m_lesUrad = territory / 100000; }
    /// LES_URAD := the ORP of the territory in tb_Katastry; 0 without code lists or when the territory is not
    /// listed.
    void SetNactiORPzKU(std::int32_t territory);
    /// LES_URAD := the office the code lists derive for the territory; nothing without code lists.
    void SetNactiORPzKU6(std::int32_t territory);
    std::int32_t GetKU_KOD() const { return m_kuKod; }
    void SetKU_KOD(std::int32_t code) { m_kuKod = code; }
    /// KU_KOD in decimal, empty for 0.
    std::string GetKU_KOD_xml() const;
    /// Registers the territory in the unit's cadastre code set, then stores its number.
    void SetKU_KOD_xml(const std::string& text);
    std::int32_t GetORP() const { return GetLES_URAD(); }
    /// Stores the code with the 200000 mark (a code carrying it already stays as given).
    void SetORP(std::int32_t code) { m_lesUrad = code < 200000 ? code + 200000 : code; }
    std::string GetKRAJ();
    std::string GetNazevKatastru();
    std::string GetLES_URAD_Nazev();
    std::string GetLES_URAD_NazevBezCisla();
    const std::string& GetZona1() const { return m_zona1; }
    void SetZona1(const std::string& text) { m_zona1 = text; }
    std::string GetCISLO_TEL_XML();
    void SetCISLO_TEL_XML(const std::string& text);
    std::string GetCISLO_TEL_Lom();
    void SetCISLO_TEL_Lom(const std::string& text);
    void SetPridejCislo_TEL(const std::string& text);

    // --- Site codes ---
    const std::string& GetLT() const { return m_lt; }
    /// Upper-cased, then stored.
    void SetLT(const std::string& text);
    /// Stored as given.
    void SetLT_BezZmeny(const std::string& text) { m_lt = text; }
    /// The stored site type, or the first two characters of LT when it is blank.
    std::string GetSLT() const;
    void SetSLT(const std::string& text) { m_slt = text; }
    /// The element's site type, else the prevailing one of its stand, else of its compartment.
    std::string GetSLTsNahradou();
    const std::string& GetPLT() const { return m_plt; }
    void SetPLT(const std::string& text) { m_plt = text; }
    std::string GetPLT_XML() const;
    std::int32_t GetLVS() const { return m_lvs; }
    void SetLVS(std::int32_t zone) { m_lvs = zone; }
    /// LVS, else the prevailing zone of the stand, else of the compartment.
    std::int32_t GetLVS_XML();

    // --- Nature protection ---
    std::string GetEVL_KOD();
    void SetEVL_KOD(const std::string& text);
    std::string GetEVL_KOD_XML();
    void SetEVL_KOD_XML(const std::string& text);
    std::string GetEVL_KODLom();
    void SetEVL_KODLom(const std::string& text);
    std::string GetNPP_KOD();
    void SetNPP_KOD(const std::string& text);
    std::string GetNPP_KOD_XML();
    void SetNPP_KOD_XML(const std::string& text);
    std::string GetNPP_KODLom();
    void SetNPP_KODLom(const std::string& text);
    std::string GetNPR_KOD();
    void SetNPR_KOD(const std::string& text);
    std::string GetNPR_KOD_XML();
    void SetNPR_KOD_XML(const std::string& text);
    std::string GetNPR_KODLom();
    void SetNPR_KODLom(const std::string& text);
    std::int32_t GetPO_KOD() const { return m_poKod; }
    void SetPO_KOD(std::int32_t code) { m_poKod = code; }
    std::int32_t GetCHKO_KOD() const { return m_chkoKod; }
    void SetCHKO_KOD(std::int32_t code) { m_chkoKod = code; }
    std::int32_t GetCHKO_Z_KOD() const { return m_chkoZKod; }
    void SetCHKO_Z_KOD(std::int32_t code) { m_chkoZKod = code; }
    std::int32_t GetNP_KOD() const { return m_npKod; }
    void SetNP_KOD(std::int32_t code) { m_npKod = code; }
    std::int32_t GetNP_Z_KOD() const { return m_npZKod; }
    void SetNP_Z_KOD(std::int32_t code) { m_npZKod = code; }
    std::int32_t GetPP_KOD() const { return m_ppKod; }
    void SetPP_KOD(std::int32_t code) { m_ppKod = code; }
    std::int32_t GetPR_KOD() const { return m_prKod; }
    void SetPR_KOD(std::int32_t code) { m_prKod = code; }
    std::int32_t GetSCHU_KOD() const { return m_schuKod; }
    void SetSCHU_KOD(std::int32_t code) { m_schuKod = code; }
    std::string GetSCHU_KOD_XML() const { return std::to_string(m_schuKod); }
    void SetSCHU_KOD_XML(const std::string& text);
    const std::string& GetMNG_REZIM() const { return m_mngRezim; }
    void SetMNG_REZIM(const std::string& text) { m_mngRezim = text; }

    /// Every protection code present as "key:value; ", in a fixed order.
    std::string GetOCHR_PRIR();
    /// Sets every protection code from such a text, items in any order; a missing item clears its code.
    void SetOCHR_PRIR(const std::string& text);
    std::string GetOCHR_PRIR_zkratky();
    /// One line per protection, each ended by "@$&".
    std::string GetOCHR_PRIR_Nazvy();
    std::int32_t GetOCHR_PRIR_pocet_RadkuProTisk();
    std::string GetSCHU_Nazev();
    std::string GetEVL_NazevMN_HEL() { return NazvyKodu(GetEVL_KODmn(), "tb_EVL"); }
    std::string GetNPP_NazevMN_HEL() { return NazvyKodu(GetNPP_KODmn(), "tb_NPP"); }
    std::string GetNPR_NazevMN_HEL() { return NazvyKodu(GetNPR_KODmn(), "tb_NPR"); }
    /// The codes whose names the code lists do not know, each as "  PO=99 ,kod není v poradku.".
    std::string GetChybaVOchrPrir();

    /// The name of the code at that 0-based index of the set; the caller keeps the index below the count.
    std::string NazevEVL(int index) { return NazevKoduMnoziny(GetEVL_KODmn(), index, "tb_EVL"); }
    std::string NazevNPP(int index) { return NazevKoduMnoziny(GetNPP_KODmn(), index, "tb_NPP"); }
    std::string NazevNPR(int index) { return NazevKoduMnoziny(GetNPR_KODmn(), index, "tb_NPR"); }
    /// Clears every protection code except the management regime.
    void VymazOchrPrir();
    /// Appends the protection codes to the property-colour list (subclasses call it last in VytvorVlastnosti).
    void DoplnVlastnostiOchrany();

    // --- Per-stand side tables (StandTables.cpp) ---
    /// The element's place in the per-stand tables; nil outside a stand.
    std::optional<forest::KlicPrvku> KlicVTabulkach();
    /// Fills the nature-protection codes from the separate per-stand tables, or from "KATEGPOR.DB" when the unit's
    /// switch says so; `ask` asks before a shown summary changes.
    void DoplnOchrPrir(bool ask);
    /// Appends the nature-protection texts of the same tables to the notes.
    void DoplnPoznamkuOchrPrir();
    /// The natural forest type of the element's forest type in its stand's region; "není čísel" without code
    /// lists.
    std::string SpoctiPLT();

    // --- Owner of the stand (for the subclasses' published forms) ---
    /// The owning stand's values; empty and 0 outside a stand.
    std::string GetMAJ_KODPorostu();
    std::int32_t GetMAJ_DRUHPorostu();
    std::string GetMAJ_NAZPorostu();

protected:
    /// The name of a code in a code-list table of the unit; empty outside a unit's code lists.
    std::string NazevKodu(const char* table, std::int32_t code);

private:
    std::string NazevKoduMnoziny(TNasobny_LongIntMN* set, int index, const char* table);
    std::string NazvyKodu(TNasobny_LongIntMN* set, const char* table);

    double m_staraPlocha = 0;
    double m_plocha0 = 0;
    double m_vymera = 0;
    double m_plocha = 0;
    double m_plochaDleP0110 = 0;
    double m_vymeraDleP0110 = 0;
    std::int32_t m_kvalP = 0;
    std::int32_t m_potVlast = 0;
    std::string m_skupParc;
    std::int32_t m_lesUrad = 0;
    std::int32_t m_kuKod = 0;
    bool m_plochaJakoVymera = false;
    std::string m_zona1;
    kernel::Ref<TNasobny_VlastnikMN> m_vlastnici;
    std::string m_plt;
    std::string m_lt;
    std::string m_slt;
    kernel::Ref<TNasobny_LongIntMN> m_evl;
    kernel::Ref<TNasobny_LongIntMN> m_npp;
    kernel::Ref<TNasobny_LongIntMN> m_npr;
    std::int32_t m_poKod = 0;
    std::int32_t m_chkoKod = 0;
    std::int32_t m_chkoZKod = 0;
    std::int32_t m_npKod = 0;
    std::int32_t m_npZKod = 0;
    std::int32_t m_ppKod = 0;
    std::int32_t m_prKod = 0;
    std::int32_t m_schuKod = 0;
    std::int32_t m_lvs = 0;
    std::string m_mngRezim;
};

/**
 * The stand group: the forest area that carries storeys, keyed by PSK (one or more storey designations). A new
 * group holds 1 ha until its source writes its area.
 */
class TPorostniSkupina : public TLesniPlosnyPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TPorostniSkupina)

    void Create() override;
    void VytvorVlastnosti() override;

    const std::string& GetPSK() const { return m_psk; }
    /**
     * Stores the designation normalised as a path (' 1A /2' → ' 1a/ 2 ') and renames the group. A designation
     * that another group of the same set has is refused: nothing changes and the user is warned.
     */
    void SetPSK(const std::string& psk);
    std::string GetPSK_XML() const;

    TEtazMN* GetEtazMN();
    TEtaz* EtazIndexem(int index);

    std::string GetCeleOznaceni();
    /// The stand's short designation and PSK without blanks.
    std::string GetCeleOznaceniKratce();

    // --- Published values ---
    /// The distinct storey designations, the largest first, joined with "/".
    std::string GetPSKzEtazi3();
    /// Every storey designation without one trailing blank, the last storey first, joined with "/".
    std::string GetPSKzEtaziProKont1();
    const std::string& GetPSK_Nactene() const { return m_pskNactene; }
    void SetPSK_Nactene(const std::string& text) { m_pskNactene = text; }
    std::string GetSTAN_RADA() const;
    std::int32_t GetPRIB_VZD() const { return m_pribVzd; }
    void SetPRIB_VZD(std::int32_t value) { m_pribVzd = value; }
    std::int32_t GetCIL_HS() const { return m_cilHs; }
    void SetCIL_HS(std::int32_t value) { m_cilHs = value; }
    const std::string& GetHOSP_TVAR() const { return m_hospTvar; }
    void SetHOSP_TVAR(const std::string& text) { m_hospTvar = text; }
    const std::string& GetTER_TYP() const { return m_terTyp; }
    void SetTER_TYP(const std::string& text) { m_terTyp = text; }
    const std::string& GetTerenni_skupina() const { return m_terenniSkupina; }
    void SetTerenni_skupina(const std::string& text) { m_terenniSkupina = text; }
    std::int32_t GetUzivatel() const { return m_uzivatel; }
    void SetUzivatel(std::int32_t value) { m_uzivatel = value; }
    std::int32_t GetHOSP_ZP() const { return m_hospZp; }
    void SetHOSP_ZP(std::int32_t value) { m_hospZp = value; }
    /// Stores an area above 0.001; a smaller one is ignored with a protocol line naming the group.
    void SetPSK_P(double area);
    /// As PSK_P, keeping the area before the write in StaraPlocha for the storeys' recomputation.
    void SetPSK_P_RUR(double area);
    const std::string& GetDAN() const { return m_dan; }
    void SetDAN(const std::string& text);
    std::string GetDAN_Nazev();
    const std::string& GetPSK_TEXT() const { return m_pskText; }
    void SetPSK_TEXT(const std::string& text) { m_pskText = text; }
    /// For each storey its number of species plus one, at least two.
    std::int32_t GetPocetRadkuProPlanPece();
    std::int32_t GetCelZakmZEtazi();
    /// The area quality with the area taken from it; the storeys follow in their recomputation.
    void SetPSK_KVAL_Vypocet(std::int32_t kvalita) { NastavKvalituSkupiny(kvalita, true); }
    void SetPSK_KVAL_BezVypoctu(std::int32_t kvalita) { NastavKvalituSkupiny(kvalita, false); }
    double GetPSK_PzEtaz_PP() { return SoucetEtazi("ETAZ_PP"); }
    std::int32_t GetSRAFA() const { return m_srafa; }
    void SetSRAFA(std::int32_t value) { m_srafa = value; }
    double GetSkup_TO_P() { return SoucetEtazi("TO_P"); }
    double GetSkup_TV_P() { return SoucetEtazi("TV_P"); }
    double GetSkup_PRO_P() { return SoucetEtazi("PRO_P"); }
    double GetSkup_TV_PRO_P() { return SoucetEtazi("TV_P") + SoucetEtazi("PRO_P"); }
    std::int32_t GetZPUSOB_P0135() const { return m_zpusobP0135; }
    void SetZPUSOB_P0135(std::int32_t code) { m_zpusobP0135 = code; }
    /// The intervention slot chosen by ZPUSOB_P0135; 0 (and nothing stored) for an unknown code.
    double GetPl_Zasahu_P0135();
    void SetPl_Zasahu_P0135(double area);
    double GetProc_P0135() const { return m_procP0135; }
    void SetProc_P0135(double value) { m_procP0135 = value; }
    double GetProcTO_P0135() const { return m_procToP0135; }
    void SetProcTO_P0135(double value) { m_procToP0135 = value; }
    double GetTO_P_P0135() const { return m_zasahy[0]; }
    void SetTO_P_P0135(double value) { m_zasahy[0] = value; }
    bool GetJePritomenNMD_DTO() const;
    std::string GetNMD_Text() const;
    std::string GetDTO_Text() const;
    std::string GetPoznamka_Text() const;
    const std::string& GetStareOzn() const { return m_stareOzn; }
    void SetStareOzn(const std::string& text) { m_stareOzn = text; }
    const std::string& GetFace() const { return m_face; }
    void SetFace(const std::string& text) { m_face = text; }
    const std::string& GetBotanLok() const { return m_botanLok; }
    void SetBotanLok(const std::string& text) { m_botanLok = text; }
    const std::string& GetZoolLok() const { return m_zoolLok; }
    void SetZoolLok(const std::string& text) { m_zoolLok = text; }
    const std::string& GetStupPrir() const { return m_stupPrir; }
    void SetStupPrir(const std::string& text) { m_stupPrir = text; }
    const std::string& GetTypManag() const { return m_typManag; }
    void SetTypManag(const std::string& text) { m_typManag = text; }
    const std::string& GetTxtNepis() const { return m_txtNepis; }
    void SetTxtNepis(const std::string& text) { m_txtNepis = text; }
    const std::string& GetKodPrirStan() const { return m_kodPrirStan; }
    void SetKodPrirStan(const std::string& text) { m_kodPrirStan = text; }
    const std::string& GetBiotop() const { return m_biotop; }
    void SetBiotop(const std::string& text) { m_biotop = text; }
    const std::string& GetRSO() const { return m_rso; }
    void SetRSO(const std::string& text) { m_rso = text; }
    const std::string& GetRevize() const { return m_revize; }
    void SetRevize(const std::string& text) { m_revize = text; }
    const std::string& GetPrioritni() const { return m_prioritni; }
    void SetPrioritni(const std::string& text) { m_prioritni = text; }
    std::int32_t GetRok_Sum() const { return m_rokSum; }
    void SetRok_Sum(std::int32_t year) { m_rokSum = year; }
    const std::string& GetStupPriroz() const { return m_stupPriroz; }
    void SetStupPriroz(const std::string& text) { m_stupPriroz = text; }
    const std::string& GetKodLokDruh() const { return m_kodLokDruh; }
    void SetKodLokDruh(const std::string& text) { m_kodLokDruh = text; }
    std::int32_t GetPocetCasti() const { return m_pocetCasti; }
    void SetPocetCasti(std::int32_t count) { m_pocetCasti = count; }
    std::string GetPocetCastiSlovne() const;
    /// Accepted and ignored: the words follow PocetCasti.
    void SetPocetCastiSlovne(const std::string&) {}
    double GetSkup_PomRek_DomVyst() const { return 0; }
    /// Appends a note that PSK_TEXT does not hold yet to the printed note, keeping the NMD and DTO parts; a note
    /// that would grow to 1024 characters is refused with a message.
    void SetPRIDPOZN(const std::string& text);

    // --- Area recomputation (TPorostniSkupinaPlochy.cpp) ---
    /// Each storey's flags: a value entered by hand (blue) keeps its area; every other one follows the group.
    void UrciCoMenit();
    /// The storeys rescaled to the new area, their stocks and felling recomputed, then the partial areas.
    void PrepoctiSeZasobami();
    /// The storeys rescaled to the new area, then the partial areas.
    void PrepoctiBezZasob();
    /**
     * Rescales the storeys' areas, shares and intervention areas from StaraPlocha to Plocha, keeping the values
     * entered by hand. A group whose old area is missing is not rescaled (and reported while the user wants it).
     */
    void PrepoctiEtazeNaPlochu();
    /// Splits the group's area into the storeys' partial areas (ETAZ_PP) by stocking; marks everything edited.
    void VypoctiParcialniPlochy();
    /// Marks the group and everything below it edited.
    void OznacEditovanou();
    /// After storeys of several groups were moved here: the group's area from their partial areas, each storey
    /// spread over the whole group.
    void SectiPlochyEtazi();
    /// The intervention areas of the felling map written into the storeys.
    void SetSkup_TO_P(double area);
    void SetSkup_TV_P(double area);
    void SetSkup_PRO_P(double area);
    /// Cannot be placed into storeys: only reported.
    void SetSkup_TV_PRO_P(double area);
    void SetSkup_PomRek_DomVyst(double area);

    // --- Sign by the national-park directives (TPorostniSkupinaPark.cpp) ---
    /// Writes the group's sign into the unprinted note as "ZnakPSKDlePark=" + sign + ";", replacing an older one.
    void ZapisZnakPSKDoPoznamky();
    /// The sign against the unit's directive row for CIL_HS, LT and TypManag; "0", with a message, without a row.
    std::string ZnakPSKDleSmernice();
    /**
     * The sign against a directive row: "4" when the first tree of some code has the genetic class "D"; else
     * "1" when every main tree reached three quarters of its share and some tree is allowed, "2" when every
     * main tree reached half of it, "3" otherwise. A group whose tree add up to no area enters no share.
     */
    std::string ZnakPSKDleRadkuSmernice(TParkRSH& radek);

private:
    /// The area from the quality; then the storeys follow, with their stocks or without.
    void NastavKvalituSkupiny(std::int32_t kvalita, bool seZasobami);
    /// Whether the area is to be stored; a refused one leaves a protocol line.
    bool PlochaPrijata(double area);
    double SoucetEtazi(const char* property);

    std::string m_psk;
    std::int32_t m_pribVzd = 0;
    std::int32_t m_cilHs = 0;
    std::string m_hospTvar;
    std::string m_terTyp;
    std::string m_terenniSkupina;
    std::int32_t m_uzivatel = 0;
    std::int32_t m_hospZp = 0;
    std::string m_dan;
    std::string m_pskText;
    std::int32_t m_srafa = 0;
    std::int32_t m_zpusobP0135 = 0;
    double m_zasahy[5] = {0, 0, 0, 0, 0};
    double m_procP0135 = 0;
    double m_procToP0135 = 0;
    std::string m_pskNactene;
    std::string m_stareOzn;
    std::string m_face;
    std::string m_botanLok;
    std::string m_zoolLok;
    std::string m_stupPrir;
    std::string m_typManag;
    std::string m_txtNepis;
    std::string m_kodPrirStan;
    std::string m_biotop;
    std::string m_rso;
    std::string m_revize;
    std::string m_prioritni;
    std::int32_t m_rokSum = 0;
    std::string m_stupPriroz;
    std::string m_kodLokDruh;
    std::int32_t m_pocetCasti = 0;
    kernel::Ref<TEtazMN> m_etaze;
};

/** An area element without a forest stand: a kind-of-use code, an inventory number and its stand's owner. */
class TLesniPlosnyNeporostniPrvek : public TLesniPlosnyPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TLesniPlosnyNeporostniPrvek)

    const std::string& GetVYUZITI() const { return m_vyuziti; }
    void SetVYUZITI(const std::string& text) { m_vyuziti = text; }
    const std::string& GetINV_CIS() const { return m_invCis; }
    void SetINV_CIS(const std::string& text) { m_invCis = text; }
    /// False when the kind name from the code list `table` is a failed look-up (begins with "*").
    bool DruhVPoradku(const char* table);
    std::string NazevDruhu(const char* table);
    /// `KVAL_P` and the area taken from it.
    void SetKVAL_Vypocet(std::int32_t kvalita) { NastavKvalituPlochy(kvalita); }

protected:
    /// Stores the number and renames the element in its set.
    void NastavCislo(std::int32_t& field, std::int32_t value);
    /// The stand's short designation, `label` and the number; the label and number alone without a stand.
    std::string Oznaceni(const char* label, std::int32_t number);

private:
    std::string m_vyuziti;
    std::string m_invCis;
};

/** Non-forest land, keyed by BZL. */
class TBezlesi : public TLesniPlosnyNeporostniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TBezlesi)

    void VytvorVlastnosti() override;

    std::int32_t GetBZL() const { return m_bzl; }
    void SetBZL(std::int32_t bzl) { NastavCislo(m_bzl, bzl); }
    std::string GetOzn() const { return std::to_string(m_bzl); }
    std::string GetCeleOznaceni() { return Oznaceni(" Bezlesí: ", m_bzl); }
    std::string GetCeleOznaceniKratce() { return Oznaceni("", m_bzl); }
    const std::string& GetBZL_VYUZ() const { return m_vyuz; }
    void SetBZL_VYUZ(const std::string& text) { m_vyuz = text; }
    /// Accepted and ignored: BZL_VYUZ1 only shows BZL_VYUZ under a second name.
    void SetBZL_VYUZ1(const std::string&) {}
    std::string GetBZL_DRUH_nazev() { return NazevDruhu("TB_Cis_Bezl"); }
    bool GetBZL_DRUHVPoradku() { return DruhVPoradku("TB_Cis_Bezl"); }

private:
    std::int32_t m_bzl = 0;
    std::string m_vyuz;
};

/** Other land, keyed by JP. */
class TJinyPozemek : public TLesniPlosnyNeporostniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TJinyPozemek)

    void VytvorVlastnosti() override;

    std::int32_t GetJP() const { return m_jp; }
    void SetJP(std::int32_t jp) { NastavCislo(m_jp, jp); }
    std::string GetOzn() const { return std::to_string(m_jp); }
    std::string GetCeleOznaceni() { return Oznaceni(" JinPoz: ", m_jp); }
    std::string GetCeleOznaceniKratce() { return Oznaceni("", m_jp); }
    const std::string& GetJP_PUPFL() const { return m_pupfl; }
    void SetJP_PUPFL(const std::string& text) { m_pupfl = text; }
    const std::string& GetDRUH_POZ() const { return m_druhPoz; }
    void SetDRUH_POZ(const std::string& text) { m_druhPoz = text; }
    const std::string& GetJP_VYUZ() const { return m_vyuz; }
    void SetJP_VYUZ(const std::string& text) { m_vyuz = text; }
    std::string GetJP_DRUH_nazev() { return NazevDruhu("TB_Cis_Jine"); }
    bool GetJP_DRUHVPoradku() { return DruhVPoradku("TB_Cis_Jine"); }

private:
    std::int32_t m_jp = 0;
    std::string m_pupfl;
    std::string m_druhPoz;
    std::string m_vyuz;
};

/** Another area, keyed by OST (also published as OP). */
class TOstatni : public TLesniPlosnyNeporostniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TOstatni)

    void VytvorVlastnosti() override;

    std::int32_t GetOST() const { return m_ost; }
    void SetOST(std::int32_t ost) { NastavCislo(m_ost, ost); }
    std::string GetOzn() const { return std::to_string(m_ost); }
    std::string GetCeleOznaceni() { return Oznaceni(" Ostatni: ", m_ost); }
    std::string GetCeleOznaceniKratce() { return Oznaceni("", m_ost); }
    const std::string& GetDRUH_POZ() const { return m_druhPoz; }
    void SetDRUH_POZ(const std::string& text) { m_druhPoz = text; }
    const std::string& GetOST_VYUZ() const { return m_vyuz; }
    void SetOST_VYUZ(const std::string& text) { m_vyuz = text; }
    std::string GetOP_DRUH_nazev() { return NazevDruhu("TB_Cis_Ost"); }
    bool GetOP_DRUHVPoradku() { return DruhVPoradku("TB_Cis_Ost"); }

private:
    std::int32_t m_ost = 0;
    std::string m_druhPoz;
    std::string m_vyuz;
};

class TPorostMoje : public TPorost
{
public:
    QUORDA_ELEMENT_CLASS(TPorostMoje)
};

class TPorostniSkupinaMoje : public TPorostniSkupina
{
public:
    QUORDA_ELEMENT_CLASS(TPorostniSkupinaMoje)
};
