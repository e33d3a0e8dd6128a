#include "forest/codelists/TLesniStringListElement.h"

QUORDA_DEFINE_ELEMENT_CLASS(TLesniStringListElement, TOwnerEntity);
