/*
 * Reaches the project's data from the global World through its object model, answering null at the
 * first step that fails.
 */
#include "mapmodels/ProjectData.h"

#include "kernel/TEntity.h"
#include "kernel/TWorld.h"
#include "mapmodels/LayerNames.h"

namespace mapmodels {

TEntity* ProjectDataEntity()
{
    TObjectModel* objectModel = World ? World->GetObjectModel() : nullptr;
    // An element of that name that is no entity also gives null.
    return objectModel ? dynamic_cast<TEntity*>(objectModel->FindElementName(kDataEntity)) : nullptr;
}

TElement* ProjectDataElement(const kernel::ElementClass& cls)
{
    TEntity* data = ProjectDataEntity();
    return data ? data->FindElementClass(cls) : nullptr;
}

} // namespace mapmodels
