#pragma once

#include "forest/model/TLesniMnozina.h"
#include "forest/model/TObecnyLesniPrvek.h"

#include <array>
#include <cstdint>
#include <string>

/**
 * The rule tables that decide the management set (HS) of a storey, kept per forest unit in its code sets. They
 * form a matrix: condition rows (TDrKtgPhs, each with a row number) select a row, the forest-type rows
 * (TLesTypPhs) give each forest type its column (group 0 to 35), and the management-set rows (THospSoubPhs) hold
 * for each row number the management set of every column. Beside them the special conditions, the thinning
 * percentages and the MZD rules per management set. Conditions are kept as texts; the storey evaluates them.
 */

/** One row of management sets: a row number and 36 columns of management-set numbers as texts. */
class THospSoubPhs : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(THospSoubPhs)

    static constexpr int kSloupcu = 36;

    std::int32_t GetCisRad1() const { return m_cisRad1; }
    void SetCisRad1(std::int32_t row) { m_cisRad1 = row; }
    template <int I> const std::string& GetSlHospSoub() const { return m_sloupce[I]; }
    template <int I> void SetSlHospSoub(const std::string& text) { m_sloupce[I] = text; }
    /// Column `index` (0 to 35); empty outside them.
    std::string Sloupec(int index) const;
    void SetSloupec(int index, const std::string& text);

private:
    std::int32_t m_cisRad1 = 0;
    std::array<std::string, kSloupcu> m_sloupce;
};

class THospSoubPhsMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(THospSoubPhsMN)
    void Create() override;
};

/** One row of forest types: the type in column k belongs to group k. */
class TLesTypPhs : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TLesTypPhs)

    static constexpr int kSloupcu = 36;

    template <int I> const std::string& GetSlLesTyp() const { return m_sloupce[I]; }
    template <int I> void SetSlLesTyp(const std::string& text) { m_sloupce[I] = text; }
    std::string Sloupec(int index) const;
    void SetSloupec(int index, const std::string& text);

private:
    std::array<std::string, kSloupcu> m_sloupce;
};

class TLesTypPhsMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TLesTypPhsMN)
    void Create() override;
};

/** One condition row: categories, special statuses, nature protection and species that select a row number. */
class TDrKtgPhs : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TDrKtgPhs)

    std::int32_t GetCisRadku() const { return m_cisRadku; }
    void SetCisRadku(std::int32_t row) { m_cisRadku = row; }
    const std::string& GetKtg_ZvlSt() const { return m_Ktg_ZvlSt; }
    void SetKtg_ZvlSt(const std::string& text) { m_Ktg_ZvlSt = text; }
    const std::string& GetKtgPhs() const { return m_KtgPhs; }
    void SetKtgPhs(const std::string& text) { m_KtgPhs = text; }
    const std::string& GetZvlStPHS() const { return m_ZvlStPHS; }
    void SetZvlStPHS(const std::string& text) { m_ZvlStPHS = text; }
    const std::string& GetZkrDrev() const { return m_ZkrDrev; }
    void SetZkrDrev(const std::string& text) { m_ZkrDrev = text; }
    const std::string& GetDrevPodpur() const { return m_DrevPodpur; }
    void SetDrevPodpur(const std::string& text) { m_DrevPodpur = text; }
    const std::string& GetSpecPodminka() const { return m_SpecPodminka; }
    void SetSpecPodminka(const std::string& text) { m_SpecPodminka = text; }

    // Protection fields: a write is normalised (no blanks, capitals) and refused with a message when invalid.
    const std::string& GetEVLphs() const { return m_EVLphs; }
    void SetEVLphs(const std::string& text) { NastavVice(m_EVLphs, "EVL", text); }
    const std::string& GetPOphs() const { return m_POphs; }
    void SetPOphs(const std::string& text) { NastavJeden(m_POphs, "PO", text); }
    const std::string& GetCHKOphs() const { return m_CHKOphs; }
    void SetCHKOphs(const std::string& text) { NastavJeden(m_CHKOphs, "CHKO", text); }
    const std::string& GetCHKO_Zphs() const { return m_CHKO_Zphs; }
    void SetCHKO_Zphs(const std::string& text) { NastavJeden(m_CHKO_Zphs, "CHKO_Z", text); }
    const std::string& GetNPphs() const { return m_NPphs; }
    void SetNPphs(const std::string& text) { NastavJeden(m_NPphs, "NP", text); }
    const std::string& GetNP_Zphs() const { return m_NP_Zphs; }
    void SetNP_Zphs(const std::string& text) { NastavJeden(m_NP_Zphs, "NP_Z", text); }
    const std::string& GetNPPphs() const { return m_NPPphs; }
    void SetNPPphs(const std::string& text) { NastavVice(m_NPPphs, "NPP", text); }
    const std::string& GetNPRphs() const { return m_NPRphs; }
    void SetNPRphs(const std::string& text) { NastavVice(m_NPRphs, "NPR", text); }
    const std::string& GetPPphs() const { return m_PPphs; }
    void SetPPphs(const std::string& text) { NastavJeden(m_PPphs, "PP", text); }
    const std::string& GetPRphs() const { return m_PRphs; }
    void SetPRphs(const std::string& text) { NastavJeden(m_PRphs, "PR", text); }
    const std::string& GetSCHUphs() const { return m_SCHUphs; }
    void SetSCHUphs(const std::string& text) { NastavJeden(m_SCHUphs, "SCHU", text); }

    /// Whether the species is an item of DrevPodpur (supporting) or of ZkrDrev.
    bool ObsahujeDrevinu(const std::string& drevina, bool podpurna) const;
    /// Whether the code is an item of Ktg_ZvlSt.
    bool ObsahujeKategorii(const std::string& kod) const;

private:
    void NastavJeden(std::string& field, const char* name, const std::string& text);
    void NastavVice(std::string& field, const char* name, const std::string& text);

    std::int32_t m_cisRadku = 0;
    std::string m_Ktg_ZvlSt;
    std::string m_KtgPhs;
    std::string m_ZvlStPHS;
    std::string m_EVLphs;
    std::string m_POphs;
    std::string m_CHKOphs;
    std::string m_CHKO_Zphs;
    std::string m_NPphs;
    std::string m_NP_Zphs;
    std::string m_NPPphs;
    std::string m_NPRphs;
    std::string m_PPphs;
    std::string m_PRphs;
    std::string m_SCHUphs;
    std::string m_ZkrDrev;
    std::string m_DrevPodpur;
    std::string m_SpecPodminka;
};

class TDrKtgPhsMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TDrKtgPhsMN)
    void Create() override;

    /// The evaluation mode: 2 evaluates the categories, statuses and protection fields separately, anything else
    /// the combined Ktg_ZvlSt.
    std::int32_t GetiKTGaZvlStDohromady() const { return m_mode; }
    void SetiKTGaZvlStDohromady(std::int32_t mode) { m_mode = mode; }
    bool GetKTGaZvlStDohromady() const { return m_mode != 2; }
    void SetKTGaZvlStDohromady(bool together) { m_mode = together ? 3 : 2; }

private:
    std::int32_t m_mode = 3;
};

/** A special management-set condition: the set it decides and the share the rows' total must exceed. */
class TSpecPodHSPhs : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TSpecPodHSPhs)

    const std::string& GetUrciHS() const { return m_urciHS; }
    void SetUrciHS(const std::string& text) { m_urciHS = text; }
    const std::string& GetPodminHS() const { return m_podminHS; }
    void SetPodminHS(const std::string& text) { m_podminHS = text; }
    std::int32_t GetZastoupHS() const { return m_zastoupHS; }
    void SetZastoupHS(std::int32_t share) { m_zastoupHS = share; }
    const std::string& GetMinZastoupHS() const { return m_minZastoupHS; }
    void SetMinZastoupHS(const std::string& text) { m_minZastoupHS = text; }

private:
    std::string m_urciHS;
    std::string m_podminHS;
    std::int32_t m_zastoupHS = 0;
    std::string m_minZastoupHS;
};

class TSpecPodHSPhsMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TSpecPodHSPhsMN)
    void Create() override;
};

/** A thinning-percentage row: species, a condition and the percentage at the ages 10, 15, …, 100. */
class TProbirkaPhs : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TProbirkaPhs)

    static constexpr int kSloupcu = 19;

    const std::string& GetDrevina() const { return m_drevina; }
    void SetDrevina(const std::string& text) { m_drevina = text; }
    const std::string& GetPodminka() const { return m_podminka; }
    void SetPodminka(const std::string& text) { m_podminka = text; }
    template <int I> std::int32_t GetProcTV() const { return m_proc[I - 1]; }
    template <int I> void SetProcTV(std::int32_t value) { m_proc[I - 1] = value; }
    /// Column k (1 to 19, clamped): the percentage at the age 5 + 5k.
    std::int32_t ProcTV(int k) const;
    void SetProcTV(int k, std::int32_t value);

    /// The percentage at the age, interpolated linearly between the five-year columns (a half to even).
    std::int32_t ProcentoTV(std::int32_t vek) const;
    /// Whether the species is an item of Drevina.
    bool ObsahujeDrevinu(const std::string& drevina) const;

private:
    std::string m_drevina;
    std::string m_podminka;
    std::array<std::int32_t, kSloupcu> m_proc{};
};

class TProbirkaPhsMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TProbirkaPhsMN)
    void Create() override;
};

/** An MZD rule: the share of soil-improving species a management set asks for, per species and forest type. */
class TMZDHospSoub : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TMZDHospSoub)

    std::int32_t GetLHC_KOD() { return GetLHC_KODOwnEnt(); }
    std::int32_t GetCISLO_HS() const { return m_cisloHs; }
    void SetCISLO_HS(std::int32_t value) { m_cisloHs = value; }
    std::int32_t GetMZD() const { return m_mzd; }
    void SetMZD(std::int32_t value) { m_mzd = value; }
    const std::string& GetDR_ZKR() const { return m_drZkr; }
    void SetDR_ZKR(const std::string& text) { m_drZkr = text; }
    const std::string& GetLT_SLT() const { return m_ltSlt; }
    void SetLT_SLT(const std::string& text) { m_ltSlt = text; }
    /// CISLO_HS padded with zeros to 5 characters, then LT_SLT padded with blanks to 3: the set's sort key.
    std::string GetCISLOHS_LTSLT() const;

private:
    std::int32_t m_cisloHs = 0;
    std::int32_t m_mzd = 0;
    std::string m_drZkr;
    std::string m_ltSlt;
};

class TMZDHospSoubMN : public TLesniMnozina
{
public:
    QUORDA_ELEMENT_CLASS(TMZDHospSoubMN)
    void Create() override;

    /**
     * Expands the rows whose DR_ZKR or LT_SLT join several values with "$": from the last row to the first, a
     * row becomes one row per species and type (species outer), named after it, and is freed. The message queue
     * is pumped after each new row.
     */
    void Rozvin();
};

namespace forest {

/// The key CISLOHS_LTSLT of a management set and forest type.
std::string KlicMZD(std::int32_t cisloHs, const std::string& ltSlt);
/// The column (group 0 to 35) of the forest type: the last match, retried with its first two characters; −1.
int IndexLesnihoTypu(TLesTypPhsMN* typy, const std::string& lesniTyp);
/// The index of the last row with that row number; −1 when none.
int IndexRadku(THospSoubPhsMN* radky, std::int32_t cisloRadku);
/// The column's text, else that of the nearest non-empty column to its left; empty when all are empty.
std::string PosledniVyplnenyHS(const THospSoubPhs& radek, int sloupec);

} // namespace forest
