#pragma once

#include "devices/TabletConfig.h"
#include "devices/TabletRecords.h"
#include "devices/tools/TSerialPort.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class Timer;
}

/**
 * The digitizer tablet: a serial port whose line settings, start-up commands and record layout come from a text
 * configuration file (devices/TabletConfig.h), so that tablets of any make are served without code changes. Every
 * cluster it receives is cut into records, each decoded into a tablet position and a button (devices/
 * TabletRecords.h); moves of at most `MoveTolerance` units in X and Y with the same button are filtered out, and
 * the rest go to the one handler (the tablet manager), on the main thread.
 *
 * Switching on reads the configuration file first: a missing file ("konfigurační soubor tabletu není: " and the
 * name) or a refused one (the file, the line and what is wrong) is shown, the tablet keeps the settings it had and
 * the port stays closed. Then the port opens and the init string goes out piece by piece (cut at ";"), each piece
 * 100 ms after the one before, by a platform timer.
 *
 * Clusters with line errors are dropped. The port's worker waits while a handler runs, so no cluster arrives in the
 * middle of one; should one be handed over all the same (a handler that calls RxClusterReceived), it finds the
 * tablet busy, empties the decoding buffers and stays queued.
 */
class TTablet : public TSerialPort
{
public:
    QUORDA_ELEMENT_CLASS(TTablet)

    using TabletEvent = std::function<void(std::int32_t button, bool buttonChanged, double x, double y)>;

    TTablet();

    void Create() override;
    void Destroy() override;

    /// True: the buffers emptied, the tolerance applied again, the file read; only then the port opens and the
    /// init string goes out. False closes the port.
    void SetActive(bool active) override;
    /// Decodes one waiting cluster.
    void RxClusterReceived(TSerialPort* sender) override;

    /// Reads the configuration file into the port and the decoder; false (after the message) when it cannot.
    bool ReadConfig();
    /// Sends the init string's pieces, 100 ms apart, on an open port.
    void SendInitString();
    void SetOnTabletEvent(TabletEvent handler) { m_onTabletEvent = std::move(handler); }

    /// The configuration last read.
    const devices::TabletConfig& GetConfig() const { return m_config; }

    // --- Published accessors ---
    const std::string& GetConfigFile() const { return m_configFile; }
    void SetConfigFile(const std::string& file) { m_configFile = file; }
    std::int32_t GetMoveTolerance() const { return m_moveTolerance; }
    /// A value of 0 or below is stored as 1.
    void SetMoveTolerance(std::int32_t tolerance);

protected:
    ~TTablet() override;

private:
    void SendNextInitPiece();

    std::string m_configFile;
    std::int32_t m_moveTolerance = 1;
    devices::TabletConfig m_config;
    devices::TabletRecordDecoder m_decoder;
    devices::TabletMotionFilter m_filter;
    TabletEvent m_onTabletEvent;
    bool m_busy = false;
    std::unique_ptr<platform::Timer> m_initTimer;
    std::deque<std::string> m_initPieces;
};
