#include "persistence/PersistencePackage.h"

#include "dunel/DunelPackage.h"
#include "kernel/KernelPackage.h"
#include "kernel/TMevraClasses.h"
#include "persistence/TCompareModel.h"
#include "persistence/TDatabaseClass.h"
#include "persistence/TExchangeElementClass.h"
#include "persistence/TLoader.h"
#include "persistence/TRyx30Loader.h"
#include "persistence/TStreamLoader.h"
#include "persistence/TStreamSaver.h"
#include "persistence/XmlRegistration.h"

void Persistence_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    Kernel_Initialize();
    // The reader of the older files creates the Dunel element classes by name.
    Dunel_Initialize();
    // The readers first, then the writers; the abstract bases and the stream classes are not created by name.
    RegisterMevraClass(TLoader::StaticClass());
    RegisterMevraClass(TLoad::StaticClass());
    RegisterMevraClass(TSaver::StaticClass());
    RegisterMevraClass(TSave::StaticClass());
    RegisterXmlClasses();
    RegisterMevraClass(TRyx30Loader::StaticClass());
    RegisterMevraClass(TExchangeElementClass::StaticClass());
    RegisterMevraClass(TCompareModel::StaticClass());
    RegisterMevraClass(TCompareNode::StaticClass());
    RegisterMevraClass(TCompareNodes::StaticClass());
    RegisterMevraClass(TDatabaseClass::StaticClass());
}
