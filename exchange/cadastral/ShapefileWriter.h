#pragma once

#include "layers/ShpRecords.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

/**
 * The writing half of the shapefile format: a main file and its index, record by record, with both headers written
 * again with the final lengths and extent when the writer finishes. The writer knows nothing of map elements; the
 * export hands it each record's parts already closed and oriented (`OrientedRing`).
 */
namespace cadastral {

struct ShpXY
{
    double x = 0;
    double y = 0;
};

/// One record's geometry: the points of every part one after the other, and where each part starts.
struct ShpShape
{
    std::vector<std::size_t> partStarts;
    std::vector<ShpXY> points;

    void Clear()
    {
        partStarts.clear();
        points.clear();
    }
    /// Starts a new part at the next point.
    void BeginPart() { partStarts.push_back(points.size()); }
};

/// A failure to write one of the files: the message names the file.
class ShapefileWriteError : public platform::Exception
{
public:
    using platform::Exception::Exception;
};

/**
 * Appends `ring` to `shape` as a new part, closed (the first point repeated as the last when they differ) and
 * turned so that it runs clockwise (`clockwise`) or counter-clockwise, as the format wants outer rings and holes.
 * A ring of no area keeps its order.
 */
void AppendOrientedRing(ShpShape& shape, const std::vector<ShpXY>& ring, bool clockwise);

/// The signed area of a ring by the shoelace formula: positive when it runs counter-clockwise.
double SignedArea(const std::vector<ShpXY>& ring);

class ShapefileWriter
{
public:
    /// Creates (replacing) both files with a provisional header; raises ShapefileWriteError when either cannot be
    /// created. `shapeType` is 1 (points), 3 (polylines) or 5 (polygons).
    ShapefileWriter(std::string shpPath, std::string shxPath, std::int32_t shapeType);

    /// Appends one record numbered `recNo`: a point takes the first point of the shape, a polyline or polygon
    /// all its parts. Raises ShapefileWriteError when a file cannot be written or the file outgrows the format.
    void Write(std::int32_t recNo, const ShpShape& shape);

    /// Writes both headers again with the files' lengths and the extent of every point written, and closes the
    /// files; raises ShapefileWriteError when that fails.
    void Finish();

    std::int32_t ShapeType() const { return m_shapeType; }

private:
    void WriteHeader(std::ofstream& out, const std::string& path, std::int64_t bytes);
    void Put(std::ofstream& out, const std::string& path, const std::uint8_t* data, std::size_t size);
    void Grow(double x, double y);

    std::string m_shpPath;
    std::string m_shxPath;
    std::ofstream m_shp;
    std::ofstream m_shx;
    std::int32_t m_shapeType;
    std::int64_t m_shpBytes = 100;
    std::int64_t m_shxBytes = 100;
    bool m_empty = true;
    double m_minX = 0, m_minY = 0, m_maxX = 0, m_maxY = 0;

    // Reused for every record: the record images and one buffer that gathers a record for one write.
    TShpFileHeader m_header;
    TShpFileRecHeader m_recHeader;
    TShpIndexRec m_indexRec;
    TShpArcRec m_arcRec;
    TShpPointRec m_pointRec;
    std::vector<std::uint8_t> m_buffer;
};

} // namespace cadastral
