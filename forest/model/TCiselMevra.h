#pragma once

#include "forest/model/CodeRecords.h"
#include "forest/model/OwnerRecords.h"
#include "forest/model/ParkDirectives.h"
#include "forest/model/RuleSets.h"
#include "forest/model/TObecnyLesniPrvek.h"
#include "kernel/Ref.h"

#include <cstdint>
#include <string>

namespace forest {
class NazvyPodniku;
}

/**
 * The container of the code sets a forest unit keeps in its model. The unit creates it on first use and names it
 * "CiselMevra", which is how every forest element finds it through its owners. It creates its sets once, each as a
 * child in a fixed order: the rule sets, the national-park directives, the management sets, the MZD rules, the
 * three organisation levels, the special-purpose forests, the forest managers, the cadastral territories, the
 * owners and the decision types.
 */
class TCiselMevra : public TObecnyLesniPrvek
{
public:
    QUORDA_ELEMENT_CLASS(TCiselMevra)
    void Create() override;

    /// The enterprise database's name look-ups, not owned; nil until a data source that reads such a unit sets
    /// them, and while nil the names come from the sets here.
    forest::NazvyPodniku* GetVnejsiCiselnik() const { return m_vnejsiCiselnik; }
    void SetVnejsiCiselnik(forest::NazvyPodniku* names) { m_vnejsiCiselnik = names; }

    THospSoubPhsMN* GetHospSoubPhs() const { return m_hospSoubPhs.Get(); }
    TLesTypPhsMN* GetLesTypPhs() const { return m_lesTypPhs.Get(); }
    TDrKtgPhsMN* GetDrKtgPhs() const { return m_drKtgPhs.Get(); }
    TSpecPodHSPhsMN* GetSpecPodHSPhs() const { return m_specPodHSPhs.Get(); }
    TProbirkaPhsMN* GetProbirkaPhs() const { return m_probirkaPhs.Get(); }
    TParkRSHMN* GetParkRSH() const { return m_parkRSH.Get(); }
    TCisHsMN* GetCisHs() const { return m_cisHs.Get(); }
    TMZDHospSoubMN* GetMZDHospSoub() const { return m_mzdHospSoub.Get(); }
    TOrgUrMN* GetOrgUr1() const { return m_orgUr1.Get(); }
    TOrgUrMN* GetOrgUr2() const { return m_orgUr2.Get(); }
    TOrgUrMN* GetOrgUr3() const { return m_orgUr3.Get(); }
    TCisSCHUMN* GetCisSCHU() const { return m_cisSCHU.Get(); }
    TOLHMN* GetOLHMN() const { return m_olh.Get(); }
    TKodPopisMN* GetKatastry() const { return m_katastry.Get(); }
    TmajetkyMN* GetMajetky() const { return m_majetky.Get(); }
    TTypRozhodnutiMN* GetTypRozhodnuti() const { return m_typRozhodnuti.Get(); }

    /// Adds the decision types of a Paradox table to the decision-type set; false when the table is missing or
    /// cannot be read whole (then nothing is added and the failure has been said).
    bool NactiTypyRozhodnuti(const std::string& tablePath);
    /**
     * Replaces the management-set rule sets and the management sets by the set files Kalvo exports into the
     * folder ("HsPhs.Mev", "LTPhs.Mev", "DrKtgPhs.Mev", "SpecPPhs.Mev", "CisHsPhs.Mev", read in this order). A
     * missing file, or one that holds anything but the expected set (with a message naming the class), leaves
     * that rule set nil; the management sets are then kept as they are, being also the unit's own (read from its
     * tables or exchange files). The thinning rows, the park directives and the MZD rules stay.
     */
    void NactiPHS(const std::string& directory, bool reportMissing);
    /**
     * Rebuilds the MZD rules from the built-in MZD table: for each rule its table row (by the whole forest type,
     * else by its first two characters), the row of the rule's target species within eight rows of it, and one
     * new rule per species of that row. A rule whose forest type the table lacks is skipped; a rule whose target
     * species has no row near its type's, or a species that cannot be added, raises platform::Exception naming the
     * management set and the rules stay as they were.
     */
    void RozvinMZDHospSoub();

    /// The intervention proposed for a stand of that age in management set `cisloHs`.
    std::string ZasahDleHS(std::int32_t cisloHs, std::int32_t vek);

private:
    forest::NazvyPodniku* m_vnejsiCiselnik = nullptr;
    kernel::Ref<THospSoubPhsMN> m_hospSoubPhs;
    kernel::Ref<TLesTypPhsMN> m_lesTypPhs;
    kernel::Ref<TDrKtgPhsMN> m_drKtgPhs;
    kernel::Ref<TSpecPodHSPhsMN> m_specPodHSPhs;
    kernel::Ref<TProbirkaPhsMN> m_probirkaPhs;
    kernel::Ref<TParkRSHMN> m_parkRSH;
    kernel::Ref<TCisHsMN> m_cisHs;
    kernel::Ref<TMZDHospSoubMN> m_mzdHospSoub;
    kernel::Ref<TOrgUrMN> m_orgUr1;
    kernel::Ref<TOrgUrMN> m_orgUr2;
    kernel::Ref<TOrgUrMN> m_orgUr3;
    kernel::Ref<TCisSCHUMN> m_cisSCHU;
    kernel::Ref<TOLHMN> m_olh;
    kernel::Ref<TKodPopisMN> m_katastry;
    kernel::Ref<TmajetkyMN> m_majetky;
    kernel::Ref<TTypRozhodnutiMN> m_typRozhodnuti;
};
