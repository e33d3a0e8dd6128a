#include "layers/ShapefileProjection.h"

#include "platform/Paths.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace lumaro {

const char* const kSJtskPrj =
    "PROJCS[\"S-JTSK_Krovak_East_North\",GEOGCS[\"GCS_S_JTSK\",DATUM[\"D_S_JTSK\","
    "SPHEROID[\"Bessel_1841\",6377397.155,299.1528128]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Krovak\"],PARAMETER[\"False_Easting\",0.0],"
    "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Pseudo_Standard_Parallel_1\",78.5],"
    "PARAMETER[\"Scale_Factor\",0.9999],PARAMETER[\"Azimuth\",30.28813975277778],"
    "PARAMETER[\"Longitude_Of_Center\",24.83333333333333],PARAMETER[\"Latitude_Of_Center\",49.5],"
    "PARAMETER[\"X_Scale\",-1.0],PARAMETER[\"Y_Scale\",1.0],PARAMETER[\"XY_Plane_Rotation\",90.0],"
    "UNIT[\"Meter\",1.0]]";

namespace {

constexpr std::size_t kLargestDefinition = 64 * 1024;

/// Upper-case ASCII letters and digits only: "S-JTSK_Krovak_East_North" and "S-JTSK / Krovak East North" both
/// become "SJTSKKROVAKEASTNORTH".
std::string Folded(std::string_view text)
{
    std::string folded;
    for (const char c : text)
        if (std::isalnum(static_cast<unsigned char>(c)))
            folded += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return folded;
}

/// The keyword that opens the definition (letters, digits and "_" before the first bracket) in upper case.
std::string LeadingKeyword(std::string_view wkt, std::size_t& bracket)
{
    // A byte-order mark some editors put before the text.
    std::size_t at = wkt.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    while (at < wkt.size() && std::isspace(static_cast<unsigned char>(wkt[at])))
        ++at;
    std::string keyword;
    while (at < wkt.size() && (std::isalnum(static_cast<unsigned char>(wkt[at])) || wkt[at] == '_'))
        keyword += static_cast<char>(std::toupper(static_cast<unsigned char>(wkt[at++])));
    while (at < wkt.size() && std::isspace(static_cast<unsigned char>(wkt[at])))
        ++at;
    bracket = at;
    if (at >= wkt.size() || (wkt[at] != '[' && wkt[at] != '('))
        return {};
    return keyword;
}

/// The quoted text right after `from` (spaces allowed before it); empty when none follows. `end` (when given) gets
/// the place after the closing quote, or 0.
std::string QuotedAfter(std::string_view wkt, std::size_t from, std::size_t* end = nullptr)
{
    if (end)
        *end = 0;
    std::size_t at = from;
    while (at < wkt.size() && std::isspace(static_cast<unsigned char>(wkt[at])))
        ++at;
    if (at >= wkt.size() || wkt[at] != '"')
        return {};
    std::string text;
    for (++at; at < wkt.size(); ++at)
    {
        if (wkt[at] == '"')
        {
            // WKT 2 doubles a quote inside a name.
            if (at + 1 < wkt.size() && wkt[at + 1] == '"')
            {
                text += '"';
                ++at;
                continue;
            }
            if (end)
                *end = at + 1;
            return text;
        }
        text += wkt[at];
    }
    return {};
}

std::string Upper(std::string_view text)
{
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

/// Where each item `keyword[` (or `keyword(`) of the upper-cased text opens, just after its bracket; the keyword
/// as the end of a longer one (GEOGCRS in BASEGEOGCRS) does not count.
std::vector<std::size_t> Openings(const std::string& upper, std::string_view keyword)
{
    std::vector<std::size_t> found;
    for (std::size_t at = upper.find(keyword); at != std::string::npos; at = upper.find(keyword, at + 1))
    {
        const bool starts =
            at == 0 || !(std::isalnum(static_cast<unsigned char>(upper[at - 1])) || upper[at - 1] == '_');
        std::size_t after = at + keyword.size();
        while (after < upper.size() && std::isspace(static_cast<unsigned char>(upper[after])))
            ++after;
        if (starts && after < upper.size() && (upper[after] == '[' || upper[after] == '('))
            found.push_back(after + 1);
    }
    return found;
}

/// An item's quoted name and the word or number after it: PARAMETER["X_Scale",-1.0] gives X_Scale and -1.0,
/// AXIS["Easting",EAST] Easting and EAST.
struct Item
{
    std::string name;
    std::string value;
};

Item ItemAt(std::string_view wkt, std::size_t from)
{
    Item item;
    std::size_t at = 0;
    item.name = QuotedAfter(wkt, from, &at);
    if (at == 0)
        return item;
    while (at < wkt.size() && std::isspace(static_cast<unsigned char>(wkt[at])))
        ++at;
    if (at >= wkt.size() || wkt[at] != ',')
        return item;
    for (++at; at < wkt.size() && std::isspace(static_cast<unsigned char>(wkt[at]));)
        ++at;
    while (at < wkt.size() &&
           (std::isalnum(static_cast<unsigned char>(wkt[at])) || wkt[at] == '.' || wkt[at] == '-' || wkt[at] == '_'))
        item.value += wkt[at++];
    return item;
}

/// A number as WKT writes it, whatever the process's locale; nothing for any other text.
std::optional<double> Number(const std::string& text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, failed] = std::from_chars(text.data(), end, value);
    if (failed != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

/// The name of the first DATUM (or WKT 2 ENSEMBLE) of the definition; empty when it has none.
std::string DatumName(std::string_view wkt)
{
    const std::string upper = Upper(wkt);
    for (const char* keyword : {"DATUM", "ENSEMBLE"})
        if (const std::vector<std::size_t> at = Openings(upper, keyword); !at.empty())
            return QuotedAfter(wkt, at.front());
    return {};
}

bool IsWgs84Datum(const std::string& datum)
{
    const std::string folded = Folded(datum);
    return folded == "DWGS1984" || folded == "WGS1984" || folded == "WGS84" ||
           folded == "WORLDGEODETICSYSTEM1984" || folded == "WORLDGEODETICSYSTEM1984ENSEMBLE";
}

/// The name of the projection (WKT 1 PROJECTION, WKT 2 METHOD); empty when it has none.
std::string MethodName(std::string_view wkt)
{
    const std::string upper = Upper(wkt);
    for (const char* keyword : {"PROJECTION", "METHOD"})
        if (const std::vector<std::size_t> at = Openings(upper, keyword); !at.empty())
            return QuotedAfter(wkt, at.front());
    return {};
}

/// The number of the first PARAMETER whose folded name is one of `names`.
std::optional<double> Parameter(std::string_view wkt, std::initializer_list<std::string_view> names)
{
    for (const std::size_t at : Openings(Upper(wkt), "PARAMETER"))
    {
        const Item item = ItemAt(wkt, at);
        const std::string folded = Folded(item.name);
        if (std::find(names.begin(), names.end(), folded) != names.end())
            return Number(item.value);
    }
    return std::nullopt;
}

/// S-JTSK as ESRI, EPSG and GDAL name its datum, with Greenwich or Ferro; not its later realisations (JTSK03,
/// S-JTSK/05), whose coordinates differ from it by metres.
bool IsSJtskDatum(const std::string& datum)
{
    const std::string folded = Folded(datum);
    for (const char* known :
         {"DSJTSK", "SJTSK", "DSJTSKFERRO", "SJTSKFERRO", "SYSTEMOFTHEUNIFIEDTRIGONOMETRICALCADASTRALNETWORK",
          "SYSTEMOFTHEUNIFIEDTRIGONOMETRICALCADASTRALNETWORKFERRO"})
        if (folded == known)
            return true;
    return false;
}

/// A degree value in Czech writing, two decimals ("7,17").
std::string Degrees(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string written(text);
    std::replace(written.begin(), written.end(), '.', ',');
    return written;
}

/**
 * The system of a Křovák definition: the map's own East-North form, the positive southing-westing form, or
 * refused with a reason. PROJ's definitions are the reference: EPSG:5514 and 5221 (ESRI 102067 and 102066) are
 * East-North, EPSG:5513 and 2065 southing-westing; Greenwich and Ferro forms are one plane when the prime meridian
 * and the centre's longitude add up to S-JTSK's 24°50′ east.
 */
ShapefileProjection KrovakSystem(std::string_view wkt, ShapefileProjection result)
{
    constexpr double kCentreLongitude = 24.0 + 50.0 / 60.0;
    result.system = ShapefileSystem::Other;
    const std::string method = Folded(MethodName(wkt));
    if (method.find("MODIFIED") != std::string::npos)
    {
        result.reason = "je upravené Křovákovo zobrazení, jehož souřadnice se od S-JTSK liší, a program je neumí "
                        "převést do S-JTSK";
        return result;
    }
    const std::string datum = DatumName(wkt);
    if (!datum.empty() && !IsSJtskDatum(datum))
    {
        result.reason = "stojí na jiném datu („" + datum + "“) než S-JTSK a program jej neumí převést do S-JTSK";
        return result;
    }
    const std::string upper = Upper(wkt);
    double primeMeridian = 0;
    if (const std::vector<std::size_t> at = Openings(upper, "PRIMEM"); !at.empty())
        primeMeridian = Number(ItemAt(wkt, at.front()).value).value_or(0);
    const double centre = primeMeridian + Parameter(wkt, {"LONGITUDEOFCENTER", "LONGITUDEOFORIGIN", "CENTRALMERIDIAN"})
                                              .value_or(kCentreLongitude - primeMeridian);
    if (std::abs(centre - kCentreLongitude) > 1e-6)
    {
        result.reason = "má střed zobrazení na poledníku " + Degrees(centre) + "° (S-JTSK na " +
                        Degrees(kCentreLongitude) + "° v. d. od Greenwiche) a program je neumí převést do S-JTSK";
        return result;
    }
    std::optional<bool> eastNorth;
    const std::optional<double> xScale = Parameter(wkt, {"XSCALE"});
    const std::optional<double> yScale = Parameter(wkt, {"YSCALE"});
    const std::optional<double> rotation = Parameter(wkt, {"XYPLANEROTATION"});
    std::vector<std::string> axes;
    for (const std::size_t at : Openings(upper, "AXIS"))
        axes.push_back(Folded(ItemAt(wkt, at).value));
    if (xScale || yScale || rotation)
    {
        // ESRI turns the plane by its scales and rotation: -1, 1, 90° is East-North, 1, 1, 0° the positive form.
        const double x = xScale.value_or(1), y = yScale.value_or(1), turn = rotation.value_or(0);
        if (x == -1 && y == 1 && turn == 90)
            eastNorth = true;
        else if (x == 1 && y == 1 && turn == 0)
            eastNorth = false;
    }
    else if (axes.size() >= 2)
    {
        // The projected system's axes come last (a WKT 1 GEOGCS may carry its own before them).
        const std::string first = axes[axes.size() - 2], second = axes.back();
        if (first == "EAST" && second == "NORTH")
            eastNorth = true;
        else if (first == "SOUTH" && second == "WEST")
            eastNorth = false;
    }
    else if (method.find("NORTHORIENTATED") != std::string::npos ||
             Folded(result.name).find("EASTNORTH") != std::string::npos)
        eastNorth = true;
    if (!eastNorth)
    {
        result.reason = "neurčuje, kterým směrem rostou jeho osy (východ a sever, nebo jih a západ), a vrstva by "
                        "mohla ležet stovky kilometrů od svého místa";
        return result;
    }
    result.system = *eastNorth ? ShapefileSystem::SJtsk : ShapefileSystem::SJtskSouthWest;
    return result;
}

} // namespace

ShapefileProjection ParseProjection(std::string_view wkt)
{
    ShapefileProjection result;
    result.system = ShapefileSystem::Other;
    std::size_t bracket = 0;
    const std::string keyword = LeadingKeyword(wkt, bracket);
    if (keyword.empty())
        return result;
    result.name = QuotedAfter(wkt, bracket + 1);
    const std::string name = Folded(result.name);
    const bool projected = keyword == "PROJCS" || keyword == "PROJCRS" || keyword == "PROJECTEDCRS";
    const bool geographic = keyword == "GEOGCS" || keyword == "GEOGCRS" || keyword == "GEOGRAPHICCRS" ||
                            keyword == "GEODCRS" || keyword == "GEODETICCRS";
    if (projected && ((name.find("JTSK") != std::string::npos && name.find("KROVAK") != std::string::npos) ||
                      Folded(MethodName(wkt)).find("KROVAK") != std::string::npos))
        return KrovakSystem(wkt, std::move(result));
    if (geographic && IsWgs84Datum(DatumName(wkt)))
        result.system = ShapefileSystem::Wgs84;
    return result;
}

std::optional<ShapefileProjection> ReadProjectionOf(const std::string& shpPath)
{
    const std::string prj = std::filesystem::path(shpPath).replace_extension(".prj").string();
    const std::optional<std::string> found = platform::FindCaseInsensitive(prj);
    if (!found)
        return std::nullopt;
    const int file = platform::OpenRegularFile(*found, O_RDONLY);
    if (file < 0)
        return ShapefileProjection{ShapefileSystem::Other, {}};
    std::string text;
    char buffer[4096];
    for (;;)
    {
        const ssize_t count = ::read(file, buffer, sizeof buffer);
        if (count <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(count));
        if (text.size() > kLargestDefinition)
        {
            ::close(file);
            return ShapefileProjection{ShapefileSystem::Other, {}};
        }
    }
    ::close(file);
    return ParseProjection(text);
}

} // namespace lumaro
