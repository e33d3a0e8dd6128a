#pragma once

#include <optional>
#include <string>
#include <string_view>

/**
 * The coordinate system a shapefile's .prj names, as far as the map needs it. The map's coordinates are S-JTSK in
 * the Křovák projection with negative east and north (EPSG:5514): a layer in that form is taken as it is, a layer
 * in S-JTSK's positive form (southing and westing, EPSG:5513 and 2065) has its axes turned, a layer in WGS 84
 * degrees is converted point by point, and any other system is refused with its name rather than placed
 * hundreds of kilometres off the map.
 *
 * The .prj holds one WKT definition (the ESRI form GDAL writes, or OGC WKT 1 and 2). Read are its outermost
 * keyword and name, its datum's name, and for the Křovák projection what fixes its axes (ESRI's X_Scale, Y_Scale
 * and XY_Plane_Rotation, the AXIS directions, WKT 2's north-orientated method) and where its centre lies (the prime
 * meridian plus the longitude of the centre: Greenwich and Ferro forms are the same plane). A Křovák definition
 * whose axes or centre cannot be told, or of another realisation of S-JTSK (JTSK03, S-JTSK/05, whose numbers
 * differ by metres), is refused with `reason`. A text that is no definition is refused too.
 */
namespace lumaro {

enum class ShapefileSystem
{
    SJtsk,          ///< East-North (negative numbers), taken as it is
    SJtskSouthWest, ///< positive southing as X and westing as Y: each point becomes (−Y, −X)
    Wgs84,          ///< longitude and latitude in degrees, converted to S-JTSK
    Other,          ///< refused: `name` says which, `reason` why when it is S-JTSK all the same
};

struct ShapefileProjection
{
    ShapefileSystem system = ShapefileSystem::SJtsk;
    /// The system's own name as the definition gives it; empty for a text that names none.
    std::string name;
    /// Why a Křovák definition is refused, as the end of a Czech sentence; empty otherwise.
    std::string reason;
};

/// What a .prj text defines.
ShapefileProjection ParseProjection(std::string_view wkt);

/// The .prj beside a shapefile (any case of its extension) read; nothing when there is none. A file too large to
/// be a definition (over 64 kB) reads as a definition of no name.
std::optional<ShapefileProjection> ReadProjectionOf(const std::string& shpPath);

/// The .prj text of the map's own system, S-JTSK Křovák East North, as GDAL writes it for EPSG:5514.
extern const char* const kSJtskPrj;

} // namespace lumaro
