#include "outside/symbol/TextTypes.h"

// The types are constants of the header; this unit gives the library its one object file.
static_assert(sizeof(kCodePageIds) / sizeof(kCodePageIds[0]) == 4);
static_assert(sizeof(kTextAtribFlagIds) / sizeof(kTextAtribFlagIds[0]) == 8);
