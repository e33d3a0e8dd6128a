/*
 * Defines the element class of the logging interpret, with TInterpret as its parent.
 */
#include "InterpretFixtures.h"

QUORDA_DEFINE_ELEMENT_CLASS(fixtures::TLoggingInterpret, TInterpret);
