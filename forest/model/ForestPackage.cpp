#include "forest/model/ForestPackage.h"

#include "forest/codelists/TIniFileTool.h"
#include "forest/codelists/TLesniStringListElement.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/CodeRecords.h"
#include "forest/model/DecisionRows.h"
#include "forest/model/MapBlocks.h"
#include "forest/model/ForestSets.h"
#include "forest/model/OwnerRecords.h"
#include "forest/model/ParkDirectives.h"
#include "forest/model/RuleSets.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TRadekLHEvidence.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniMnozina.h"
#include "forest/model/TObecnyLesniPrvek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "forest/model/TVlastnosti.h"
#include "forest/model/UnitList.h"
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
    // The plan tree. The header, compartment, sub-compartment, stand and stand group are created by name as
    // their "Moje" classes; the model's own code and the sets create the base classes.
    RegisterMevraClass(TEtaz::StaticClass());
    RegisterMevraClass(TDrevina::StaticClass());
    RegisterMevraClass(TDrevinaMN::StaticClass());
    RegisterMevraClass(TPoskozeni::StaticClass());
    RegisterMevraClass(TZalesneniMN::StaticClass());
    RegisterMevraClass(TZalesneni::StaticClass());
    RegisterMevraClass(TPorostniSkupinaMoje::StaticClass());
    RegisterMevraClass(TZvlSt::StaticClass());
    RegisterMevraClass(TKategorie1::StaticClass());
    RegisterMevraClass(TDilecMoje::StaticClass());
    RegisterMevraClass(TPorostMoje::StaticClass());
    RegisterMevraClass(TOddeleniMoje::StaticClass());
    RegisterMevraClass(TLHCMoje::StaticClass());
    RegisterMevraClass(TBezlesi::StaticClass());
    RegisterMevraClass(TJinyPozemek::StaticClass());
    RegisterMevraClass(TOstatni::StaticClass());
    RegisterMevraClass(TRadekRozhodnuti::StaticClass());
    RegisterMevraClass(TRadekRozhodnutiMN::StaticClass());
    // The workstation's list of forest units with its raster folders and map rectangles.
    RegisterMevraClass(TObdelniky::StaticClass());
    RegisterMevraClass(TObdelnikyMN::StaticClass());
    RegisterMevraClass(TpolozkaSeznamuCelkuMN::StaticClass());
    RegisterMevraClass(TpolozkaSeznamuCelku::StaticClass());
    RegisterMevraClass(TAdresarRastru::StaticClass());
    RegisterMevraClass(TAdresarRastruMN::StaticClass());
    RegisterMevraClass(TRadekLHEvidence::StaticClass());
    RegisterMevraClass(TRadekLHEvidenceMN::StaticClass());
    // The assignment of stands to map blocks, cached as an object file in the project folder.
    RegisterMevraClass(TOddDilPorSkABlokMapy::StaticClass());
    RegisterMevraClass(TOddDilPorSkABlokMapyMN::StaticClass());
}
