#include "forest/model/ForestSwitches.h"

namespace forest {

PrepinaceModelu& Prepinace()
{
    static PrepinaceModelu switches;
    return switches;
}

void ObnovPrepinace()
{
    Prepinace() = PrepinaceModelu{};
}

} // namespace forest
