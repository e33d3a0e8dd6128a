/*
 * Vertex reads, single or bulk, throw while armed is set and otherwise pass straight to
 * TPolyLineElement.
 */
#include "testsupport/space/TUnreadableLine.h"

#include "platform/Exception.h"

QUORDA_DEFINE_ELEMENT_CLASS(TUnreadableLine, TPolyLineElement);

T2DCoordinate* TUnreadableLine::GetCoordElement(int index) const
{
    if (armed)
        throw platform::Exception("Vadná linie");
    return TPolyLineElement::GetCoordElement(index);
}

int TUnreadableLine::GetCoordElements(int from, int count, T2DCoordinate** out) const
{
    // Checked before the base call, so a failing bulk read leaves out unwritten.
    if (armed)
        throw platform::Exception("Vadná linie");
    return TPolyLineElement::GetCoordElements(from, count, out);
}
