#include "kernel/TMevraMessage.h"

#include "kernel/MessageDispatch.h"
#include "kernel/PostedReceivers.h"
#include "kernel/PropInfo.h"
#include "platform/MessageQueue.h"
#include "platform/Services.h"

#include <chrono>
#include <ctime>

namespace {

constexpr kernel::PropInfo kMevraMessageProperties[] = {
    kernel::Property<&TMevraMessage::GetMessage, &TMevraMessage::SetMessage>("Message"),
    kernel::Property<&TMevraMessage::GetSender, &TMevraMessage::SetSender>("Sender"),
    kernel::Property<&TMevraMessage::GetReceiver, &TMevraMessage::SetReceiver>("Receiver"),
    kernel::Property<&TMevraMessage::GetData, &TMevraMessage::SetData>("Data"),
    kernel::Property<&TMevraMessage::GetKillData, &TMevraMessage::SetKillData>("KillData"),
    kernel::Property<&TMevraMessage::GetTime, &TMevraMessage::SetTime>("Time"),
    kernel::WriteOnly<&TMevraMessage::DoPostIt>("PostIt"),
    kernel::WriteOnly<&TMevraMessage::DoSendIt>("SendIt"),
};

constexpr kernel::PropInfo kMevraTextMessageProperties[] = {
    kernel::Property<&TMevraTextMessage::GetMessageText, &TMevraTextMessage::SetMessageText>("Text"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMevraMessage, TElement, kMevraMessageProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMevraTextMessage, TMevraMessage, kMevraTextMessageProperties);

namespace {

// The local date and time as the platform's date-time value: whole days since 30 December 1899, the time of
// day as the fraction.
double LocalNow()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const sys_days day{year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
                       static_cast<unsigned>(local.tm_mday)};
    const auto epoch = sys_days{year{1899} / December / 30};
    const double millis = static_cast<double>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    const double secondOfDay = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + millis / 1000.0;
    return static_cast<double>((day - epoch).count()) + secondOfDay / 86400.0;
}

} // namespace

void TMevraMessage::Create()
{
    TElement::Create();
    m_time = LocalNow();
}

void TMevraMessage::Create(int message, TElement* sender, TElement* receiver, TElement* data, bool killData)
{
    Create();
    m_message = message;
    m_sender = sender;
    m_receiver = receiver;
    m_data = data;
    m_killData = killData;
}

void TMevraMessage::Destroy()
{
    kernel::ForgetPostedMessage(this);
    if (m_killData)
    {
        TElement* data = m_data;
        m_data = nullptr;
        try
        {
            kernel::Free(data);
        }
        catch (...)
        {
            // The message goes in any case; its data's failure to die is not the receiver's concern, and a report
            // would post a message while this one is being freed by the loop that delivered it.
        }
    }
    TElement::Destroy();
}

void TMevraMessage::Post()
{
    kernel::NotePostedReceiver(this, m_receiver);
    platform::MessageQueue& queue = platform::Queue();
    // A queue that nobody pumps with a dispatcher drops what waits too long; it must free the message it drops.
    if (!queue.HasDiscarder())
        queue.SetDiscarder(kernel::DiscardElementMessage);
    queue.Post(
        {platform::kMevraMessageCode, platform::kMevraMessageWParam, reinterpret_cast<std::intptr_t>(this)});
}

void TMevraMessage::Send()
{
    bool handled = false;
    kernel::DeliverElementMessage(this, handled);
}

void TMevraMessage::DoPostIt(std::int32_t value)
{
    if (value != 0)
        m_message = value;
    Post();
}

void TMevraMessage::DoSendIt(std::int32_t value)
{
    if (value != 0)
        m_message = value;
    Send();
}
