/*
 * Reads the panel's ini file into a settings value and builds the version check's HTTP service
 * from such a value. Reading comes first, because the service takes its time limit and certificate
 * file from the result.
 */
#include "panel/PanelSettings.h"

#include "platform/Http.h"
#include "platform/IniFile.h"

#include <algorithm>
#include <filesystem>

namespace panel {

namespace {

constexpr int kMinTimeoutSeconds = 1;
constexpr int kMaxTimeoutSeconds = 300;

} // namespace

PanelSettings ReadPanelSettings(const std::string& folder)
{
    PanelSettings settings;
    const platform::IniFile ini(folder + kSettingsFileName, platform::CodePage::Utf8);
    try
    {
        settings.server = ini.ReadString("VersionCheck", "Server", "");
        settings.module = ini.ReadString("VersionCheck", "Module", "");
        settings.caFile = ini.ReadString("VersionCheck", "CAFile", "");
        const int seconds = ini.ReadInteger("VersionCheck", "TimeoutSeconds", 10);
        // Zero or a negative number becomes 1 second and 900 becomes 300, so a check can neither
        // run without time nor wait for long.
        settings.timeout = std::chrono::seconds(std::clamp(seconds, kMinTimeoutSeconds, kMaxTimeoutSeconds));
        settings.www = ini.ReadString("Panel", "WWW", "");
    }
    catch (const platform::IniFileError&)
    {
        // An unreadable settings file leaves the panel as it is without one: it shows, and checks nothing.
        return PanelSettings{};
    }
    // An empty name must stay empty, since it selects the system's store; with the folder put
    // before it, it would name the folder instead.
    if (!settings.caFile.empty() && std::filesystem::path(settings.caFile).is_relative())
        settings.caFile = folder + settings.caFile;
    return settings;
}

std::unique_ptr<platform::HttpService> MakeHttpService(const PanelSettings& settings)
{
    const std::chrono::milliseconds limit = settings.timeout;
    return std::make_unique<platform::CurlHttpService>(platform::CurlHttpService::Timeouts{limit, limit, limit},
                                                       settings.caFile);
}

} // namespace panel
