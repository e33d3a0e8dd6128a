#pragma once

#include "layers/ShpRecords.h"

#include <cstdint>
#include <string>
#include <vector>

/**
 * Shapefiles built in memory for the tests, record by record, and shpdump's summary of a file for comparing the
 * import with shapelib's reading.
 */
namespace layerstest {

using Bytes = std::vector<std::uint8_t>;

struct XY
{
    double x;
    double y;
};

template <class Record> void Append(Bytes& file, const Record& record)
{
    file.insert(file.end(), record.Bytes().begin(), record.Bytes().end());
}

void AppendLittle(Bytes& file, std::int32_t value);

/// A polyline or polygon record of these parts: record header, fixed part (box of all points), parts and points,
/// then `extraBytes` zeros (the Z and M data of the Z types) counted in the content length.
Bytes PolyRecord(std::int32_t recNo, std::int32_t shapeType, const std::vector<std::vector<XY>>& parts,
                 std::size_t extraBytes = 0);
/// The polygon record of one ring.
Bytes PolygonRecord(std::int32_t recNo, const std::vector<XY>& ring, std::int32_t shapeType = lumaro::shpPolygon,
                    std::size_t extraBytes = 0);
Bytes PointRecord(std::int32_t recNo, double x, double y);
/// A main file of the given records, its header's length set to the data's.
Bytes MainFile(std::int32_t shapeType, const std::vector<Bytes>& records);

/// The square (0,0)..(10,10) as a closed clockwise ring.
extern const std::vector<XY> kSquare;

/// The name shpdump prints for a shape type.
const char* ShpdumpTypeName(std::int32_t type);

/// One shape as shpdump summarises it.
struct ShapeSummary
{
    std::string type;
    int vertices = 0;
    int parts = 0;
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};

/// The summary shpdump prints, read from its output: the file's type name, the shape count and every shape.
std::vector<ShapeSummary> ParseShpdump(const std::string& text, std::string& fileType, int& count);

} // namespace layerstest
