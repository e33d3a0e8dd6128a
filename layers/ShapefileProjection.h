#pragma once

#include <optional>
#include <string>
#include <string_view>

/**
 * The coordinate system a shapefile's .prj names, as far as the map needs it. The map's coordinates are S-JTSK in
 * the Křovák projection with negative east and north (EPSG:5514): a layer in S-JTSK is taken as it is, a layer in
 * WGS 84 degrees is converted point by point, and any other system is refused with its name rather than placed
 * hundreds of kilometres off the map.
 *
 * The .prj holds one WKT definition (the ESRI form GDAL writes, or OGC WKT 1 and 2); only its outermost
 * keyword, its name and its datum's name are read. A text that is no such definition is refused too.
 */
namespace lumaro {

enum class ShapefileSystem
{
    SJtsk,  ///< taken as it is
    Wgs84,  ///< longitude and latitude in degrees, converted to S-JTSK
    Other,  ///< refused: `name` says which
};

struct ShapefileProjection
{
    ShapefileSystem system = ShapefileSystem::SJtsk;
    /// The system's own name as the definition gives it; empty for a text that names none.
    std::string name;
};

/// What a .prj text defines.
ShapefileProjection ParseProjection(std::string_view wkt);

/// The .prj beside a shapefile (any case of its extension) read; nothing when there is none. A file too large to
/// be a definition (over 64 kB) reads as a definition of no name.
std::optional<ShapefileProjection> ReadProjectionOf(const std::string& shpPath);

/// The .prj text of the map's own system, S-JTSK Křovák East North, as GDAL writes it for EPSG:5514.
extern const char* const kSJtskPrj;

} // namespace lumaro
