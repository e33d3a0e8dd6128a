#include "kernel/KernelPackage.h"

#include "kernel/FileTimeRegistration.h"
#include "kernel/TAliases.h"
#include "kernel/TEnvelopeEntity.h"
#include "kernel/TIntegerListElement.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TOwnerElement.h"
#include "kernel/TOwnerEntity.h"
#include "kernel/TPointerElement.h"
#include "kernel/TQuickEntity.h"
#include "kernel/TSortElements.h"
#include "kernel/TStringElement.h"
#include "kernel/TStringListElement.h"
#include "kernel/TTypeElement.h"
#include "kernel/ToolRegistration.h"

namespace {

// The elements module, in its fixed order (the registry's entry order, see RegisterMevraClass), then the element
// classes that models and scripts also name: text messages (scripts post protocol lines) and the alias table with its
// entries (kept in tool parameters and entities, so streams must be able to create them again).
void RegisterElementClasses()
{
    RegisterMevraClass(TElement::StaticClass());
    RegisterMevraClass(TNameElement::StaticClass());
    RegisterMevraClass(TOwnerElement::StaticClass());
    RegisterMevraClass(TEntity::StaticClass());
    RegisterMevraClass(TNameEntity::StaticClass());
    RegisterMevraClass(TOwnerEntity::StaticClass());
    RegisterMevraClass(TEnvelopeEntity::StaticClass());
    RegisterMevraClass(TQuickEntity::StaticClass());
    RegisterMevraClass(TMevraMessage::StaticClass());
    RegisterMevraClass(TStringEntity::StaticClass());
    RegisterMevraClass(TYouShallNotPass::StaticClass());
    RegisterMevraClass(TMevraTextMessage::StaticClass());
    RegisterMevraClass(TAliases::StaticClass());
    RegisterMevraClass(TAliasElement::StaticClass());
}

// The typed value elements and their lists.
void RegisterTypedValueClasses()
{
    RegisterMevraClass(TTypeElement::StaticClass());
    RegisterMevraClass(TBooleanElement::StaticClass());
    RegisterMevraClass(TCharElement::StaticClass());
    RegisterMevraClass(TByteElement::StaticClass());
    RegisterMevraClass(TFloatElement::StaticClass());
    RegisterMevraClass(TStringElement::StaticClass());
    RegisterMevraClass(TIntegerElement::StaticClass());
    RegisterMevraClass(TPointerElement::StaticClass());
    RegisterMevraClass(TPathElement::StaticClass());
    RegisterMevraClass(TIntegerListElement::StaticClass());
    RegisterMevraClass(TStringListElement::StaticClass());
    RegisterMevraClass(TPropertyList::StaticClass());
}

} // namespace

void Kernel_Initialize()
{
    static bool initialized = false;
    if (initialized)
        return;
    initialized = true;
    RegisterElementClasses();
    RegisterTypedValueClasses();
    kernel::RegisterModelClasses();
    kernel::RegisterToolClasses();
    kernel::RegisterWorldClasses();
    kernel::RegisterFileElementClasses();
    kernel::RegisterIniFileClasses();
    kernel::RegisterTimeElementClasses();
    kernel::RegisterWalkAndSortClasses();
}

namespace kernel {

int RegisteredClassCount()
{
    const TMevraClasses* registry = MevraClasses();
    return registry ? registry->ElementsCount() : 0;
}

} // namespace kernel
