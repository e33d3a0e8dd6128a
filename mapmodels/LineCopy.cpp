#include "mapmodels/LineCopy.h"

#include "kernel/TMevraClasses.h"
#include "space/TPolyElement.h"

namespace mapmodels {

TPolyLineElement* NewLineCopy(TPolyLineElement& line)
{
    TElement* made = CreateElementCopy(&line);
    auto* copy = dynamic_cast<TPolyLineElement*>(made);
    if (!copy)
    {
        if (made)
            kernel::Free(made);
        return nullptr;
    }
    for (int v = 0; v < line.GetCoordsCount(); ++v)
        copy->AddXY(line.GetX(v), line.GetY(v));
    copy->RecalculateRect();
    return copy;
}

} // namespace mapmodels
