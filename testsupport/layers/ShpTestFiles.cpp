/*
 * Assembles shapefile bytes in memory and turns shpdump's text back into summaries. The record
 * builders append a header, the fixed data and the points; MainFile joins finished records behind
 * a 100-byte file header. Lengths are stored in 16-bit words, so byte counts are halved.
 */
#include "testsupport/layers/ShpTestFiles.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace layerstest {

void AppendLittle(Bytes& file, std::int32_t value)
{
    // The lowest byte goes first, so 258 becomes 02 01 00 00.
    for (int i = 0; i < 4; ++i)
        file.push_back(static_cast<std::uint8_t>(std::uint32_t(value) >> (8 * i)));
}

Bytes PolyRecord(std::int32_t recNo, std::int32_t shapeType, const std::vector<std::vector<XY>>& parts,
                 std::size_t extraBytes)
{
    std::size_t pointCount = 0;
    for (const auto& part : parts)
        pointCount += part.size();
    TShpFileRecHeader header;
    header.SetRecNo(recNo);
    // The 8-byte start of the record header is not counted. The 44 bytes are the shape type, the
    // box and the two counts; kSquare as one part gives (44 + 4 + 80) / 2 = 64. Keep extraBytes
    // even, as the halving drops an odd byte.
    header.SetRecLength(std::int32_t((44 + 4 * parts.size() + 16 * pointCount + extraBytes) / 2));
    header.SetShapeType(shapeType);
    TShpPolygonRec fixed;
    // Inverted start values let the first point replace all four; without points they are written
    // as they stand.
    double xmin = 1e300, ymin = 1e300, xmax = -1e300, ymax = -1e300;
    for (const auto& part : parts)
        for (const XY& p : part)
        {
            xmin = std::min(xmin, p.x), ymin = std::min(ymin, p.y);
            xmax = std::max(xmax, p.x), ymax = std::max(ymax, p.y);
        }
    fixed.SetXmin(xmin), fixed.SetYmin(ymin), fixed.SetXmax(xmax), fixed.SetYmax(ymax);
    fixed.SetNumParts(std::int32_t(parts.size()));
    fixed.SetNumPoints(std::int32_t(pointCount));
    Bytes record;
    Append(record, header);
    Append(record, fixed);
    // Each part is stored as the index of its first point: parts of 5 and 4 points give 0 and 5.
    std::int32_t first = 0;
    for (const auto& part : parts)
    {
        AppendLittle(record, first);
        first += std::int32_t(part.size());
    }
    for (const auto& part : parts)
        for (const XY& p : part)
        {
            TShpPointRec point;
            point.SetX(p.x);
            point.SetY(p.y);
            Append(record, point);
        }
    record.resize(record.size() + extraBytes, 0);
    return record;
}

Bytes PolygonRecord(std::int32_t recNo, const std::vector<XY>& ring, std::int32_t shapeType, std::size_t extraBytes)
{
    return PolyRecord(recNo, shapeType, {ring}, extraBytes);
}

Bytes PointRecord(std::int32_t recNo, double x, double y)
{
    TShpFileRecHeader header;
    header.SetRecNo(recNo);
    // Ten words are 20 bytes: 4 for the shape type and 16 for two doubles.
    header.SetRecLength(10);
    header.SetShapeType(lumaro::shpPoint);
    TShpPointRec point;
    point.SetX(x);
    point.SetY(y);
    Bytes record;
    Append(record, header);
    Append(record, point);
    return record;
}

Bytes MainFile(std::int32_t shapeType, const std::vector<Bytes>& records)
{
    TShpFileHeader header;
    header.SetFileCode(lumaro::kShpFileCode);
    header.SetVersion(lumaro::kShpVersion);
    header.SetShapeType(shapeType);
    // Reserves room for the header, which is copied in last because its length depends on the
    // records. One point record gives (100 + 28) / 2 = 64 words.
    Bytes file(100, 0);
    for (const Bytes& record : records)
        file.insert(file.end(), record.begin(), record.end());
    header.SetFileLength(std::int32_t(file.size() / 2));
    std::copy(header.Bytes().begin(), header.Bytes().end(), file.begin());
    return file;
}

const std::vector<XY> kSquare = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};

const char* ShpdumpTypeName(std::int32_t type)
{
    switch (type)
    {
    case 0:
        return "NullShape";
    case 1:
        return "Point";
    case 3:
        return "Arc";
    case 5:
        return "Polygon";
    case 8:
        return "MultiPoint";
    case 11:
        return "PointZ";
    case 13:
        return "ArcZ";
    case 15:
        return "PolygonZ";
    case 18:
        return "MultiPointZ";
    case 21:
        return "PointM";
    case 23:
        return "ArcM";
    case 25:
        return "PolygonM";
    case 28:
        return "MultiPointM";
    case 31:
        return "MultiPatch";
    default:
        return "UnknownShapeType";
    }
}

std::vector<ShapeSummary> ParseShpdump(const std::string& text, std::string& fileType, int& count)
{
    std::vector<ShapeSummary> shapes;
    std::istringstream lines(text);
    std::string line;
    char name[64] = {};
    while (std::getline(lines, line))
    {
        // Without a matching line, fileType keeps the value the caller passed in.
        if (std::sscanf(line.c_str(), "Shapefile Type: %63s # of Shapes: %d", name, &count) == 2)
            fileType = name;
        ShapeSummary shape;
        int index = 0;
        if (std::sscanf(line.c_str(), "Shape:%d (%63[^)])  nVertices=%d, nParts=%d", &index, name, &shape.vertices,
                        &shape.parts) == 4)
        {
            shape.type = name;
            // The box stands on the two lines after the shape line, so both are consumed here; a
            // coordinate that does not parse stays 0.
            std::getline(lines, line);
            std::sscanf(line.c_str(), "  Bounds:(%lf,%lf,", &shape.xmin, &shape.ymin);
            std::getline(lines, line);
            std::sscanf(line.c_str(), "      to (%lf,%lf,", &shape.xmax, &shape.ymax);
            shapes.push_back(shape);
        }
    }
    return shapes;
}

} // namespace layerstest
