/*
 * Binds accessors of the two probe classes to published names in constant tables, and passes each
 * table to the macro that defines the class together with its base. The child's table holds its
 * one added name and a second descriptor for Number.
 */
#include "PropertyProbes.h"

namespace {

// Title is stored only while HasTitle returns true, which means a non-empty string. Twice can be
// read but not set, and Secret the reverse.
constexpr kernel::PropInfo kPropertyProbeProperties[] = {
    kernel::Property<&TPropertyProbe::GetCount, &TPropertyProbe::SetCount>("Number"),
    kernel::Property<&TPropertyProbe::GetLetter, &TPropertyProbe::SetLetter>("Letter"),
    kernel::Property<&TPropertyProbe::GetColour, &TPropertyProbe::SetColour>("Colour"),
    kernel::Property<&TPropertyProbe::GetFlag, &TPropertyProbe::SetFlag>("Flag"),
    kernel::Property<&TPropertyProbe::GetMembers, &TPropertyProbe::SetMembers>("Members"),
    kernel::Property<&TPropertyProbe::GetRatio, &TPropertyProbe::SetRatio>("Ratio"),
    kernel::Property<&TPropertyProbe::GetTitle, &TPropertyProbe::SetTitle>("Title")
        .StoredIf<&TPropertyProbe::HasTitle>(),
    kernel::Property<&TPropertyProbe::GetLink, &TPropertyProbe::SetLink>("Link"),
    kernel::WriteOnly<&TPropertyProbe::SetSecret>("Secret"),
    kernel::ReadOnly<&TPropertyProbe::GetTwice>("Twice"),
    kernel::Property<&TPropertyProbe::GetBroken, &TPropertyProbe::SetBroken>("Broken").NotStored(),
    kernel::Property<&TPropertyProbe::GetBrokenText, &TPropertyProbe::SetBrokenText>("BrokenText").NotStored(),
};

// Number goes through the parent's accessors, so parent and child share the count field. The
// declared default of 7 differs from the 0 that count starts with.
constexpr kernel::PropInfo kPropertyProbeChildProperties[] = {
    kernel::Property<&TPropertyProbeChild::GetCas, &TPropertyProbeChild::SetCas>("Čas"),
    kernel::Property<&TPropertyProbe::GetCount, &TPropertyProbe::SetCount>("Number").Default(7),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPropertyProbe, TOwnerEntity, kPropertyProbeProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TPropertyProbeChild, TPropertyProbe, kPropertyProbeChildProperties);
