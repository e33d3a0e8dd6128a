#pragma once

#include "kernel/TOwnerEntity.h"
#include "kernel/TWorld.h"
#include "mapmodels/MapModelsPackage.h"
#include "space/TAreaElement.h"

namespace mapmodels_tests {

/** A world whose object model holds the project's "DATA" entity; the world goes with the object. */
class ProjectWorld
{
public:
    ProjectWorld()
    {
        MapModels_Initialize();
        World = kernel::NewElement<TWorld>();
        m_data = kernel::NewElement<TOwnerEntity>();
        m_data->SetName("DATA");
        World->GetObjectModel()->AddElement(m_data);
    }
    ~ProjectWorld() { kernel::Free(World); }
    ProjectWorld(const ProjectWorld&) = delete;
    ProjectWorld& operator=(const ProjectWorld&) = delete;

    /// A new element of the class filed into "DATA".
    template <class T> T* Add()
    {
        T* element = kernel::NewElement<T>();
        m_data->AddElement(element);
        return element;
    }

private:
    TOwnerEntity* m_data = nullptr;
};

/// A closed square area with its lower left corner at (x, y) and the side a.
inline TAreaElement* SquareArea(double x, double y, double a)
{
    auto* area = kernel::NewElement<TAreaElement>();
    area->AddXY(x, y);
    area->AddXY(x, y + a);
    area->AddXY(x + a, y + a);
    area->AddXY(x + a, y);
    area->AddXY(x, y);
    area->RecalculateRect();
    return area;
}

} // namespace mapmodels_tests
