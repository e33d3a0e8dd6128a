/*
 * Measures the span between two wall-clock instants, a start and a mark, and turns it into text
 * and alarms. Creating the element or writing true to Start sets both instants; a stop or an alarm
 * query moves only the mark, so asking for Alarm also changes what TimeStr shows next. The
 * interval arrives as text, is checked part by part and kept as one millisecond count, which
 * SpanText writes back in the same form.
 */
#include "kernel/TTimeElement.h"

#include "kernel/PropInfo.h"
#include "kernel/StringHelpers.h"
#include "platform/Text.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

using Milliseconds = std::chrono::milliseconds;

platform::WallTime Now()
{
    return platform::CurrentClock().Now();
}

// The fields are not padded: 3,723,004 ms gives "1:2:3.4", where the 4 is a count of milliseconds
// and not a decimal fraction.
std::string SpanText(Milliseconds span)
{
    const long long ms = span.count() < 0 ? 0 : span.count();
    char text[64];
    std::snprintf(text, sizeof text, "%lld:%lld:%lld.%lld", ms / 3'600'000, ms / 60'000 % 60, ms / 1000 % 60,
                  ms % 1000);
    return text;
}

// A whole number as the platform's integer parsing reads it: a sign, then decimal digits or hexadecimal ones
// after "$" or "0x"; within 32 bits.
bool TryInteger(std::string_view piece, long long& value)
{
    const std::string trimmed = kernel::BezVnejsichMezer(piece);
    const auto [negative, base, text] = platform::SplitNumberPrefix(trimmed);
    if (text.empty())
        return false;
    long long result = 0;
    for (char c : text)
    {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return false;
        result = result * base + digit;
        // Stopping here keeps the accumulator far from overflow however long the text is.
        // 2147483648 itself gets through, because with a minus sign it is the lowest 32-bit value.
        if (result > 0x80000000LL)
            return false;
    }
    value = negative ? -result : result;
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

} // namespace

void TTimeElement::Create()
{
    TOwnerElement::Create();
    m_start = Now();
    m_mark = m_start;
}

std::string TTimeElement::GetInterval() const
{
    return SpanText(m_interval);
}

void TTimeElement::SetInterval(const std::string& text)
{
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (;;)
    {
        const std::size_t colon = text.find(':', from);
        // For the last piece colon is npos, and substr cuts the huge length down to the end of the
        // text. A piece is pushed before the loop can end, so pieces.back() below has an element
        // even for empty text.
        pieces.push_back(kernel::BezVnejsichMezer(std::string_view(text).substr(from, colon - from)));
        if (colon == std::string::npos)
            break;
        from = colon + 1;
    }
    // Hours, minutes, seconds, milliseconds, each "0" until a piece gives it.
    std::string parts[4] = {"0", "0", "0", "0"};
    const std::size_t count = pieces.size();
    if (count >= 3)
        parts[0] = pieces[count - 3];
    if (count >= 2)
        parts[1] = pieces[count - 2];
    const std::string& last = pieces.back();
    const std::size_t dot = last.find('.');
    parts[2] = kernel::BezVnejsichMezer(std::string_view(last).substr(0, dot));
    if (dot != std::string::npos)
        parts[3] = kernel::BezVnejsichMezer(std::string_view(last).substr(dot + 1));

    long long values[4] = {0, 0, 0, 0};
    // With "1:x:5" the hours give 1 and the minutes fail, so the interval becomes one hour.
    for (int i = 0; i < 4; ++i)
    {
        if (!TryInteger(parts[i], values[i]))
            break; // this part and the following ones stay 0
    }
    const long long limits[4] = {24, 60, 60, 1000};
    for (int i = 0; i < 4; ++i)
    {
        if (values[i] < 0 || values[i] >= limits[i])
        {
            m_interval = Milliseconds(0);
            return;
        }
    }
    m_interval = Milliseconds(((values[0] * 60 + values[1]) * 60 + values[2]) * 1000 + values[3]);
}

// The mark moves on every query, also when the answer is false: with an interval of 10 s, polling
// at steady 4 s steps raises no alarm.
bool TTimeElement::GetAlarm()
{
    const platform::WallTime now = Now();
    const auto span = now - m_mark;
    m_mark = now;
    if (span <= m_interval)
        return false;
    if (m_multiAlarm)
    {
        // Whole periods since the previous query, halves to even; a zero interval has no periods to miss.
        const double periods = m_interval.count() == 0
                                   ? 1.0
                                   : std::nearbyint(std::chrono::duration<double, std::milli>(span).count() /
                                                    static_cast<double>(m_interval.count()));
        // A span of 35 s over an interval of 10 s is 3.5 periods, rounded to 4. The room left is
        // tested in double before the cast, so the 32-bit counter cannot overflow.
        if (periods < static_cast<double>(std::numeric_limits<std::int32_t>::max()) - m_alarmCount)
            m_alarmCount += static_cast<std::int32_t>(periods);
        // One period belongs to the alarm being returned now, so 4 periods add 3 to the count.
        if (m_alarmCount > std::numeric_limits<std::int32_t>::min())
            --m_alarmCount;
    }
    return true;
}

void TTimeElement::SetStart(bool start)
{
    if (!start)
        return;
    m_start = Now();
    m_mark = m_start;
    m_alarmCount = 0;
}

void TTimeElement::SetStop(bool stop)
{
    if (stop)
        m_mark = Now();
}

// The text stands still between stops and alarm queries, because it ends at the mark and not at
// the present moment.
std::string TTimeElement::GetTimeStr() const
{
    return SpanText(std::chrono::duration_cast<Milliseconds>(m_mark - m_start));
}

namespace {

constexpr kernel::PropInfo kTimeElementProperties[] = {
    kernel::Property<&TTimeElement::GetInterval, &TTimeElement::SetInterval>("Interval"),
    kernel::ReadOnly<&TTimeElement::GetAlarmCount>("AlarmCount"),
    kernel::Property<&TTimeElement::GetMultiAlarm, &TTimeElement::SetMultiAlarm>("MultiAlarm"),
    kernel::ReadOnly<&TTimeElement::GetAlarm>("Alarm"),
    kernel::WriteOnly<&TTimeElement::SetStart>("Start"),
    kernel::WriteOnly<&TTimeElement::SetStop>("Stop"),
    kernel::ReadOnly<&TTimeElement::GetTimeStr>("TimeStr"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TTimeElement, TOwnerElement, kTimeElementProperties);
