#include "persistence/PersistencePackage.h"

#include "kernel/KernelPackage.h"
#include "kernel/TMevraClasses.h"
#include "persistence/TLoader.h"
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
    // The readers first, then the writers; the abstract bases and the stream classes are not created by name.
    RegisterMevraClass(TLoader::StaticClass());
    RegisterMevraClass(TLoad::StaticClass());
    RegisterMevraClass(TSaver::StaticClass());
    RegisterMevraClass(TSave::StaticClass());
    RegisterXmlClasses();
}
