#include "mapmodels/Tgis_Taxator.h"

#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_Porost.h"

QUORDA_DEFINE_ELEMENT_CLASS(Tgis_Taxator, TPersonElement);
QUORDA_DEFINE_ELEMENT_CLASS(Tgis_Taxator_Collection, TPerson_Collection);

namespace {

// The unit at the level of the assignment in force for `unit`, as its RurPro names it; none for other levels.
Tgis_ForestUnit* UnitOfLevel(const Tgis_ForestUnit& unit)
{
    const std::string level = unit.GetRurPro();
    if (level == "ODD")
        return unit.Get_Oddeleni();
    if (level == "DIL")
        return unit.Get_Dilec();
    if (level == "POR")
        return unit.Get_Porost();
    return nullptr;
}

} // namespace

void Tgis_Taxator::AddElement(TElement* element)
{
    auto* unit = dynamic_cast<Tgis_ForestUnit*>(element);
    if (!unit || unit->IsMyOwner(this))
        return;
    TPersonElement::AddElement(unit);
    // An assignment higher up would shadow this one: hand it down to the other units of the new unit's level.
    Tgis_Taxator* inForce = unit->Get_Taxator();
    if (!inForce || inForce == this)
        return;
    Tgis_ForestUnit* above = UnitOfLevel(*unit);
    if (!above || &above->ClassType() == &unit->ClassType() || !above->IsMyOwner(inForce))
        return;
    inForce->RemoveElement(above);
    above->AssignTaxatorToClass(inForce, unit->ClassType());
}
