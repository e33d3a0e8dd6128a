/*
 * Spaces out reports: Start sets the stride, Due applies it from the last reported position.
 */
#include "linenet/WalkPacing.h"

#include "platform/Services.h"

#include <algorithm>

namespace linenet {

void WalkPacer::Start(std::int32_t maximum)
{
    m_ranged = true;
    // Without the floor of 1, a maximum of 50 gives 0 and an unmoved position stays due.
    m_step = std::max<std::int32_t>(1, maximum / 100);
    m_next = 0;
    m_idle = 0;
}

bool WalkPacer::Due(std::int32_t position)
{
    if ((m_ranged && position >= m_next) || ++m_idle >= kPumpEvery)
    {
        m_next = position + m_step;
        m_idle = 0;
        return true;
    }
    return false;
}

} // namespace linenet
