#pragma once

#include "platform/Timer.h"

namespace platform_qt {

/** Timers on QTimer, fired by the Qt loop; an interval of 0 stops the QTimer instead of firing on every pass. */
class QtTimerService : public platform::TimerService
{
public:
    std::unique_ptr<platform::Timer> CreateTimer() override;
};

} // namespace platform_qt
