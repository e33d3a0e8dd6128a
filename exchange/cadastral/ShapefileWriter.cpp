/*
 * Writes a shapefile's main file and index in step, one index entry for each record. The
 * constructor puts down provisional headers, Write appends records, and Finish, called once after
 * the last record, fills in the lengths and extent. The running byte counts serve both as the next
 * record's offset and as the final file lengths. AppendOrientedRing and SignedArea prepare polygon
 * rings before they reach the writer.
 */
#include "exchange/cadastral/ShapefileWriter.h"

#include <algorithm>
#include <limits>

namespace cadastral {

namespace {

/// The format counts lengths and offsets in 16-bit words held in 32-bit integers.
constexpr std::int64_t kMaxFileBytes = 2LL * std::numeric_limits<std::int32_t>::max();

void AppendLittle(std::vector<std::uint8_t>& buffer, std::int32_t value)
{
    // The unsigned copy makes the shifts plain bit moves, lowest byte first: 258 becomes 2, 1, 0,
    // 0.
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        buffer.push_back(static_cast<std::uint8_t>(bits >> shift));
}

template <class Image> void AppendImage(std::vector<std::uint8_t>& buffer, const Image& image)
{
    const auto bytes = image.Bytes();
    buffer.insert(buffer.end(), bytes.begin(), bytes.end());
}

} // namespace

double SignedArea(const std::vector<ShpXY>& ring)
{
    double twice = 0;
    for (std::size_t i = 0; i < ring.size(); ++i)
    {
        const ShpXY& a = ring[i];
        // The modulo joins the last point to the first, so open and closed rings give the same
        // area; a closed ring merely adds a zero term. The square (0,0), (1,0), (1,1), (0,1) sums
        // to 2 and gives 1.
        const ShpXY& b = ring[(i + 1) % ring.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2;
}

void AppendOrientedRing(ShpShape& shape, const std::vector<ShpXY>& ring, bool clockwise)
{
    shape.BeginPart();
    if (ring.empty())
        return;
    const double area = SignedArea(ring);
    // A positive area means counter-clockwise, so that is what gets reversed when clockwise is
    // asked for. Zero matches neither test.
    const bool reverse = clockwise ? area > 0 : area < 0;
    // The shape may already hold earlier parts, so this ring's first point is found by its index,
    // not at the front.
    const std::size_t start = shape.points.size();
    if (reverse)
        shape.points.insert(shape.points.end(), ring.rbegin(), ring.rend());
    else
        shape.points.insert(shape.points.end(), ring.begin(), ring.end());
    // Taken by value because push_back may move the vector's storage.
    const ShpXY first = shape.points[start];
    const ShpXY last = shape.points.back();
    // A single point equals itself, so it needs its own test to be repeated and become two points.
    if (ring.size() == 1 || first.x != last.x || first.y != last.y)
        shape.points.push_back(first);
}

ShapefileWriter::ShapefileWriter(std::string shpPath, std::string shxPath, std::int32_t shapeType)
    : m_shpPath(std::move(shpPath)), m_shxPath(std::move(shxPath)), m_shapeType(shapeType)
{
    m_shp.open(m_shpPath, std::ios::binary | std::ios::trunc);
    if (!m_shp)
        throw ShapefileWriteError("Soubor " + m_shpPath + " nelze vytvořit");
    m_shx.open(m_shxPath, std::ios::binary | std::ios::trunc);
    if (!m_shx)
        throw ShapefileWriteError("Soubor " + m_shxPath + " nelze vytvořit");
    m_header.SetFileCode(lumaro::kShpFileCode);
    m_header.SetVersion(lumaro::kShpVersion);
    m_header.SetShapeType(m_shapeType);
    // 100 bytes is the header alone. The records follow directly after it, which is why both byte
    // counts also start at 100.
    WriteHeader(m_shp, m_shpPath, 100);
    WriteHeader(m_shx, m_shxPath, 100);
}

void ShapefileWriter::Put(std::ofstream& out, const std::string& path, const std::uint8_t* data, std::size_t size)
{
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // The stream buffers, so an error may surface only at a later write or when Finish closes the
    // file.
    if (!out)
        throw ShapefileWriteError("Do souboru " + path + " nelze zapisovat");
}

void ShapefileWriter::WriteHeader(std::ofstream& out, const std::string& path, std::int64_t bytes)
{
    m_header.SetFileLength(static_cast<std::int32_t>(bytes / 2));
    m_header.SetXMin(m_minX);
    m_header.SetYMin(m_minY);
    m_header.SetXMax(m_maxX);
    m_header.SetYMax(m_maxY);
    // Leaves the write position just behind the header. That suits the constructor, but after
    // Finish's call a further record would overwrite the first ones.
    out.seekp(0);
    Put(out, path, m_header.Bytes().data(), TShpFileHeader::kSize);
}

void ShapefileWriter::Grow(double x, double y)
{
    // The first point sets the box by itself; starting from the zero defaults would pull the
    // origin into the extent of points lying far from it.
    if (m_empty)
    {
        m_minX = m_maxX = x;
        m_minY = m_maxY = y;
        m_empty = false;
        return;
    }
    m_minX = std::min(m_minX, x);
    m_minY = std::min(m_minY, y);
    m_maxX = std::max(m_maxX, x);
    m_maxY = std::max(m_maxY, y);
}

void ShapefileWriter::Write(std::int32_t recNo, const ShpShape& shape)
{
    m_buffer.clear();
    std::int64_t contentBytes = 0;
    if (m_shapeType == lumaro::shpPoint)
    {
        const ShpXY point = shape.points.empty() ? ShpXY{} : shape.points.front();
        contentBytes = 4 + static_cast<std::int64_t>(TShpPointRec::kSize);
        Grow(point.x, point.y);
    }
    else
    {
        const auto parts = static_cast<std::int64_t>(shape.partStarts.size());
        const auto points = static_cast<std::int64_t>(shape.points.size());
        // 44 bytes cover the shape type, the box of four doubles and the two counts; then come 4
        // for each part start and 16 for each point. One part of five points takes 44 + 4 + 80 =
        // 128 bytes, written as 64 words.
        contentBytes = 44 + 4 * parts + 16 * points;
    }
    // The added 8 is the record's number and length, which the content length leaves out. Testing
    // in 64 bits before the casts below keeps offsets and lengths within 32 bits.
    if (m_shpBytes + 8 + contentBytes > kMaxFileBytes)
        throw ShapefileWriteError("Soubor " + m_shpPath + " by přesáhl největší délku, kterou formát připouští");

    // The offset is read before the count grows, so it points at this record's header: 100 / 2 =
    // 50 for the first one.
    m_indexRec.SetOffset(static_cast<std::int32_t>(m_shpBytes / 2));
    m_indexRec.SetContentLength(static_cast<std::int32_t>(contentBytes / 2));
    m_recHeader.SetRecNo(recNo);
    m_recHeader.SetRecLength(static_cast<std::int32_t>(contentBytes / 2));
    m_recHeader.SetShapeType(m_shapeType);
    AppendImage(m_buffer, m_recHeader);
    if (m_shapeType == lumaro::shpPoint)
    {
        const ShpXY point = shape.points.empty() ? ShpXY{} : shape.points.front();
        m_pointRec.SetX(point.x);
        m_pointRec.SetY(point.y);
        AppendImage(m_buffer, m_pointRec);
    }
    else
    {
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        for (std::size_t i = 0; i < shape.points.size(); ++i)
        {
            const ShpXY& p = shape.points[i];
            // The record's own box starts from its first point, while Grow widens the box of the
            // whole file. A shape without points keeps a zero box and leaves the file's extent
            // alone.
            minX = i ? std::min(minX, p.x) : p.x;
            minY = i ? std::min(minY, p.y) : p.y;
            maxX = i ? std::max(maxX, p.x) : p.x;
            maxY = i ? std::max(maxY, p.y) : p.y;
            Grow(p.x, p.y);
        }
        m_arcRec.SetXmin(minX);
        m_arcRec.SetYmin(minY);
        m_arcRec.SetXmax(maxX);
        m_arcRec.SetYmax(maxY);
        m_arcRec.SetNumParts(static_cast<std::int32_t>(shape.partStarts.size()));
        m_arcRec.SetNumPoints(static_cast<std::int32_t>(shape.points.size()));
        AppendImage(m_buffer, m_arcRec);
        // Part starts are point indexes within this record, and all of them must precede the
        // points.
        for (std::size_t start : shape.partStarts)
            AppendLittle(m_buffer, static_cast<std::int32_t>(start));
        for (const ShpXY& p : shape.points)
        {
            m_pointRec.SetX(p.x);
            m_pointRec.SetY(p.y);
            AppendImage(m_buffer, m_pointRec);
        }
    }
    Put(m_shp, m_shpPath, m_buffer.data(), m_buffer.size());
    Put(m_shx, m_shxPath, m_indexRec.Bytes().data(), TShpIndexRec::kSize);
    // The counts grow only after both writes went through. The buffer's size must equal 8 +
    // contentBytes, or later index offsets would miss their records.
    m_shpBytes += static_cast<std::int64_t>(m_buffer.size());
    m_shxBytes += static_cast<std::int64_t>(TShpIndexRec::kSize);
}

void ShapefileWriter::Finish()
{
    // Until this runs, the headers on disk still give 100 bytes and a zero extent, whatever has
    // been appended.
    WriteHeader(m_shp, m_shpPath, m_shpBytes);
    WriteHeader(m_shx, m_shxPath, m_shxBytes);
    m_shp.close();
    // Closing flushes the remaining bytes, so a full disk may show itself only here.
    if (m_shp.fail())
        throw ShapefileWriteError("Do souboru " + m_shpPath + " nelze zapisovat");
    m_shx.close();
    if (m_shx.fail())
        throw ShapefileWriteError("Do souboru " + m_shxPath + " nelze zapisovat");
}

} // namespace cadastral
