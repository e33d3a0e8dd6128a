#include "mapmodels/ProjectData.h"

#include "kernel/TEntity.h"
#include "kernel/TWorld.h"
#include "mapmodels/LayerNames.h"

namespace mapmodels {

TElement* ProjectDataElement(const kernel::ElementClass& cls)
{
    TObjectModel* objectModel = World ? World->GetObjectModel() : nullptr;
    auto* data = objectModel ? dynamic_cast<TEntity*>(objectModel->FindElementName(kDataEntity)) : nullptr;
    return data ? data->FindElementClass(cls) : nullptr;
}

} // namespace mapmodels
