#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace platform {
class HttpService;
}

namespace panel {

/**
 * The panel's configuration, the file "mevrapanel.ini" beside the program:
 *
 *     [VersionCheck]
 *     Server=https://…/          the folder of the maker's versiontest.php; empty: no check is made
 *     Module=…                   the application module identifier sent with the request
 *     CAFile=…                   trusted certificates (PEM) in place of the system's store; empty: the store
 *     TimeoutSeconds=10          the most a check may take
 *     [Panel]
 *     WWW=https://…              the maker's web address, shown at the bottom and opened by a click
 *
 * A relative CAFile is taken from the program's folder. A missing file or key gives the defaults below.
 */
struct PanelSettings
{
    std::string server;
    std::string module;
    std::string caFile;
    std::chrono::seconds timeout{10};
    std::string www;
};

inline constexpr const char* kSettingsFileName = "mevrapanel.ini";
/// The background picture beside the program.
inline constexpr const char* kBackgroundFileName = "mevrapanel.jpg";

/// The settings of `folder`'s "mevrapanel.ini" (the folder ends in "/" or is empty for the current one).
PanelSettings ReadPanelSettings(const std::string& folder);

/// The libcurl HTTP service with the settings' time limit and certificate file, for the check to use.
std::unique_ptr<platform::HttpService> MakeHttpService(const PanelSettings& settings);

} // namespace panel
