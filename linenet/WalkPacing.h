#pragma once

#include <cstdint>

namespace linenet {

/**
 * Paces what a long walk reports per step. The walks of the line network call it once per line, leaf or face
 * step; posting a progress message and pumping the queue at every one of hundreds of thousands of steps would
 * cost more than the work, so a step is due only when the position has moved by a hundredth of the range since
 * the last report, or after kPumpEvery steps without one.
 */
class WalkPacer
{
public:
    static constexpr std::int32_t kPumpEvery = 256;

    /// A new progress range: the first step is due. Without a range only every kPumpEvery-th step is due.
    void Start(std::int32_t maximum);
    /// Counts one step; true when this one should report and pump.
    bool Due(std::int32_t position);

private:
    bool m_ranged = false;
    std::int32_t m_step = 1;
    std::int32_t m_next = 0;
    std::int32_t m_idle = 0;
};

} // namespace linenet
