/*
 * Keeps a GPS source going for an element without a window and turns its reports into protocol
 * messages. Create only posts a message; HandleMessage receives it and calls Start, and later
 * setting changes come back to Start through Restart. m_startPending separates the two phases, and
 * m_source is set only after a start that succeeded.
 */
#include "devices/tools/TGPSTool.h"

#include "kernel/PropInfo.h"
#include "kernel/TMevraMessage.h"
#include "kernel/UnsignedProperty.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

namespace {

constexpr kernel::PropInfo kGpsToolProperties[] = {
    kernel::Property<&TGPSTool::GetGpsSource, &TGPSTool::SetGpsSource>("GpsSource"),
    kernel::Property<&TGPSTool::GetGpsPort, &TGPSTool::SetGpsPort>("GpsPort"),
    kernel::UnsignedProperty<&TGPSTool::GetGpsBaudRate, &TGPSTool::SetGpsBaudRate>("GpsBaudRate"),
    kernel::Property<&TGPSTool::GetGpsdHost, &TGPSTool::SetGpsdHost>("GpsdHost"),
    kernel::Property<&TGPSTool::GetGpsdPort, &TGPSTool::SetGpsdPort>("GpsdPort"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TGPSTool, TOwnerEntity, kGpsToolProperties);

TGPSTool::TGPSTool() = default;
TGPSTool::~TGPSTool() = default;

void TGPSTool::Create()
{
    TOwnerEntity::Create();
    // Started from the queue, so that the script that creates the tool sets its source first.
    m_startPending = true;
    PostMsg(kStartSource, this);
}

void TGPSTool::HandleMessage(TMevraMessage*& msg, bool& handled)
{
    // The receiver is compared as well as the number, so a start message meant for another element
    // goes on to the base class.
    if (msg && msg->GetMessage() == kStartSource && msg->GetReceiver() == this)
    {
        handled = true;
        // A second start message finds the flag cleared and is swallowed without a restart.
        if (m_startPending)
            Start();
        return;
    }
    TOwnerEntity::HandleMessage(msg, handled);
}

void TGPSTool::Destroy()
{
    Stop();
    m_retired.reset();
    TOwnerEntity::Destroy();
}

void TGPSTool::Restart()
{
    if (!m_startPending)
        Start();
}

void TGPSTool::Start()
{
    m_startPending = false;
    // The old source is stopped before the new one opens, since both may want the same device.
    Stop();
    auto source = devices::tools::MakeGpsSource(m_settings);
    devices::tools::GpsSource::Handlers handlers;
    handlers.status = [this](const devices::tools::GpsStatus& status) {
        if (!status.validNmea)
            PostTextMsg(tm_Protocol, "Trying to connect...");
        else if (status.comPort == -1 && status.portName == devices::tools::GpsSettings::kGpsd)
            PostTextMsg(tm_Protocol, "GpsGate Direct!");
        else
            PostTextMsg(tm_Protocol,
                        "GPS OK! " + devices::tools::GpsPortText(status) + ", " + std::to_string(status.baudRate));
    };
    handlers.satellites = [this](const std::vector<devices::GpsSatellite>& satellites) {
        // One message per satellite: id 12 with snr 40 gives "PRN: 12 SNR: 40".
        for (const devices::GpsSatellite& satellite : satellites)
            PostTextMsg(tm_Protocol, "PRN: " + std::to_string(satellite.id) + " SNR: " + std::to_string(satellite.snr));
    };
    // The source stays in a local until it has started, so a failure leaves m_source null and
    // GetRunning() false. The pending flag is already cleared, so the next setting written tries
    // again.
    if (!source->Start(std::move(handlers)))
    {
        platform::Notify().ShowInformation("Component is not installed !");
        return;
    }
    m_source = std::move(source);
}

void TGPSTool::Stop()
{
    if (!m_source)
        return;
    m_source->Stop();
    m_retired = std::move(m_source);
}

void TGPSTool::SetGpsSource(const std::string& source)
{
    // After the first start each setter restarts at once: three settings written in a row make
    // three starts, the first two with a mix of old and new values.
    m_settings.source = source;
    Restart();
}

void TGPSTool::SetGpsPort(const std::string& port)
{
    m_settings.port = port;
    Restart();
}

void TGPSTool::SetGpsBaudRate(std::uint32_t rate)
{
    m_settings.baudRate = rate;
    Restart();
}

void TGPSTool::SetGpsdHost(const std::string& host)
{
    m_settings.gpsdHost = host;
    Restart();
}

void TGPSTool::SetGpsdPort(const std::string& port)
{
    m_settings.gpsdPort = port;
    Restart();
}
