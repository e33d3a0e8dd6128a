/*
 * Asks a server whether a newer version of a program file exists. The file's name and version
 * numbers, the module and the local time go into a request address; the downloaded answer is
 * decoded, its tags are picked out and the outcome becomes one of three results. Character
 * references are decoded before the tags are sought, so an answer whose tags are themselves
 * escaped is read too. The request blocks its caller until it ends, which is why the window runs
 * the check on a thread of its own.
 */
#include "panel/VersionCheck.h"

#include "panel/PanelFileVersion.h"
#include "panel/PanelSettings.h"
#include "platform/Clock.h"
#include "platform/Http.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <utility>

namespace panel {

namespace {

/// The named character references an answer may use: XML's own, and the Czech letters and signs of HTML.
constexpr std::pair<std::string_view, char32_t> kNamedReferences[] = {
    {"lt", U'<'},       {"gt", U'>'},       {"amp", U'&'},      {"quot", U'"'},     {"apos", U'\''},
    {"nbsp", 0xA0},     {"copy", 0xA9},     {"reg", 0xAE},      {"Aacute", 0xC1},   {"aacute", 0xE1},
    {"Eacute", 0xC9},   {"eacute", 0xE9},   {"Iacute", 0xCD},   {"iacute", 0xED},   {"Oacute", 0xD3},
    {"oacute", 0xF3},   {"Uacute", 0xDA},   {"uacute", 0xFA},   {"Yacute", 0xDD},   {"yacute", 0xFD},
    {"Ccaron", 0x10C},  {"ccaron", 0x10D},  {"Dcaron", 0x10E},  {"dcaron", 0x10F},  {"Ecaron", 0x11A},
    {"ecaron", 0x11B},  {"Ncaron", 0x147},  {"ncaron", 0x148},  {"Rcaron", 0x158},  {"rcaron", 0x159},
    {"Scaron", 0x160},  {"scaron", 0x161},  {"Tcaron", 0x164},  {"tcaron", 0x165},  {"Uring", 0x16E},
    {"uring", 0x16F},   {"Zcaron", 0x17D},  {"zcaron", 0x17E},  {"ndash", 0x2013}, {"mdash", 0x2014},
};

/// A reference's name or number is never longer than this; a longer run is no reference.
constexpr std::size_t kMaxReferenceLength = 10;

// Expects a code point of at most 0x10FFFF, which ReferencedCharacter ensures. Each byte after the
// first carries six bits: 0x10D gives 0xC0 | 4 = 0xC4 and 0x80 | 0x0D = 0x8D.
void AppendUtf8(std::string& text, char32_t c)
{
    if (c < 0x80)
        text += static_cast<char>(c);
    else if (c < 0x800)
    {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

/// The character a reference's inside ("lt", "#233", "#xE9") names, or 0 when it names none.
char32_t ReferencedCharacter(std::string_view inside)
{
    if (inside.size() >= 2 && inside[0] == '#')
    {
        const bool hex = inside[1] == 'x' || inside[1] == 'X';
        const std::string_view digits = inside.substr(hex ? 2 : 1);
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
        // The digits must fill the whole reference, so "#12a" and a bare "#x" name nothing, while
        // "#xE9" gives 233.
        const bool whole = !digits.empty() && error == std::errc() && end == digits.data() + digits.size();
        // Zero is the sign for "none", and surrogates and values above 0x10FFFF are no characters
        // that UTF-8 can hold.
        const bool character = value != 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
        return whole && character ? static_cast<char32_t>(value) : 0;
    }
    // Upper and lower case matter here: "Aacute" and "aacute" are different letters.
    for (const auto& [name, c] : kNamedReferences)
        if (name == inside)
            return c;
    return 0;
}

} // namespace

// Takes the text between the first opening and the first closing tag; a missing tag or a closing
// one that comes too early gives an empty text, just like an empty element. In "<new>1</new>" the
// value starts at 5 and the closing tag at 6, which leaves "1". The ">" in the search keeps "new"
// from matching "<newversion>".
std::string HodnotaTagu(std::string_view text, std::string_view name)
{
    const std::string opening = "<" + std::string(name) + ">";
    const std::string closing = "</" + std::string(name) + ">";
    const std::size_t begin = text.find(opening);
    const std::size_t end = text.find(closing);
    if (begin == std::string_view::npos || end == std::string_view::npos || end < begin + opening.size())
        return {};
    return std::string(text.substr(begin + opening.size(), end - begin - opening.size()));
}

std::string DecodeHtmlEntities(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size())
    {
        const std::size_t amp = text.find('&', at);
        if (amp == std::string_view::npos)
        {
            decoded += text.substr(at);
            break;
        }
        decoded += text.substr(at, amp - at);
        const std::size_t semicolon = text.find(';', amp + 1);
        const std::size_t length = semicolon == std::string_view::npos ? 0 : semicolon - amp - 1;
        const char32_t c = length > 0 && length <= kMaxReferenceLength
                               ? ReferencedCharacter(text.substr(amp + 1, length))
                               : 0;
        if (c == 0)
        {
            // An ampersand that starts no known reference stays as it is, and the search goes on
            // right behind it rather than behind the semicolon. In "a&b&lt;" the inside "b&lt"
            // names nothing, yet the second ampersand is still found, giving "a&b<".
            decoded += '&';
            at = amp + 1;
            continue;
        }
        AppendUtf8(decoded, c);
        // The decoded character is not looked at again, so "&amp;lt;" becomes "&lt;" and not "<".
        at = semicolon + 1;
    }
    return decoded;
}

VersionAnswer ReadVersionAnswer(std::string_view answer)
{
    const std::string text = DecodeHtmlEntities(answer);
    VersionAnswer read;
    // Only exactly "1" counts, without spaces around it. The version and address stay empty unless
    // both flags are set.
    read.valid = HodnotaTagu(text, "valid") == "1";
    read.newVersion = read.valid && HodnotaTagu(text, "new") == "1";
    if (read.newVersion)
    {
        read.version = HodnotaTagu(text, "newversion");
        read.url = HodnotaTagu(text, "url");
    }
    return read;
}

// Gives the local time as days since 30 December 1899 with the time of day as a fraction: 1
// January 2000 at 18:00 is "36526.75".
std::string DayCountText(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    const platform::LocalDateTime local = platform::ToLocalDateTime(time);
    const sys_days date = year_month_day(year(local.year), month(static_cast<unsigned>(local.month)),
                                         day(static_cast<unsigned>(local.day)));
    const sys_days epoch = year(1899) / December / 30;
    const double milliseconds = ((local.hour * 60.0 + local.minute) * 60.0 + local.second) * 1000.0 + local.millisecond;
    const double days = static_cast<double>((date - epoch).count()) + milliseconds / 86400000.0;
    char buffer[64];
    // to_chars ignores the locale, so the decimal separator is a point on every system. Fifteen
    // significant digits keep the time of day while hiding the rounding of the binary fraction.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, days, std::chars_format::general, 15);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string VersionRequestUrl(const std::string& server, const std::string& fileName, const VersionNumbers& numbers,
                              const std::string& module, const std::string& time)
{
    std::string url = server;
    // The server's address may be given with or without its final slash; the result is the same.
    if (url.empty() || url.back() != '/')
        url += '/';
    url += "versiontest.php?app=" + platform::PercentEncode(fileName);
    url += "&v1=" + std::to_string(numbers.major);
    url += "&v2=" + std::to_string(numbers.minor);
    url += "&v3=" + std::to_string(numbers.release);
    url += "&v4=" + std::to_string(numbers.build);
    url += "&modul=" + platform::PercentEncode(module);
    url += "&time=" + platform::PercentEncode(time);
    return url;
}

// `newVersion` and `pageAddress` are written only when the result is NewVersion; otherwise they
// keep what the caller put in them.
VersionCheck KontrolaVerze(const std::string& programPath, const PanelSettings& settings, std::string& newVersion,
                           std::string& pageAddress)
{
    if (settings.server.empty())
        return VersionCheck::Failed;
    // A file without readable version data does not stop the check: the request then carries four
    // zeros.
    const PanelFileVersion version = PanelFileVersion::Read(programPath);
    const std::string url =
        VersionRequestUrl(settings.server, std::filesystem::path(programPath).filename().string(), version.numbers,
                          settings.module, DayCountText(platform::CurrentClock().Now()));
    std::string answer;
    if (!platform::Http().DownloadToMemory(url, answer, kMaxAnswerBytes).ok)
        return VersionCheck::Failed;
    const VersionAnswer read = ReadVersionAnswer(answer);
    // An answer that is not marked valid, such as an error page without the tags, counts as a
    // failed check and not as "current".
    if (!read.valid)
        return VersionCheck::Failed;
    if (!read.newVersion)
        return VersionCheck::Current;
    newVersion = read.version;
    pageAddress = read.url;
    return VersionCheck::NewVersion;
}

} // namespace panel
