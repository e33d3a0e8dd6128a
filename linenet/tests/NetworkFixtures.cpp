/*
 * Defines the two fixture line classes for the element system and ties TKindLine's accessor pairs
 * to the property names "DRUH" and "Cislo".
 */
#include "NetworkFixtures.h"

#include "kernel/PropInfo.h"

namespace {

constexpr kernel::PropInfo kKindLineProperties[] = {
    kernel::Property<&fixtures::TKindLine::GetDruh, &fixtures::TKindLine::SetDruh>("DRUH"),
    kernel::Property<&fixtures::TKindLine::GetCislo, &fixtures::TKindLine::SetCislo>("Cislo"),
};

} // namespace

namespace fixtures {
QUORDA_DEFINE_ELEMENT_CLASS(TKindLine, TPolyLineElement, kKindLineProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TProbeLine, TPolyLineElement);
} // namespace fixtures
