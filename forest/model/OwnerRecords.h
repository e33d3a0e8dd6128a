#pragma once

#include "forest/model/TLesniMnozina.h"
#include "forest/model/TObecnyLesniPrvek.h"
#include "kernel/Ref.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

/**
 * The owners of a forest unit's stands: an owner record per owner with the data of the owner's application form and
 * the owner's stand lists (one with every stand, and up to three that divide the stands among forest managers), and
 * the owner transformations, stands that change owner.
 */

/// One stand of an owner.
class TMajPoPorostech : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TMajPoPorostech)

    std::int32_t GetMAJ_DRUH() const { return m_majDruh; }
    void SetMAJ_DRUH(std::int32_t value) { m_majDruh = value; }
    const std::string& GetMAJ_KOD() const { return m_majKod; }
    void SetMAJ_KOD(const std::string& text) { m_majKod = text; }
    std::int32_t GetODD() const { return m_odd; }
    void SetODD(std::int32_t value) { m_odd = value; }
    const std::string& GetDIL() const { return m_dil; }
    void SetDIL(const std::string& text) { m_dil = text; }
    const std::string& GetPOR() const { return m_por; }
    void SetPOR(const std::string& text) { m_por = text; }
    const std::string& GetPSK() const { return m_psk; }
    /// Stores the stand group without blanks.
    void SetPSK(const std::string& text);
    std::int32_t GetJP() const { return m_jp; }
    void SetJP(std::int32_t value) { m_jp = value; }
    std::int32_t GetKU_KOD() const { return m_kuKod; }
    void SetKU_KOD(std::int32_t value) { m_kuKod = value; }
    /// The designation as the user writes it: compartment, sub-compartment, stand, stand group and the lot unless 0.
    std::string GetODD_DIL_POR() const;
    /// The designation with the compartment in four digits, so that the texts sort by compartment.
    std::string GetODD_DIL_PORtr() const;
    const std::string& GetOLH() const { return m_olh; }
    void SetOLH(const std::string& text) { m_olh = text; }

private:
    std::int32_t m_majDruh = 0;
    std::string m_majKod;
    std::int32_t m_odd = 0;
    std::string m_dil;
    std::string m_por;
    std::string m_psk;
    std::int32_t m_jp = 0;
    std::int32_t m_kuKod = 0;
    std::string m_olh;
};

class TMajPoPorostechMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TMajPoPorostechMN)
    void Create() override;
};

/// One owner with the data of the owner's application form.
class Tmajetky : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(Tmajetky)
    void Create() override;

    /// The plain text fields, in the order of their properties.
    enum Text
    {
        MAJ_KOD_C,
        KU_KOD_C,
        MAJ_NAZ_C,
        MAJ_DRUH_C,
        ODB_SPR_C,
        LV_C,
        PARCIS_C,
        PARPOD_C,
        PARDIL_C,
        PARVYM_C,
        DRUH_POZ_C,
        PUPFL_C,
        RodneCis_C,
        JmePrijm_C,
        ICO_C,
        ObchodJm_C,
        Zastupce_C,
        AdrObec_C,
        AdrUlice_C,
        AdrCDomu_C,
        Obec_C,
        OSTATNI_C,
        CISJEDN_C,
        DATVYDANI_C,
        UZIVATEL_C,
        ZADATEL_C,
        CISORG_C,
        NAJDATE_C,
        NAJPLAT_C,
        CJ_ROZHOD_C,
        NAHRADA_C,
        POZN_C,
        UZIV_C,
        DOHODA_C,
        CjOU_C,
        LES_URAD_nazev_C1,
        JmePrijmZpln_C,
        PSCZpln_C,
        EMailZpln_C,
        ObecZpln_C,
        TelefonZpln_C,
        UliceZpln_C,
        CDomuZpln_C,
        FaxZpln_C,
        VPred_C,
        DnePred_C,
        PrilohyPred_C,
        ZastOU_C,
        PoznamkaDoMapy_C,
        OLH1_C,
        OLH2_C,
        OLH3_C,
        kTextCount
    };
    /// The integer fields.
    enum Number
    {
        TEZB_VYP_C,
        TEZB_MAX_C,
        PSC_C,
        KOD_C,
        DOPLKOD_C,
        TEZB_VYCH_C,
        ZAS_CEL_C,
        kNumberCount
    };

    template <Text F> const std::string& GetText() const { return m_texts[F]; }
    template <Text F> void SetText(const std::string& text) { m_texts[F] = text; }
    template <Number F> std::int32_t GetNumber() const { return m_numbers[F]; }
    template <Number F> void SetNumber(std::int32_t value) { m_numbers[F] = value; }

    /// The owner code padded on the left with "0" to 15 characters.
    std::string GetMAJ_KOD_C0() const;
    /// Kept in a field of its own: the owner code itself does not change.
    void SetMAJ_KOD_C0(const std::string& text) { m_majKodC0 = text; }
    /// A name of 255 or more characters splits into its first 254 and the rest, for tables with shorter fields.
    std::string GetMAJ_NAZ_C1() const;
    void SetMAJ_NAZ_C1(const std::string& text) { m_texts[MAJ_NAZ_C] = text; }
    std::string GetMAJ_NAZ_C2() const;
    void SetMAJ_NAZ_C2(const std::string& text) { m_texts[MAJ_NAZ_C] += text; }
    /// The name written from the raw bytes of a dBase table.
    void SetMAJ_NAZ_C_DBF(const std::string& bytes);
    double GetLesniPoz_C() const;
    void SetLesniPoz_C(double area) { m_lesniPoz = area; }
    double GetJinePoz_C() const;
    void SetJinePoz_C(double area) { m_jinePoz = area; }
    /// The postal-code text, else the postal code as a number; "0" reads as empty.
    std::string GetPSC_txt_C() const;
    /// Stores the text and its number up to the first "@" as the postal code.
    void SetPSC_txt_C(const std::string& text);

    /// The owner's stand designations, each after a blank; "příliš mnoho" for more than 100 stands.
    std::string GetNamePorostu();
    /// The stand designations of forest-manager level 1 to 3, each after a blank; empty for a level without list.
    std::string NamePorostuOLH(int level) const;
    /**
     * Moves the stands of the text to forest-manager level 1 to 3, out of the other two levels. Stands can only be
     * moved, never dropped: a text that lacks a stand of the level, or with an invalid designation, changes nothing
     * and says why; a stand the owner does not have is reported and left out.
     */
    void SetNamePorostuOLH(int level, const std::string& text);
    template <int L> std::string GetNamePorostuOLH() const { return NamePorostuOLH(L); }
    template <int L> void SetNamePorostuOLH(const std::string& text) { SetNamePorostuOLH(L, text); }

    /// Every stand of the owner, created on first use.
    TMajPoPorostechMN* GetMajPoPorostech();
    /// The stand list of forest-manager level 1 to 3; nil while it does not exist unless `create`.
    TMajPoPorostechMN* SeznamOLH(int level, bool create);

private:
    std::array<std::string, kTextCount> m_texts;
    std::array<std::int32_t, kNumberCount> m_numbers{};
    std::string m_majKodC0;
    double m_lesniPoz = 0;
    double m_jinePoz = 0;
    std::string m_pscText;
    kernel::Ref<TMajPoPorostechMN> m_porosty;
};

class TmajetkyMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TmajetkyMN)
    void Create() override;

    const std::string& GetTridenoPodle() const { return m_tridenoPodle; }
    void SetTridenoPodle(const std::string& text) { m_tridenoPodle = text; }

private:
    std::string m_tridenoPodle;
};

/// One stand that changes owner.
class TTransforDleMajitele : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TTransforDleMajitele)

    std::int32_t GetODD() const { return m_odd; }
    void SetODD(std::int32_t value) { m_odd = value; }
    const std::string& GetDIL() const { return m_dil; }
    void SetDIL(const std::string& text) { m_dil = text; }
    const std::string& GetPOR() const { return m_por; }
    void SetPOR(const std::string& text) { m_por = text; }
    std::int32_t GetMAJ_DRUH() const { return m_majDruh; }
    void SetMAJ_DRUH(std::int32_t value) { m_majDruh = value; }
    const std::string& GetMAJ_KOD() const { return m_majKod; }
    void SetMAJ_KOD(const std::string& text) { m_majKod = text; }
    std::uint8_t GetZmena() const { return m_zmena; }
    void SetZmena(std::uint8_t state) { m_zmena = state; }
    std::string GetZmena_nazev() const;
    void SetZmena_nazev(const std::string& text);
    /// The whole transformation as one text, for messages.
    std::string GetceleOzn() const;
    /// The compartment plus 10000, sub-compartment and stand: texts that sort by compartment.
    std::string GetOddDilPor() const;

private:
    std::int32_t m_odd = 0;
    std::string m_dil;
    std::string m_por;
    std::int32_t m_majDruh = 0;
    std::string m_majKod;
    std::uint8_t m_zmena = 0;
};

class TTransforDleMajiteleMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TTransforDleMajiteleMN)
    void Create() override;

    /// The run of rows of the compartment being processed: its first index and its count.
    std::int32_t m_prvniIndex = 0;
    std::int32_t m_pocet = 0;
};

namespace forest {

/// The parts of a stand designation such as 12A1 or 12Ab.
struct CastiPorostu
{
    std::string odd;
    std::string dil;
    std::string por;
    std::string zbytek;
};

/// Splits a designation: leading digits, one sub-compartment character, then a stand letter or a stand group.
CastiPorostu RozdelJmenoPorostu(const std::string& jmeno);
/// The parts with the stand group normalised, and the error text of the first rule the designation breaks (empty
/// for a valid one).
CastiPorostu OverJmenoPorostu(const std::string& jmeno, std::string& chyba);
/// True when an item of the old blank-separated list is missing in the new one.
bool ChybiPorost(const std::string& stary, const std::string& novy);

/// The last owner whose kind and code, trimmed, equal the trimmed arguments; nil when none.
Tmajetky* NajdiMajetek(TmajetkyMN* majetky, const std::string& druh, const std::string& kod);
/// The last stand of the list with that designation (the stand group compared without blanks); nil when none.
TMajPoPorostech* NajdiStandUVlastnika(TMajPoPorostechMN* seznam, std::int32_t odd, const std::string& dil,
                                      const std::string& por, const std::string& psk);
/// The forest manager of a stand: the owner's, replaced by that of the last level that lists the stand.
std::string OLHPorostu(TmajetkyMN* majetky, const std::string& druh, const std::string& kod, std::int32_t odd,
                       const std::string& dil, const std::string& por, const std::string& psk);
/**
 * `OLHPorostu` for the many stands of one pass over a compartment, without a scan per stand: the owners are indexed
 * by trimmed kind and code when the table is made, and an owner's forest-manager lists on the first look-up of one of
 * the owner's stands in a compartment (the rows of that compartment only). The answers are those of the scans: the
 * last matching owner, the last level listing the stand, rows of another class skipped.
 *
 * Owner and stand rows are edited in place without any signal, so a table lives for one pass in which nothing edits
 * the owner list or the owners' stand lists, and is dropped after it. It holds pointers to the owners, not ownership.
 */
class TabulkaOLHPorostu
{
public:
    /// Indexes the owners of `majetky`; nil stands for a code list without owners.
    explicit TabulkaOLHPorostu(TmajetkyMN* majetky);
    ~TabulkaOLHPorostu();
    TabulkaOLHPorostu(const TabulkaOLHPorostu&) = delete;
    TabulkaOLHPorostu& operator=(const TabulkaOLHPorostu&) = delete;

    /// As `NajdiMajetek` over the owners indexed.
    Tmajetky* NajdiMajetek(std::string_view druh, std::string_view kod) const;
    /// As `OLHPorostu` over the owners indexed.
    std::string OLHPorostu(std::string_view druh, std::string_view kod, std::int32_t odd, std::string_view dil,
                           std::string_view por, std::string_view psk);

private:
    struct Indexy;
    std::unique_ptr<Indexy> m_indexy;
};

/// The stand in some owner's main list, with that owner; the last match over all owners.
TMajPoPorostech* NajdiMajetekPorostu(TmajetkyMN* majetky, std::int32_t odd, const std::string& dil,
                                     const std::string& por, const std::string& psk, Tmajetky** majitel);

} // namespace forest
