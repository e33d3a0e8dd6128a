#include "forest/model/ForestPackage.h"

#include "forest/codelists/TIniFileTool.h"
#include "forest/codelists/TLesniStringListElement.h"
#include "forest/model/CodeRecords.h"
#include "forest/model/OwnerRecords.h"
#include "forest/model/ParkDirectives.h"
#include "forest/model/RuleSets.h"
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
    // The code sets of a forest unit that set files and scripts create by name; the others are created only by
    // the code that needs them.
    RegisterMevraClass(Tmajetky::StaticClass());
    RegisterMevraClass(TmajetkyMN::StaticClass());
    RegisterMevraClass(TMajPoPorostech::StaticClass());
    RegisterMevraClass(TMajPoPorostechMN::StaticClass());
    RegisterMevraClass(TTransforDleMajiteleMN::StaticClass());
    RegisterMevraClass(TTransforDleMajitele::StaticClass());
    RegisterMevraClass(THospSoubPhsMN::StaticClass());
    RegisterMevraClass(THospSoubPhs::StaticClass());
    RegisterMevraClass(TLesTypPhsMN::StaticClass());
    RegisterMevraClass(TLesTypPhs::StaticClass());
    RegisterMevraClass(TDrKtgPhsMN::StaticClass());
    RegisterMevraClass(TDrKtgPhs::StaticClass());
    RegisterMevraClass(TSpecPodHSPhsMN::StaticClass());
    RegisterMevraClass(TSpecPodHSPhs::StaticClass());
    RegisterMevraClass(TProbirkaPhsMN::StaticClass());
    RegisterMevraClass(TProbirkaPhs::StaticClass());
    RegisterMevraClass(TParkRSHMN::StaticClass());
    RegisterMevraClass(TParkRSH::StaticClass());
    RegisterMevraClass(TCisHsMN::StaticClass());
    RegisterMevraClass(TCisHs::StaticClass());
    RegisterMevraClass(TVybTextMN::StaticClass());
    RegisterMevraClass(TVybText::StaticClass());
    RegisterMevraClass(TPoznNmdDto::StaticClass());
    RegisterMevraClass(TOLH::StaticClass());
    RegisterMevraClass(TOLHMN::StaticClass());
}
