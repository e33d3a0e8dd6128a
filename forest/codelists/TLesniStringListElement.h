#pragma once

#include "kernel/TOwnerEntity.h"

/**
 * The wrapper of an item list of the forest-plan exchange standard, read from an ini section; a forest unit keeps
 * its export list in one, as the child named "SeznamExportStandard". The wrapped list and its questions come with
 * the ini tools; here it is the class the export-list climb answers.
 */
class TLesniStringListElement : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TLesniStringListElement)
};
