/*
 * Runs repeating timers off the platform clock and holds the timer service in use. Each headless
 * timer enters itself in a registry shared with its service, and FireDue walks that registry and
 * fires what is due. Setting the interval or the enabled flag restarts the count.
 */
#include "platform/Timer.h"

#include "platform/Clock.h"

#include <algorithm>

namespace platform {

void Timer::SetInterval(std::uint32_t milliseconds)
{
    m_interval = milliseconds;
    Restart();
}

void Timer::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    Restart();
}

void Timer::Fire()
{
    // An empty handler tests false, so a timer without one fires silently.
    if (Handler handler = m_handler)
        handler();
}

class HeadlessTimer;

struct HeadlessTimerService::Registry
{
    // Not owning: timers add themselves when constructed and leave when destroyed.
    std::vector<HeadlessTimer*> timers;
};

class HeadlessTimer : public Timer
{
public:
    explicit HeadlessTimer(std::shared_ptr<HeadlessTimerService::Registry> registry) : m_registry(std::move(registry))
    {
        m_registry->timers.push_back(this);
    }
    ~HeadlessTimer() override { std::erase(m_registry->timers, this); }

    /// Fires when running and due; answers whether it fired.
    bool FireIfDue()
    {
        if (!Running())
            return false;
        const std::uint64_t now = CurrentClock().TickCount();
        if (now - m_start < GetInterval())
            return false;
        // Set before the handler runs, since the handler may free this timer; no member is touched
        // afterwards. Counting from now drops missed intervals: with interval 100, start 0 and
        // clock 350, it fires once and is next due at 450.
        m_start = now;
        Fire();
        return true;
    }

protected:
    void Restart() override { m_start = CurrentClock().TickCount(); }

private:
    std::shared_ptr<HeadlessTimerService::Registry> m_registry;
    std::uint64_t m_start = 0;
};

HeadlessTimerService::HeadlessTimerService() : m_registry(std::make_shared<Registry>())
{
}

std::unique_ptr<Timer> HeadlessTimerService::CreateTimer()
{
    return std::make_unique<HeadlessTimer>(m_registry);
}

int HeadlessTimerService::FireDue()
{
    // A handler may free timers or make new ones: walk a copy and skip the ones that went meanwhile.
    const std::vector<HeadlessTimer*> timers = m_registry->timers;
    int fired = 0;
    for (HeadlessTimer* timer : timers)
    {
        // Only the pointer value is compared, so a freed timer is never dereferenced.
        if (std::find(m_registry->timers.begin(), m_registry->timers.end(), timer) == m_registry->timers.end())
            continue;
        if (timer->FireIfDue())
            ++fired;
    }
    return fired;
}

namespace {

std::unique_ptr<TimerService>& Slot()
{
    static std::unique_ptr<TimerService> service = std::make_unique<HeadlessTimerService>();
    return service;
}

} // namespace

TimerService& Timers()
{
    return *Slot();
}

std::unique_ptr<TimerService> InstallTimers(std::unique_ptr<TimerService> service)
{
    if (!service)
        service = std::make_unique<HeadlessTimerService>();
    // After the swap the parameter holds the previous service, which passes to the caller.
    std::swap(service, Slot());
    return service;
}

} // namespace platform
