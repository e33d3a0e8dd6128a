/*
 * Registers the class and refuses entry to every element, null included.
 */
#include "outside/interpret/TFileInterpret.h"

QUORDA_DEFINE_ELEMENT_CLASS(TFileInterpret, TInterpret);

bool TFileInterpret::QGoInside(TElement*)
{
    return false;
}
