/*
 * Coordinate reads that fail on demand: while a line is armed, both overrides can throw
 * platform::Exception, and otherwise they hand on to TKindLine.
 */
#include "JoiningFixtures.h"

#include "platform/Exception.h"

namespace fixtures {

QUORDA_DEFINE_ELEMENT_CLASS(TFaultyLine, TKindLine);

T2DCoordinate* TFaultyLine::GetCoordElement(int index) const
{
    if (armed)
        throw platform::Exception("Vadná linie");
    return TKindLine::GetCoordElement(index);
}

int TFaultyLine::GetCoordElements(int from, int count, T2DCoordinate** out) const
{
    // Reads of other counts pass even while armed.
    if (armed && count == 2)
        throw platform::Exception("Vadná linie");
    return TKindLine::GetCoordElements(from, count, out);
}

} // namespace fixtures
