#pragma once

#include "devices/tools/GpsSource.h"
#include "kernel/TOwnerEntity.h"

#include <memory>

/**
 * The GPS receiver as a plain element: once created it reports the source's connection state and the satellites in
 * view as protocol lines. It starts the source of its setting (gpsd unless told otherwise) when the queue next runs,
 * so the script that creates it sets the source first; writing a setting later starts the source again. A source
 * that cannot be opened is reported with "Component is not installed !".
 */
class TGPSTool : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TGPSTool)

    TGPSTool();

    /// The entity's construction, then the source started.
    void Create() override;
    /// The source stopped, then the entity goes.
    void Destroy() override;
    /// Its own start message starts the source.
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;

    /// The message the tool posts itself to start its source.
    static constexpr int kStartSource = 1117;

    bool GetRunning() const { return m_source != nullptr; }
    const devices::tools::GpsSettings& Settings() const { return m_settings; }

    // --- Published accessors: the source setting ---
    const std::string& GetGpsSource() const { return m_settings.source; }
    void SetGpsSource(const std::string& source);
    const std::string& GetGpsPort() const { return m_settings.port; }
    void SetGpsPort(const std::string& port);
    std::uint32_t GetGpsBaudRate() const { return m_settings.baudRate; }
    void SetGpsBaudRate(std::uint32_t rate);
    const std::string& GetGpsdHost() const { return m_settings.gpsdHost; }
    void SetGpsdHost(const std::string& host);
    const std::string& GetGpsdPort() const { return m_settings.gpsdPort; }
    void SetGpsdPort(const std::string& port);

protected:
    ~TGPSTool() override;

private:
    void Start();
    /// Starts again after a setting changed, unless the first start is still to come.
    void Restart();
    void Stop();

    devices::tools::GpsSettings m_settings;
    bool m_startPending = false;
    std::unique_ptr<devices::tools::GpsSource> m_source;
    /// A source stopped from inside one of its own reports lives until that report has returned.
    std::unique_ptr<devices::tools::GpsSource> m_retired;
};
