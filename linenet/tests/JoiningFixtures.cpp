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

} // namespace fixtures
