#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace panel {

struct PanelSettings;

/// How a version check ended.
enum class VersionCheck
{
    NewVersion, ///< the server knows the program and has a newer version
    Current,    ///< the server knows the program and has nothing newer
    Failed,     ///< the check could not run: no server set, no connection, an HTTP or certificate error, a
                ///< timeout, an answer that is too large or that the server did not mark valid
};

/// The most the answer may hold: it is a few tags, so anything larger is not the version page.
inline constexpr std::int64_t kMaxAnswerBytes = 64 * 1024;

/// The text between the first "<name>" and the first "</name>" of the text (case-sensitive, so "new" does not
/// match "<newversion>"); empty when either is missing or the closing tag comes before the opening one.
std::string HodnotaTagu(std::string_view text, std::string_view name);

/// The text with HTML character references replaced by UTF-8: the named ones of XML and Latin-1 ("&lt;",
/// "&amp;", "&nbsp;", "&eacute;"...), decimal "&#233;" and hexadecimal "&#xE9;". A reference that is unknown,
/// unterminated or names no valid character stays as written.
std::string DecodeHtmlEntities(std::string_view text);

/// What an answer says, once decoded.
struct VersionAnswer
{
    bool newVersion = false; ///< valid and new are both "1"
    bool valid = false;      ///< valid is "1"
    std::string version;     ///< newversion, when newVersion
    std::string url;         ///< url, when newVersion
};
VersionAnswer ReadVersionAnswer(std::string_view answer);

/// The date and time as the old program's float-to-text wrote it: local days since 30 December 1899 with the time
/// of day as the fraction, up to 15 significant digits, a decimal point.
std::string DayCountText(std::chrono::system_clock::time_point time);

/// The numbers of the checked program file's fixed version.
struct VersionNumbers
{
    std::int32_t major = 0;
    std::int32_t minor = 0;
    std::int32_t release = 0;
    std::int32_t build = 0;
};

/// The request address: `server` (a trailing "/" is added when missing) + "versiontest.php?app=…&v1=…&v2=…&v3=…
/// &v4=…&modul=…&time=…", every value percent-encoded.
std::string VersionRequestUrl(const std::string& server, const std::string& fileName, const VersionNumbers& numbers,
                              const std::string& module, const std::string& time);

/**
 * Asks the version-check server whether a newer version of the program file exists, over the platform's HTTP
 * service into memory (the answer is never written anywhere). With `NewVersion` the new version's text and the
 * page address are set; otherwise both are left as they were. Without a server in the settings nothing is asked.
 * Safe to call off the main thread: it touches no window.
 */
VersionCheck KontrolaVerze(const std::string& programPath, const PanelSettings& settings, std::string& newVersion,
                           std::string& pageAddress);

} // namespace panel
