#include "forest/model/ForestPackage.h"

#include "forest/codelists/TIniFileTool.h"
#include "forest/codelists/TLesniStringListElement.h"
#include "forest/model/TLesniMnozina.h"
#include "forest/model/TObecnyLesniPrvek.h"
#include "forest/model/TVlastnosti.h"
#include "kernel/KernelPackage.h"
#include "kernel/TMevraClasses.h"

void Forest_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    Kernel_Initialize();
    // The property-colour and grid-column classes first, then the forest element and the set.
    RegisterMevraClass(TVlastnosti::StaticClass());
    RegisterMevraClass(TVlastnostiMN::StaticClass());
    RegisterMevraClass(TVlastnostiSloupcu::StaticClass());
    RegisterMevraClass(TVlastnostiSloupcuMN::StaticClass());
    RegisterMevraClass(TObecnyLesniPrvek::StaticClass());
    RegisterMevraClass(TLesniMnozina::StaticClass());
    RegisterMevraClass(TIniFileTool::StaticClass());
    RegisterMevraClass(TLesniStringListElement::StaticClass());
}
