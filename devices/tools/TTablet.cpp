/*
 * Takes a serial digitizer from switch-on to filtered button and position events. Switching on
 * reads the configuration, opens the port and queues the init string, which a timer sends until
 * the queue is empty. Received clusters pass through the record decoder, then the motion filter,
 * then the handler. Line settings and record layout must be in place before the port opens, and
 * the init string needs an open port.
 */
#include "devices/tools/TTablet.h"

#include "kernel/PropInfo.h"
#include "kernel/Ref.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Timer.h"
#include "platform/RegularFile.h"

#include <fstream>
#include <sstream>

namespace {

constexpr kernel::PropInfo kTabletProperties[] = {
    kernel::Property<&TTablet::GetConfigFile, &TTablet::SetConfigFile>("ConfigFile"),
    kernel::Property<&TTablet::GetMoveTolerance, &TTablet::SetMoveTolerance>("MoveTolerance").Default(1),
};

/// The pause before each piece of the init string.
constexpr std::uint32_t kInitPieceDelayMs = 100;
/// A configuration file is a few hundred bytes; anything far beyond is no tablet file.
constexpr std::streamsize kMaxConfigBytes = 64 * 1024;

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TTablet, TSerialPort, kTabletProperties);

TTablet::TTablet() = default;
TTablet::~TTablet() = default;

void TTablet::Create()
{
    TSerialPort::Create();
    m_moveTolerance = 1;
}

void TTablet::Destroy()
{
    // The timer's callback holds a bare this, so the timer goes before the base class is torn
    // down.
    m_initTimer.reset();
    m_onTabletEvent = nullptr;
    TSerialPort::Destroy();
}

void TTablet::SetMoveTolerance(std::int32_t tolerance)
{
    // The filter gets the corrected value, not the argument: -5 and 0 both reach it as 1.
    m_moveTolerance = tolerance > 0 ? tolerance : 1;
    m_filter.SetTolerance(m_moveTolerance);
}

void TTablet::SetActive(bool active)
{
    if (!active)
    {
        // Unsent pieces are dropped, so a later switch-on does not send the rest of an old init
        // string.
        m_initPieces.clear();
        if (m_initTimer)
            m_initTimer->SetEnabled(false);
        TSerialPort::SetActive(false);
        return;
    }
    m_decoder.Reset();
    SetMoveTolerance(m_moveTolerance);
    if (!ReadConfig())
        return;
    TSerialPort::SetActive(true);
    SendInitString();
}

bool TTablet::ReadConfig()
{
    std::ifstream file;
    if (platform::IsRegularFile(m_configFile))
        file.open(m_configFile, std::ios::binary);
    if (m_configFile.empty() || !file.is_open())
    {
        platform::Notify().ShowInformation("konfigurační soubor tabletu není: " + m_configFile);
        return false;
    }
    // One byte beyond the limit is requested so that an oversized file shows itself: 65536 bytes
    // pass, 65537 or more are refused.
    std::string text(static_cast<std::size_t>(kMaxConfigBytes) + 1, '\0');
    file.read(text.data(), kMaxConfigBytes + 1);
    text.resize(static_cast<std::size_t>(file.gcount()));
    devices::TabletConfig config;
    devices::TabletConfigError error;
    if (text.size() > static_cast<std::size_t>(kMaxConfigBytes))
    {
        error.line = 1;
        error.reason = "soubor je příliš velký";
    }
    else if (devices::ParseTabletConfig(text, config, error))
    {
        // Nothing is taken over before the whole text has parsed, so a refused file leaves the
        // earlier settings in force.
        m_config = std::move(config);
        SetCommPort(m_config.port);
        SetBaudRate(m_config.baudRate);
        if (m_config.parity == 'E')
            SetParityType(2);
        else if (m_config.parity == 'O')
            SetParityType(1);
        SetDataBits(static_cast<std::uint8_t>(m_config.dataBits));
        // The port takes a code here, not a count: 1 stop bit becomes 0, 2 stays 2.
        if (m_config.stopBits == 1)
            SetStopBits(0);
        else if (m_config.stopBits == 2)
            SetStopBits(2);
        m_decoder.SetLayout(m_config.layout);
        return true;
    }
    std::ostringstream message;
    message << "Chybný konfigurační soubor tabletu " << m_configFile << ", řádek " << error.line << ": "
            << error.reason;
    platform::Notify().ShowError(message.str());
    return false;
}

void TTablet::SendInitString()
{
    if (!GetActive())
        return;
    for (std::string& piece : devices::InitStringPieces(m_config.initString))
        m_initPieces.push_back(std::move(piece));
    if (m_initPieces.empty())
        return;
    if (!m_initTimer)
    {
        m_initTimer = platform::Timers().CreateTimer();
        m_initTimer->SetHandler([this] { SendNextInitPiece(); });
    }
    m_initTimer->SetInterval(kInitPieceDelayMs);
    m_initTimer->SetEnabled(true);
}

void TTablet::SendNextInitPiece()
{
    // The port may have been closed between two ticks; the remaining pieces are then discarded.
    if (m_initPieces.empty() || !GetActive())
    {
        m_initPieces.clear();
        m_initTimer->SetEnabled(false);
        return;
    }
    const std::string piece = std::move(m_initPieces.front());
    m_initPieces.pop_front();
    if (m_initPieces.empty())
        m_initTimer->SetEnabled(false);
    // An empty piece sends nothing but still uses up its tick, so it lengthens the pause by 100
    // ms.
    if (!piece.empty())
        SendData(piece);
}

void TTablet::RxClusterReceived(TSerialPort*)
{
    if (m_busy)
    {
        m_decoder.Reset();
        return;
    }
    m_busy = true;
    kernel::Alive self(this);
    TSerialCluster cluster;
    if (TakeNextCluster(cluster) && cluster.errors == 0)
    {
        // Readings are collected before a handler runs, so a handler that resets the decoder or
        // frees the tablet cannot disturb a decoding in progress.
        std::vector<devices::TabletReading> readings;
        m_decoder.Decode(cluster.bytes,
                         [&readings](const devices::TabletReading& reading) { readings.push_back(reading); });
        for (const devices::TabletReading& reading : readings)
        {
            bool buttonChanged = false;
            // The filter comes first in the test, so it sees each reading even while no handler is
            // set.
            if (!m_filter.Pass(reading, buttonChanged) || !m_onTabletEvent)
                continue;
            // The copy keeps the callable alive if the handler replaces itself or frees the
            // tablet.
            TabletEvent handler = m_onTabletEvent;
            handler(reading.button, buttonChanged, reading.x, reading.y);
            if (!self)
                return; // the handler freed the tablet
        }
    }
    m_busy = false;
}
