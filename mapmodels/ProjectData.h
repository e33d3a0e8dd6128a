#pragma once

#include "kernel/TElement.h"

class TEntity;

namespace mapmodels {

/// The project's data: "DATA" of the object model; none without it.
TEntity* ProjectDataEntity();

/// The first element of the class among the children of the object model's "DATA"; none without either.
TElement* ProjectDataElement(const kernel::ElementClass& cls);

template <class T> T* ProjectData()
{
    return static_cast<T*>(ProjectDataElement(T::StaticClass()));
}

} // namespace mapmodels
