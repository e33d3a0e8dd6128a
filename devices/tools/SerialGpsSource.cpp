/*
 * Reads NMEA data from a serial port and reports status, satellites and fixes. The port's cluster
 * event leads to Received, which feeds the bytes to the parser; the parser's callbacks first call
 * MarkValid and then the matching handler. m_running guards this path, since a handler may call
 * Stop at any point in it.
 */
#include "devices/tools/SerialGpsSource.h"

#include "devices/tools/TSerialPort.h"

#include <cctype>

namespace devices::tools {

namespace {

/// The number of a "COMn" port name; −1 for any other name.
std::int32_t ComNumber(const std::string& name)
{
    // Four to six characters leave room for one to three digits.
    if (name.size() < 4 || name.size() > 6 || (name.compare(0, 3, "COM") != 0 && name.compare(0, 3, "com") != 0))
        return -1;
    std::int32_t number = 0;
    for (std::size_t i = 3; i < name.size(); ++i)
    {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return -1;
        // "COM12" gives 1, then 1 · 10 + 2 = 12.
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

} // namespace

std::string GpsPortText(const GpsStatus& status)
{
    return status.comPort > 0 ? "COM" + std::to_string(status.comPort) : status.portName;
}

SerialGpsSource::SerialGpsSource(GpsSettings settings) : m_settings(std::move(settings))
{
    // A sentence's news come after the status it makes valid.
    m_parser.SetOnFix([this](const GpsFix& fix) {
        MarkValid();
        // Checked again because the status handler called by MarkValid may have stopped the
        // source.
        if (m_running && m_handlers.fix)
            m_handlers.fix(fix);
    });
    m_parser.SetOnSatellites([this](const std::vector<GpsSatellite>& satellites) {
        MarkValid();
        if (m_running && m_handlers.satellites)
            m_handlers.satellites(satellites);
    });
    m_parser.SetOnValidSentence([this] { MarkValid(); });
}

SerialGpsSource::~SerialGpsSource()
{
    Stop();
}

void SerialGpsSource::MarkValid()
{
    if (m_valid || !m_running)
        return;
    m_valid = true;
    if (m_handlers.status)
        m_handlers.status(Status());
}

GpsStatus SerialGpsSource::Status() const
{
    GpsStatus status;
    status.validNmea = m_valid;
    status.baudRate = m_settings.baudRate;
    status.comPort = ComNumber(m_settings.port);
    status.portName = m_settings.port;
    return status;
}

bool SerialGpsSource::Start(Handlers handlers)
{
    Stop();
    m_handlers = std::move(handlers);
    m_port = kernel::MakeElement<TSerialPort>();
    m_port->SetCommPort(m_settings.port);
    m_port->SetBaudRate(m_settings.baudRate);
    m_port->SetActive(true);
    // SetActive returns nothing that is used here, so a failed opening shows in the port still
    // being inactive.
    if (!m_port->GetActive())
    {
        m_port.reset();
        return false;
    }
    // The element's own cluster handler is replaced by the parser's.
    m_port->SetOnRxClusterEvent([this](TSerialPort* port) { Received(*port); });
    m_running = true;
    m_valid = false;
    if (m_handlers.status)
        m_handlers.status(Status());
    return true;
}

void SerialGpsSource::Received(TSerialPort& port)
{
    TSerialCluster cluster;
    // A handler may stop the source between two clusters, and the rest are then left unread.
    while (m_running && port.TakeNextCluster(cluster))
        m_parser.Feed(cluster.bytes);
}

void SerialGpsSource::Stop()
{
    m_running = false;
    if (m_port)
    {
        // The port is closed but not released: Stop can run inside this port's own event, where
        // destroying it would pull the object from under the running call.
        m_port->SetOnRxClusterEvent(nullptr);
        m_port->SetActive(false);
    }
}

} // namespace devices::tools
