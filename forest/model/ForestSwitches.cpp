/*
 * Holds one shared set of switches, which callers read and change in place.
 */
#include "forest/model/ForestSwitches.h"

namespace forest {

ModelSwitches& Prepinace()
{
    static ModelSwitches switches;
    return switches;
}

void ObnovPrepinace()
{
    Prepinace() = ModelSwitches{};
}

} // namespace forest
