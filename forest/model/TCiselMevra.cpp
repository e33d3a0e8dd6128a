/*
 * Builds the container of a unit's code sets: Create makes the sets, adds them as children and
 * keeps a reference to each. The two look-ups pass their call to one of those sets and give a
 * fixed answer, false or "neni soubor", when it is absent.
 */
#include "forest/model/TCiselMevra.h"

QUORDA_DEFINE_ELEMENT_CLASS(TCiselMevra, TObecnyLesniPrvek);

namespace {

/// A new set added as a child of `container`; an empty name leaves the set reporting its class name.
template <class Set> Set* AddSet(TCiselMevra& container, kernel::Ref<Set>& field, const char* name = "")
{
    Set* set = kernel::NewElement<Set>();
    if (*name)
        set->SetName(name);
    container.AddElement(set);
    field = set;
    return set;
}

} // namespace

void TCiselMevra::Create()
{
    TObecnyLesniPrvek::Create();
    AddSet(*this, m_hospSoubPhs);
    AddSet(*this, m_lesTypPhs);
    AddSet(*this, m_drKtgPhs);
    AddSet(*this, m_specPodHSPhs);
    AddSet(*this, m_probirkaPhs);
    AddSet(*this, m_parkRSH);
    AddSet(*this, m_cisHs);
    AddSet(*this, m_mzdHospSoub);
    // The three levels share the class TOrgUrMN, so only their explicit names tell them apart
    // among the children.
    AddSet(*this, m_orgUr1, "OrgUr1MN");
    AddSet(*this, m_orgUr2, "OrgUr2MN");
    AddSet(*this, m_orgUr3, "OrgUr3MN");
    AddSet(*this, m_cisSCHU, "CisSCHUMN");
    AddSet(*this, m_olh);
    AddSet(*this, m_katastry, "katastryMN");
    AddSet(*this, m_majetky);
    AddSet(*this, m_typRozhodnuti);
}

bool TCiselMevra::NactiTypyRozhodnuti(const std::string& tablePath)
{
    TTypRozhodnutiMN* types = GetTypRozhodnuti();
    return types && types->NactiTypyRozhodnuti(tablePath);
}

std::string TCiselMevra::ZasahDleHS(std::int32_t cisloHs, std::int32_t vek)
{
    TCisHsMN* sets = GetCisHs();
    return sets ? sets->ZasahDleHS(cisloHs, vek) : "neni soubor";
}
