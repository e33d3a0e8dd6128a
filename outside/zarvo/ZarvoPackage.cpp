#include "outside/zarvo/ZarvoPackage.h"

#include "kernel/TMevraClasses.h"
#include "outside/zarvo/TCondCreator.h"

void Zarvo_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    RegisterMevraClass(TCondCreator::StaticClass());
    RegisterMevraClass(TCondition::StaticClass());
}
