#pragma once

#include "mapmodels/TPersonElement.h"

/**
 * A forest inventory person (taxátor). The units assigned to it directly are its children; they keep their place
 * in the forest tree. Adding a unit whose assignment in force comes from a taxator higher up pushes that
 * assignment down to the unit's level, so the new assignment is not shadowed.
 */
class Tgis_Taxator : public TPersonElement
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_Taxator)

    /// Accepts forest units only, each once (see the class comment).
    void AddElement(TElement* element) override;
};

/** The taxators of a project, kept in its "DATA" entity. */
class Tgis_Taxator_Collection : public TPerson_Collection
{
public:
    QUORDA_ELEMENT_CLASS(Tgis_Taxator_Collection)
};
