#pragma once

#include "devices/tools/GpsSource.h"

#include <atomic>
#include <memory>
#include <thread>

struct gps_data_t;

namespace platform {
class SynchronizedCaller;
}

namespace devices::tools {

/**
 * gpsd through libgps: a worker thread waits for gpsd's reports (at most 100 ms at a time, so that it notices a
 * stop) and hands each sky view and fix to the main thread through the platform's synchronised call. The status
 * turns valid with gpsd's first report of a fix or of the sky; its port is −1.
 */
class GpsdSource : public GpsSource
{
public:
    explicit GpsdSource(GpsSettings settings);
    ~GpsdSource() override;

    bool Start(Handlers handlers) override;
    void Stop() override;

private:
    /// What one report of gpsd carried, copied off the worker.
    struct Report
    {
        bool sky = false;
        std::vector<GpsSatellite> satellites;
        bool hasFix = false;
        GpsFix fix;
        bool lost = false; ///< gpsd went away
    };

    void Run();
    Report Read() const;
    void Deliver(const Report& report);

    GpsSettings m_settings;
    Handlers m_handlers;
    std::unique_ptr<gps_data_t> m_data;
    std::unique_ptr<platform::SynchronizedCaller> m_caller;
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
    bool m_open = false;
    bool m_valid = false;
};

} // namespace devices::tools
