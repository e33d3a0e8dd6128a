// A plug-in for the tests: it registers one class of its own when the program initialises it.
#include "kernel/TMevraClasses.h"
#include "kernel/TOwnerElement.h"

class TPlugInProbe : public TOwnerElement
{
public:
    QUORDA_ELEMENT_CLASS(TPlugInProbe)
};

QUORDA_DEFINE_ELEMENT_CLASS(TPlugInProbe, TOwnerElement);

extern "C" __attribute__((visibility("default"))) void MevraPluginInitialize()
{
    static bool registered = false;
    if (!registered)
        RegisterMevraClass(TPlugInProbe::StaticClass());
    registered = true;
}
