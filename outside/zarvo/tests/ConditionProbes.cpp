/*
 * Gives the condition tests elements to work on: a table publishes the attributes that conditions
 * read by name, and the definitions below tie each probe to its parent class, which CLASS(...)
 * relies on. TCondRecordProbe widens the by-name lookup with a map of attributes outside that
 * table.
 */
#include "ConditionProbes.h"

namespace {

constexpr kernel::PropInfo kCondProbeProperties[] = {
    kernel::Property<&TCondProbe::GetDruh, &TCondProbe::SetDruh>("DRUH"),
    kernel::Property<&TCondProbe::GetTyp, &TCondProbe::SetTyp>("TYP"),
    kernel::Property<&TCondProbe::GetKod, &TCondProbe::SetKod>("KOD"),
    kernel::Property<&TCondProbe::GetNazev, &TCondProbe::SetNazev>("Nazev"),
    kernel::Property<&TCondProbe::GetPlocha, &TCondProbe::SetPlocha>("Plocha"),
    kernel::Property<&TCondProbe::GetFlag, &TCondProbe::SetFlag>("Flag"),
    kernel::Property<&TCondProbe::GetColour, &TCondProbe::SetColour>("Colour"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCondProbe, TOwnerEntity, kCondProbeProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TCondRecordProbe, TCondProbe);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_Dilec, TOwnerEntity);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_Porost, TOwnerEntity);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_PorostniSkupina, TCondProbe);
QUORDA_DEFINE_ELEMENT_CLASS(TCondGroupChild, Tgis_PorostniSkupina);

bool TCondRecordProbe::HasPropertyByName(const std::string& name)
{
    return TCondProbe::HasPropertyByName(name) || record.count(name) > 0;
}

std::string TCondRecordProbe::GetPropertyStringByName(const std::string& name)
{
    // A published property wins over a record entry of the same name. An unknown name gives an
    // empty text, as an empty entry does; only HasPropertyByName tells the two apart.
    if (TCondProbe::HasPropertyByName(name))
        return TCondProbe::GetPropertyStringByName(name);
    const auto found = record.find(name);
    return found == record.end() ? std::string() : found->second;
}
