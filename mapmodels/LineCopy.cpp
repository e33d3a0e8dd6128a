#include "mapmodels/LineCopy.h"

#include "kernel/TMevraClasses.h"
#include "space/TPolyElement.h"

namespace mapmodels {

TPolyLineElement* NewLineCopy(TPolyLineElement& line, bool reversed)
{
    TElement* made = CreateElementCopy(&line);
    auto* copy = dynamic_cast<TPolyLineElement*>(made);
    if (!copy)
    {
        if (made)
            kernel::Free(made);
        return nullptr;
    }
    // A source whose vertices cannot be read raises here: the half-made copy goes with the error.
    kernel::ElementPtr<TPolyLineElement> owned(copy);
    const int count = line.GetCoordsCount();
    for (int v = 0; v < count; ++v)
    {
        const int from = reversed ? count - 1 - v : v;
        copy->AddXY(line.GetX(from), line.GetY(from));
    }
    copy->RecalculateRect();
    return owned.release();
}

} // namespace mapmodels
