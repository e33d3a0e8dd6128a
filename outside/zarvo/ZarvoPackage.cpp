#include "outside/zarvo/ZarvoPackage.h"

#include "kernel/TMevraClasses.h"
#include "outside/zarvo/ScriptMethods.h"
#include "outside/zarvo/TCommandLine.h"
#include "outside/zarvo/TCondCreator.h"

void Zarvo_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    RegisterMevraClass(TCondCreator::StaticClass());
    RegisterMevraClass(TCondition::StaticClass());
    RegisterMevraClass(TCommandLine::StaticClass());

    zarvo::RegisterKernelScriptMethods();
    // A script runs another script through a command line it creates.
    zarvo::RegisterScriptMethod(TCommandLine::StaticClass(), "DoIt",
                                [](TElement& self, std::span<const zarvo::ScriptValue>) {
                                    static_cast<TCommandLine&>(self).DoIt();
                                    return zarvo::ScriptValue();
                                });
}
