#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

/**
 * A repeating timer of the main thread: while it is enabled its handler runs every `Interval` milliseconds, from
 * the message loop (never from inside another handler's code). An interval of 0 never fires: the platform's timer
 * of interval 0 does not run, unlike a 0 ms QTimer, which would fire on every pass of the loop.
 *
 * Changing the interval or enabling the timer starts the interval anew. Main thread only.
 */
class Timer
{
public:
    using Handler = std::function<void()>;

    virtual ~Timer() = default;

    std::uint32_t GetInterval() const { return m_interval; }
    void SetInterval(std::uint32_t milliseconds);
    bool GetEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    void SetHandler(Handler handler) { m_handler = std::move(handler); }

protected:
    /// Runs the handler (a copy: the handler may replace itself or free the timer).
    void Fire();
    /// Called after the interval or the enabled flag changed; the implementation (re)starts or stops its clock.
    virtual void Restart() = 0;
    /// True while the timer can fire: enabled with an interval above 0.
    bool Running() const { return m_enabled && m_interval > 0; }

private:
    std::uint32_t m_interval = 1000;
    bool m_enabled = false;
    Handler m_handler;
};

/** Makes the timers of the program; the headless service also fires them when the application pumps. */
class TimerService
{
public:
    virtual ~TimerService() = default;
    virtual std::unique_ptr<Timer> CreateTimer() = 0;
    /// Fires every timer whose interval has passed on the platform clock, once each; answers how many fired.
    /// Timers that the window system drives fire on their own and answer 0 here.
    virtual int FireDue() { return 0; }
};

/**
 * Timers on the platform clock (platform::CurrentClock, a FakeClock in tests): a timer is due when the clock's
 * tick count has moved on by its interval since it started or last fired, and it fires when the application pumps
 * (Application::ProcessMessages). However many intervals passed, a due timer fires once per pump, as the
 * platform's timer messages coalesce.
 */
class HeadlessTimerService : public TimerService
{
public:
    HeadlessTimerService();
    std::unique_ptr<Timer> CreateTimer() override;
    int FireDue() override;

    /// The timers alive now; shared with them so a timer may outlive the service that made it.
    struct Registry;

private:
    std::shared_ptr<Registry> m_registry;
};

/// The timer service in use; headless until another is installed.
TimerService& Timers();
/// Installs a timer service and returns the previous one; null restores a headless one. Timers made by the
/// previous service keep working while it lives.
std::unique_ptr<TimerService> InstallTimers(std::unique_ptr<TimerService> service);

} // namespace platform
