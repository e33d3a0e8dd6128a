#pragma once

#include "forest/model/TLesniPrvek.h"
#include "kernel/Ref.h"

#include <cstdint>
#include <string>

class TDilec;
namespace platform::db {
class Table;
}
class TDilecMN;
class TOddeleni;
class TPorost;
class TPorostMN;
class TTransforDleMajiteleMN;

/**
 * The compartment, keyed by its number ODD; it holds the sub-compartments and keeps the sub-compartments removed
 * from it in a set of its own. A compartment never counts as new: it exists in every data source by its number.
 */
class TOddeleni : public TLesniSlozenyPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TOddeleni)

    void Create() override;
    /// Also true while the deleted sub-compartments hold one.
    bool GetMaSmazany() override;

    std::int32_t GetODD() const { return m_odd; }
    /// Stores the number and names the compartment after it in its set.
    void SetODD(std::int32_t odd);

    /// The sub-compartments. Should making the set fail, the message names the last step it reached, and nil
    /// is the answer.
    TDilecMN* GetDilecMN();
    TDilecMN* GetSmazanyDilecMN();
    /// The current sub-compartment.
    TDilec* GetDilec();
    TDilec* DilecIndexem(int index);
    /// The sub-compartment of that designation, found without moving the set's current element; nil when none.
    TDilec* DilecJmenem(const std::string& dil);

    /// LHC_KOD and LHC_NAZ of the header above; 0 and an empty text without one.
    std::int32_t GetOwnerLHC_KOD();
    std::string GetOwnerLHC_NAZ();
    bool GetUlozeno() const { return m_ulozeno; }
    void SetUlozeno(bool saved) { m_ulozeno = saved; }

    // --- Operations on the whole compartment ---
    /**
     * The organisation identifier from the organisation levels of the first stand of the first sub-compartment:
     * L1·1000000 + L2·1000 + L3, or for data of old plan files ("LHP 160") the first level alone; 0 without
     * such a stand.
     */
    std::int32_t Id_z_Orgur();
    /// After loading: the first sub-compartment, stand and stand group current; an empty level gets "-".
    void NastavPrvniPrvky();
    /// Takes the value 0 out of the multi-valued nature-protection codes of every area element.
    void SmazNuloveKodyOchrany();
    /// Takes the special statuses 1–13, 28–31, 44, 45 and 55–57 out of every stand (not into the deleted ones).
    void OdeberVybraneZvlSt();
    /// Gives every stand without a category the category "10".
    void DoplnKategorii10();
    /// Frees every afforestation record without a species in every storey.
    void SmazPrazdnaZalesneni();
    /// The site type SLT covering the largest area of the compartment's stand groups (the first on a tie).
    std::string PrevazujiciSLT();
    /// The vegetation zone (first digit of SLT) covering the largest area; 0 when no group has one.
    std::int32_t PrevazujiciLVS();
    /**
     * Completes the unit's MZD pairs with the management set HS of every storey and the forest type LT of its
     * stand group, keeping the set sorted by CISLOHS_LTSLT and free of doubles.
     */
    void DoplnMZDHospSoub();
    /**
     * Applies the unit's owner transformations of this compartment: the sorted set's rows of ODD go to their
     * sub-compartments (a missing one ends the work with a message), each stand named gets its owner (a missing
     * one is reported and skipped), and every stand's forest manager is looked up again in the code sets.
     */
    void ProvedTransformaceDleMajitele(TTransforDleMajiteleMN& transformace);

private:
    bool m_ulozeno = false;
    std::int32_t m_odd = 0;
    kernel::Ref<TDilecMN> m_dilce;
    kernel::Ref<TDilecMN> m_smazaneDilce;
};

/** The sub-compartment, keyed by DIL within its compartment; it holds the stands. */
class TDilec : public TLesniSlozenyPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TDilec)

    const std::string& GetDIL() const { return m_dil; }
    /// Stores the designation and renames the sub-compartment ("DIL " and it outside a set).
    void SetDIL(const std::string& dil);

    TPorostMN* GetPorostMN();
    TPorost* GetPorost();
    TPorost* PorostIndexem(int index);
    /// The stand of that designation, found without moving the set's current element; nil when none.
    TPorost* PorostJmenem(const std::string& por);
    TOddeleni* OwnerOddeleni();

    void VytvorVlastnosti() override;
    /**
     * Merges stand groups named in a text of designations separated by "/": in the first stand that has the
     * group of the first designation, the storeys of each further group move to it and the emptied group is
     * freed; the target then takes the designation of its storeys (PSKzEtazi3) and is named "SKUP " and it.
     * A text without "/" merges nothing. With `prepocitatPlochu` the target's area is then the sum of its
     * storeys' partial areas (TPorostniSkupina::SectiPlochyEtazi).
     */
    void SlucSkupinyDleTextu(const std::string& text, bool prepocitatPlochu);
    /// The rows of the owner transformations being applied; nil outside that work.
    TTransforDleMajiteleMN* GetTransformace() const;
    /// Adds a row to the temporary rows (created when needed).
    void PridejTransformaci(TElement* row);
    /// Gives the named stands their owners, reports missing ones, then frees the temporary rows.
    void ProvedTransformaceDleMajitele();

    /// The compartment's name followed at once by DIL ('ODD 12a'); DIL alone without a compartment.
    std::string GetCeleOznaceni();
    /// The compartment number followed by DIL ('12a').
    std::string GetCeleOznaceniKratce();

private:
    std::string m_dil;
    kernel::Ref<TPorostMN> m_porosty;
    kernel::Ref<TTransforDleMajiteleMN> m_transformace;
};

class TOddeleniMoje : public TOddeleni
{
public:
    QUORDA_ELEMENT_CLASS(TOddeleniMoje)
};

class TDilecMoje : public TDilec
{
public:
    QUORDA_ELEMENT_CLASS(TDilecMoje)
};

namespace forest {

/**
 * The element of that designation in a set, found through JmenoAktualnihoPrvku without moving the current
 * element for good: the name that was current is selected again afterwards, and when none was, the placeholder
 * "Ahoj", which leaves none current unless an element is designated so.
 */
TElement* PrvekJmenemBezPosunu(TLesniMnozina& set, const std::string& designation);

/// The numeric code NKOD of the letter species code CKOD in a species code table (blank gives 0); −1 on any
/// failure: no table, a code not in it, a value that is no number.
std::int32_t CiselnyKodDreviny(platform::db::Table* tabulka, const std::string& kod);

} // namespace forest
