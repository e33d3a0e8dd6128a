#include "forest/model/ForestPackage.h"

#include "forest/model/TLesniMnozina.h"
#include "forest/model/TObecnyLesniPrvek.h"
#include "kernel/KernelPackage.h"
#include "kernel/TMevraClasses.h"

void Forest_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    Kernel_Initialize();
    // The property-colour and grid-column classes (TVlastnosti, TVlastnostiMN, TVlastnostiSloupcu,
    // TVlastnostiSloupcuMN) register first, in that order, when they join; then the forest element and the set.
    RegisterMevraClass(TObecnyLesniPrvek::StaticClass());
    RegisterMevraClass(TLesniMnozina::StaticClass());
}
