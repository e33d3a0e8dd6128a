#include "forest/codelists/tciselnik.h"

QUORDA_DEFINE_ELEMENT_CLASS(tciselnik, TOwnerEntity);
