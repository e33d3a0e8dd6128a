#pragma once

#include "kernel/TOwnerEntity.h"

/**
 * The code-list store of one forest unit: the forest unit creates it as one of its children and every forest
 * element below reaches it by climbing its owners. Not registered for creation by name. The tables and look-ups
 * it holds come with the code lists; here it is the class the climbs look for.
 */
class tciselnik : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(tciselnik)
};
