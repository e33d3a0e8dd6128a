#include "layers/ShpReader.h"

#include "platform/RegularFile.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <cerrno>
#include <cstring>
#include <string>
#include <type_traits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumaro {

namespace {

constexpr std::size_t kHeaderSize = TShpFileHeader::kSize;
constexpr std::size_t kRecordPrefix = 8; ///< record number and content length
constexpr std::size_t kShapeTypeSize = 4;
/// How much of a file a reader holds at a time: large enough that reading it costs few calls, small enough to
/// stay in the processor's cache while its records are turned into elements.
constexpr std::size_t kWindowSize = 256 * 1024;

[[noreturn]] void Broken(const std::string& what, std::size_t offset)
{
    throw EShapeFileError("Poškozený soubor SHP: " + what + " (pozice " + std::to_string(offset) + ")");
}

} // namespace

ShpReader::ShpReader(std::span<const std::uint8_t> file) : m_size(file.size()), m_window(file)
{
    ReadHeader();
}

ShpReader::ShpReader(int file, std::size_t size) : m_size(size), m_file(file)
{
}

ShpReader::~ShpReader()
{
    if (m_file >= 0)
        ::close(m_file);
}

std::unique_ptr<ShpReader> ShpReader::OpenFile(const std::string& path)
{
    const int file = platform::OpenRegularFile(path, O_RDONLY);
    if (file < 0)
        return nullptr;
    struct stat status = {};
    if (::fstat(file, &status) != 0)
    {
        ::close(file);
        return nullptr;
    }
    // Owned by the reader from here on, so an error about the header closes it.
    std::unique_ptr<ShpReader> reader(new ShpReader(file, static_cast<std::size_t>(status.st_size)));
    reader->ReadHeader();
    return reader;
}

void ShpReader::ReadHeader()
{
    const std::span<const std::uint8_t> header = Bytes(0, kHeaderSize);
    if (header.size() < kHeaderSize)
        Broken("chybí hlavička", 0);
    m_header.ReadFrom(header, 0);
}

std::span<const std::uint8_t> ShpReader::Bytes(std::size_t position, std::size_t count)
{
    position = std::min(position, m_size);
    count = std::min(count, m_size - position);
    if (position < m_windowStart || position + count > m_windowStart + m_window.size())
        ReadWindow(position, count);
    const std::size_t from = position - m_windowStart;
    return m_window.subspan(from, std::min(count, m_window.size() - from));
}

void ShpReader::ReadWindow(std::size_t position, std::size_t count)
{
    if (m_file < 0)
        return; // data held in memory are at hand whole
    m_window = {};
    m_windowStart = position;
    // `count` was bounded by the file's length, so a record that claims more than the file holds asks no memory.
    const std::size_t wanted = std::max(count, std::min(kWindowSize, m_size - position));
    if (wanted > m_capacity)
    {
        m_buffer.reset(new std::uint8_t[wanted]); // left unzeroed: the file's bytes fill it
        m_capacity = wanted;
    }
    std::size_t got = 0;
    while (got < wanted)
    {
        const ssize_t read = ::pread(m_file, m_buffer.get() + got, wanted - got, static_cast<off_t>(position + got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
        {
            // Cut since it was opened: the data end where the file's bytes end.
            m_size = position + got;
            break;
        }
        got += static_cast<std::size_t>(read);
    }
    m_window = {m_buffer.get(), got};
}

bool ShpReader::Next(ShpRecord& record)
{
    const std::int64_t declaredEnd = m_header.GetFileLength();
    if (std::int64_t(m_position) >= declaredEnd)
        return false;
    const std::size_t start = m_position;
    const std::span<const std::uint8_t> prefix = Bytes(start, TShpFileRecHeader::kSize);
    if (prefix.size() < kRecordPrefix)
        return false;
    // The shape type belongs to the content; a record too short to hold it is read as far as the data go.
    TShpFileRecHeader header;
    if (prefix.size() >= TShpFileRecHeader::kSize)
        header.ReadFrom(prefix, 0);
    else
        std::copy_n(prefix.begin(), kRecordPrefix, header.Bytes().begin());
    const std::int64_t length = header.GetRecLength();
    if (length < std::int64_t(kShapeTypeSize))
        Broken("záznam " + std::to_string(header.GetRecNo()) + " má zápornou nebo krátkou délku", start);
    const std::size_t available = m_size - start - kRecordPrefix;
    const std::span<const std::uint8_t> whole = std::uint64_t(length) > available
                                                    ? std::span<const std::uint8_t>()
                                                    : Bytes(start, kRecordPrefix + std::size_t(length));
    if (whole.size() < kRecordPrefix + std::uint64_t(length))
        Broken("záznam " + std::to_string(header.GetRecNo()) + " přesahuje konec souboru", start);
    record.header = header;
    record.offset = start;
    record.content = whole.subspan(kRecordPrefix + kShapeTypeSize);
    m_position = start + kRecordPrefix + std::size_t(length);
    return true;
}

ShpPolyContent ReadPolyContent(std::span<const std::uint8_t> content)
{
    ShpPolyContent poly;
    ReadPolyContent(content, poly);
    return poly;
}

void ReadPolyContent(std::span<const std::uint8_t> content, ShpPolyContent& poly)
{
    poly.parts.clear();
    poly.points.clear();
    poly.fixed.ReadFrom(content, 0);
    const std::int32_t numParts = poly.fixed.GetNumParts();
    const std::int32_t numPoints = poly.fixed.GetNumPoints();
    if (numParts < 0 || numPoints < 0)
        Broken("záporný počet částí nebo bodů", 0);
    // Checked in 64 bits: the counts come from the file and their byte sizes must not wrap.
    const std::uint64_t partsBytes = std::uint64_t(numParts) * 4;
    const std::uint64_t pointsBytes = std::uint64_t(numPoints) * TShpPointRec::kSize;
    if (TShpArcRec::kSize + partsBytes + pointsBytes > content.size())
        Broken("části a body se nevejdou do záznamu", 0);
    poly.parts.reserve(std::size_t(numParts));
    std::size_t at = TShpArcRec::kSize;
    for (std::int32_t i = 0; i < numParts; ++i, at += 4)
    {
        const std::uint32_t value = std::uint32_t(content[at]) | (std::uint32_t(content[at + 1]) << 8) |
                                    (std::uint32_t(content[at + 2]) << 16) | (std::uint32_t(content[at + 3]) << 24);
        poly.parts.push_back(static_cast<std::int32_t>(value));
    }
    // The points are byte images of their 16 bytes, checked above to fit: one copy takes them all.
    static_assert(sizeof(TShpPointRec) == TShpPointRec::kSize && std::is_trivially_copyable_v<TShpPointRec>);
    poly.points.resize(std::size_t(numPoints));
    if (numPoints > 0)
        std::memcpy(static_cast<void*>(poly.points.data()), content.data() + at, std::size_t(pointsBytes));
}

TShpPointRec ReadPointContent(std::span<const std::uint8_t> content)
{
    TShpPointRec point;
    point.ReadFrom(content, 0);
    return point;
}

ShpBeyondXY BeyondXY(std::int32_t shapeType, std::span<const std::uint8_t> content, std::size_t parts,
                     std::size_t points)
{
    ShpBeyondXY beyond;
    const bool withZ = shapeType == shpPointZ || shapeType == shpPolyLineZ || shapeType == shpPolygonZ ||
                       shapeType == shpMultiPointZ || shapeType == shpMultiPatch;
    const bool withM = withZ || shapeType == shpPointM || shapeType == shpPolyLineM || shapeType == shpPolygonM ||
                       shapeType == shpMultiPointM;
    if (!withM)
        return beyond;
    beyond.z = withZ;
    // A point holds its values one after the other; the other types an extent of each block before its values.
    const bool point = shapeType == shpPointZ || shapeType == shpPointM;
    const std::uint64_t range = point ? 0 : 16;
    const bool multiPoint = shapeType == shpMultiPointZ || shapeType == shpMultiPointM;
    std::uint64_t at = point ? TShpPointRec::kSize
                             : (multiPoint ? 36 : TShpArcRec::kSize + std::uint64_t(parts) * 4) +
                                   std::uint64_t(points) * TShpPointRec::kSize;
    if (withZ)
        at += range + std::uint64_t(points) * 8;
    if (at + range + std::uint64_t(points) * 8 > content.size())
        return beyond;
    at += range;
    for (std::size_t i = 0; i < points; ++i, at += 8)
    {
        double value = 0;
        std::uint8_t bytes[8];
        std::memcpy(bytes, content.data() + at, 8);
        if constexpr (std::endian::native == std::endian::big)
            std::reverse(std::begin(bytes), std::end(bytes));
        std::memcpy(&value, bytes, 8);
        if (!(value < -1e38))
        {
            beyond.m = true;
            break;
        }
    }
    return beyond;
}

} // namespace lumaro
