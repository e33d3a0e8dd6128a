/*
 * Answers polls for an elapsed interval by comparing the clock with the last alarm, which moves
 * forward whenever a poll answers true.
 */
#include "kernel/TTickElement.h"

#include "kernel/PropInfo.h"
#include "kernel/UnsignedProperty.h"
#include "platform/Clock.h"

void TTickElement::Reset()
{
    m_lastAlarm = platform::CurrentClock().TickCount();
    m_start = m_lastAlarm;
    m_pause = false;
}

bool TTickElement::GetAlarm()
{
    if (m_pause)
        return false;
    const std::uint64_t now = platform::CurrentClock().TickCount();
    // The first test keeps the unsigned subtraction from wrapping. With interval 100 and last
    // alarm 1000, tick 1100 answers false and 1101 true.
    if (now <= m_lastAlarm || now - m_lastAlarm <= m_interval)
        return false;
    m_lastAlarm = now;
    return true;
}

namespace {

// Reading Alarm calls GetAlarm, so a read that answers true also uses the alarm up.
constexpr kernel::PropInfo kTickElementProperties[] = {
    kernel::UnsignedProperty<&TTickElement::GetInterval, &TTickElement::SetInterval>("Interval"),
    kernel::Property<&TTickElement::GetPause, &TTickElement::SetPause>("Pause"),
    kernel::ReadOnly<&TTickElement::GetAlarm>("Alarm"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TTickElement, TOwnerElement, kTickElementProperties);
