#include "layers/ShapefileProjection.h"

#include "platform/Paths.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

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

/// The quoted text right after `from` (spaces allowed before it); empty when none follows.
std::string QuotedAfter(std::string_view wkt, std::size_t from)
{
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
            return text;
        }
        text += wkt[at];
    }
    return {};
}

/// The name of the first DATUM (or WKT 2 ENSEMBLE) of the definition; empty when it has none.
std::string DatumName(std::string_view wkt)
{
    std::string upper(wkt);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const char* keyword : {"DATUM[", "DATUM(", "ENSEMBLE[", "ENSEMBLE("})
        if (const std::size_t at = upper.find(keyword); at != std::string::npos)
            return QuotedAfter(wkt, at + std::char_traits<char>::length(keyword));
    return {};
}

bool IsWgs84Datum(const std::string& datum)
{
    const std::string folded = Folded(datum);
    return folded == "DWGS1984" || folded == "WGS1984" || folded == "WGS84" ||
           folded == "WORLDGEODETICSYSTEM1984" || folded == "WORLDGEODETICSYSTEM1984ENSEMBLE";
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
    // S-JTSK in the Křovák projection under any of its usual names (ESRI's, EPSG's, with Greenwich or Ferro):
    // the coordinates are the map's own.
    if (projected && name.find("JTSK") != std::string::npos && name.find("KROVAK") != std::string::npos)
    {
        result.system = ShapefileSystem::SJtsk;
        return result;
    }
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
