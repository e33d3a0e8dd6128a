/*
 * Reads positions and satellites from gpsd on a worker thread and reports them on the main thread.
 * Start opens the stream, reports a first status that is not yet valid and launches Run, which
 * polls the socket, turns each reading into a Report by value and passes it to Deliver through the
 * synchronised caller. Deliver alone calls the handlers after that. Stop ends the worker before it
 * closes the connection, because Run uses m_data without a lock.
 */
#include "devices/tools/GpsdSource.h"

#include "platform/SynchronizedCall.h"

#include <gps.h>

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace devices::tools {

namespace {

/// How long the worker waits for gpsd before it looks at the stop flag again.
constexpr int kWaitMilliseconds = 100;

/// True when gpsd closed the connection (or it broke), false while it is only quiet.
bool SocketClosed(int fd)
{
    // Peeking leaves the byte in the queue for gps_read. A result of 0 means an orderly close,
    // while the listed error codes only mean that nothing has arrived yet.
    char byte = 0;
    const ssize_t got = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

} // namespace

GpsdSource::GpsdSource(GpsSettings settings) : m_settings(std::move(settings))
{
}

GpsdSource::~GpsdSource()
{
    Stop();
}

bool GpsdSource::Start(Handlers handlers)
{
    Stop();
    m_data = std::make_unique<gps_data_t>();
    if (gps_open(m_settings.gpsdHost.c_str(), m_settings.gpsdPort.c_str(), m_data.get()) != 0)
    {
        m_data.reset();
        return false;
    }
    m_open = true;
    if (gps_stream(m_data.get(), WATCH_ENABLE | WATCH_JSON, nullptr) != 0)
    {
        Stop();
        return false;
    }
    m_handlers = std::move(handlers);
    m_valid = false;
    m_stop = false;
    m_caller = std::make_unique<platform::SynchronizedCaller>();
    // Reported before the worker exists, so no fix can overtake this first status.
    if (m_handlers.status)
        m_handlers.status({false, 0, -1, GpsSettings::kGpsd});
    m_worker = std::thread([this] { Run(); });
    return true;
}

void GpsdSource::Stop()
{
    m_stop = true;
    // Cancelling comes before joining: the worker may be waiting in Call for the main thread,
    // which would itself be held up here.
    if (m_caller)
        m_caller->Cancel();
    if (m_worker.joinable())
        m_worker.join();
    m_caller.reset();
    if (m_open)
    {
        gps_stream(m_data.get(), WATCH_DISABLE, nullptr);
        gps_close(m_data.get());
        m_open = false;
    }
    m_data.reset();
}

void GpsdSource::Run()
{
    // libgps's own wait answers at once while part of a line is buffered, so the socket is polled here, and every
    // whole line gpsd sent is read before the next wait.
    while (!m_stop.load())
    {
        pollfd waiting{m_data->gps_fd, POLLIN, 0};
        if (::poll(&waiting, 1, kWaitMilliseconds) <= 0)
            continue;
        for (;;)
        {
            // Cleared before each read, so that flags of an earlier report are not taken for news.
            m_data->set = 0;
            Report report;
            if (gps_read(m_data.get(), nullptr, 0) <= 0)
            {
                // Nothing more to read on a live connection: go back to polling. A closed one is
                // reported as lost, and the worker then ends.
                if (!SocketClosed(m_data->gps_fd))
                    break;
                report.lost = true;
            }
            else
                report = Read();
            if (!report.sky && !report.hasFix && !report.lost)
                continue;
            if (!m_caller->Call([this, report] { Deliver(report); }) || report.lost || m_stop.load())
                return;
        }
    }
}

GpsdSource::Report GpsdSource::Read() const
{
    const gps_data_t& data = *m_data;
    Report report;
    if ((data.set & SATELLITE_SET) != 0)
    {
        report.sky = true;
        // Kept within 0 and MAXCHANNELS, the size of the skyview array.
        const int visible = std::min(std::max(data.satellites_visible, 0), MAXCHANNELS);
        for (int i = 0; i < visible; ++i)
        {
            const satellite_t& sky = data.skyview[i];
            GpsSatellite satellite;
            satellite.id = sky.PRN;
            // An unknown signal strength is not finite and becomes 0; 37.6 becomes 38.
            satellite.snr = std::isfinite(sky.ss) ? static_cast<int>(std::lround(sky.ss)) : 0;
            satellite.usedForFix = sky.used;
            report.satellites.push_back(satellite);
        }
    }
    const gps_fix_t& fix = data.fix;
    // The flag alone is not enough: without at least a 2D fix, or with values that are not finite
    // or out of range, there is no usable position.
    if ((data.set & LATLON_SET) != 0 && fix.mode >= MODE_2D && std::isfinite(fix.latitude) &&
        std::isfinite(fix.longitude) && std::fabs(fix.latitude) <= 90 && std::fabs(fix.longitude) <= 180)
    {
        report.hasFix = true;
        report.fix.latitude = fix.latitude;
        report.fix.longitude = fix.longitude;
        report.fix.latitudeText = GpsAngleText(fix.latitude, 'N', 'S');
        report.fix.longitudeText = GpsAngleText(fix.longitude, 'E', 'W');
        report.fix.quality = 1;
        report.fix.satellitesUsed = data.satellites_used;
    }
    return report;
}

void GpsdSource::Deliver(const Report& report)
{
    if (report.lost)
    {
        m_valid = false;
        if (m_handlers.status)
            m_handlers.status({false, 0, -1, GpsSettings::kGpsd});
        return;
    }
    if (!m_valid)
    {
        m_valid = true;
        if (m_handlers.status)
            m_handlers.status({true, 0, -1, GpsSettings::kGpsd});
    }
    // The status handler may have called Stop, after which nothing more may be reported; the same
    // holds after the satellites.
    if (m_stop.load())
        return;
    if (report.sky && m_handlers.satellites)
        m_handlers.satellites(report.satellites);
    if (m_stop.load())
        return;
    if (report.hasFix && m_handlers.fix)
        m_handlers.fix(report.fix);
}

} // namespace devices::tools
