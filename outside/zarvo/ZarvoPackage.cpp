#include "outside/zarvo/ZarvoPackage.h"

#include "kernel/TMevraClasses.h"
#include "kernel/TTool.h"
#include "outside/zarvo/ScriptMethods.h"
#include "outside/zarvo/TAllSelector.h"
#include "outside/zarvo/TCommandLine.h"
#include "outside/zarvo/TCondCreator.h"
#include "outside/zarvo/TCreateElement.h"

void Zarvo_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    RegisterMevraClass(TCondCreator::StaticClass());
    RegisterMevraClass(TCondition::StaticClass());
    RegisterMevraClass(TCommandLine::StaticClass());
    RegisterMevraClass(TAllSelector::StaticClass());
    RegisterMevraClass(TCreateElement::StaticClass());

    zarvo::RegisterKernelScriptMethods();
    // Every tool runs from scripts, the command line too (a script runs another script through one it creates).
    zarvo::RegisterScriptMethod(TTool::StaticClass(), "DoIt", [](TElement& self, std::span<const zarvo::ScriptValue>) {
        static_cast<TTool&>(self).DoIt();
        return zarvo::ScriptValue();
    });
    // Tools number their options themselves.
    zarvo::RegisterPropertyNumbering(TTool::StaticClass(), [](TElement& self, int number) {
        return static_cast<TTool&>(self).NumberToPropertyName(number);
    });
}
