/*
 * Backs each platform timer with a QTimer of its own, whose timeout calls Fire.
 */
#include "platform/qt/QtTimers.h"

#include <QTimer>

namespace platform_qt {

namespace {

class QtTimer : public platform::Timer
{
public:
    QtTimer()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Fire(); });
    }

protected:
    void Restart() override
    {
        // QTimer takes an int, so a longer interval is capped: 3000000000 becomes 2147483647
        // instead of turning negative.
        if (Running())
            m_timer.start(static_cast<int>(std::min<std::uint32_t>(GetInterval(), INT32_MAX)));
        else
            m_timer.stop();
    }

private:
    QTimer m_timer;
};

} // namespace

std::unique_ptr<platform::Timer> QtTimerService::CreateTimer()
{
    return std::make_unique<QtTimer>();
}

} // namespace platform_qt
