/*
 * Supplies the element class definition that TProbeInterpret's declaration needs.
 */
#include "testsupport/interpret/SheetFixtures.h"

QUORDA_DEFINE_ELEMENT_CLASS(fixtures::TProbeInterpret, TInterpret);
