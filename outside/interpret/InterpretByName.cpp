/*
 * Translates between an interpret and its class name in both directions.
 */
#include "outside/interpret/InterpretByName.h"

#include "kernel/TMevraClasses.h"
#include "outside/interpret/TInterpret.h"

namespace interpret {

std::string ClassNameOf(const TInterpret* interpret)
{
    return interpret ? interpret->ClassType().name : std::string();
}

TInterpret* NewOfClass(const std::string& className)
{
    TElement* created = className.empty() ? nullptr : CreateElementByName(className);
    auto* made = dynamic_cast<TInterpret*>(created);
    // The cast gives null for an element of another class; the caller gets no pointer to it, so it
    // is freed here.
    if (created && !made)
        kernel::Free(created);
    return made;
}

} // namespace interpret
