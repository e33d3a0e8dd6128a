/*
 * Gives the probe elements and sets what the kernel needs to treat them like model classes:
 * property tables that tie text names to getters and setters, a class definition naming the base,
 * and, for the two sets, an element class and a name prefix set on creation. Two probes also fail
 * on request, one on a value and one on a repeated query.
 */
#include "ForestProbes.h"

#include "kernel/PropInfo.h"
#include "platform/Exception.h"

namespace {

constexpr kernel::PropInfo kLhcProbeProperties[] = {
    kernel::Property<&TLhcProbe::GetLHC_KOD, &TLhcProbe::SetLHC_KOD>("LHC_KOD"),
};

constexpr kernel::PropInfo kXmlProbeProperties[] = {
    kernel::Property<&TXmlProbe::GetVyska, &TXmlProbe::SetVyska>("Vyska"),
    kernel::Property<&TXmlProbe::GetDruh, &TXmlProbe::SetDruh>("Druh"),
    kernel::Property<&TXmlProbe::GetPlocha, &TXmlProbe::SetPlocha>("Plocha"),
    kernel::Property<&TXmlProbe::GetPlocha_XML, &TXmlProbe::SetPlocha_XML>("Plocha_XML"),
};

constexpr kernel::PropInfo kOznacenyProbeProperties[] = {
    kernel::ReadOnly<&TOznacenyProbe::GetCeleOznaceni>("CeleOznaceni"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TOddProbeMN, TLesniMnozina);
QUORDA_DEFINE_ELEMENT_CLASS(TXmlProbeMN, TLesniMnozina);
QUORDA_DEFINE_ELEMENT_CLASS(TSmazanyProbe, TObecnyLesniPrvek);
QUORDA_DEFINE_ELEMENT_CLASS(TLhcProbe, TObecnyLesniPrvek, kLhcProbeProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TXmlProbe, TObecnyLesniPrvek, kXmlProbeProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TVadnyProbe, TObecnyLesniPrvek);
QUORDA_DEFINE_ELEMENT_CLASS(TOznacenyProbe, TXmlProbe, kOznacenyProbeProperties);

void TOddProbeMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TObecnyLesniPrvek::StaticClass());
    SetPredponaName("ODD");
}

void TXmlProbeMN::Create()
{
    TLesniMnozina::Create();
    SetTridaPrvku(&TXmlProbe::StaticClass());
    SetPredponaName("X");
}

void TXmlProbe::SetDruh(const std::string& value)
{
    // Checked before the assignment, so a refused value leaves the old text in place.
    if (value == "bad")
        throw platform::Exception("refused");
    m_druh = value;
}

TElement* TVadnyProbe::Get(int index) const
{
    // The first query under selhat passes (0 > 0 is false) and the second raises. The counter
    // belongs to the element and stands still while selhat is off.
    if (selhat && dotazy++ > 0)
        throw platform::Exception("the record cannot be written");
    return TObecnyLesniPrvek::Get(index);
}
