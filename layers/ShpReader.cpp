#include "layers/ShpReader.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <string>

namespace lumaro {

namespace {

constexpr std::size_t kHeaderSize = TShpFileHeader::kSize;
constexpr std::size_t kRecordPrefix = 8; ///< record number and content length
constexpr std::size_t kShapeTypeSize = 4;

[[noreturn]] void Broken(const std::string& what, std::size_t offset)
{
    throw EShapeFileError("Poškozený soubor SHP: " + what + " (pozice " + std::to_string(offset) + ")");
}

} // namespace

ShpReader::ShpReader(std::span<const std::uint8_t> file) : m_file(file)
{
    if (file.size() < kHeaderSize)
        Broken("chybí hlavička", 0);
    m_header.ReadFrom(file, 0);
}

bool ShpReader::Next(ShpRecord& record)
{
    const std::int64_t declaredEnd = m_header.GetFileLength();
    if (std::int64_t(m_position) >= declaredEnd || m_file.size() - m_position < kRecordPrefix)
        return false;
    // The shape type belongs to the content; a record too short to hold it is read as far as the data go.
    const std::size_t start = m_position;
    TShpFileRecHeader header;
    if (m_file.size() - start >= TShpFileRecHeader::kSize)
        header.ReadFrom(m_file, start);
    else
        std::copy_n(m_file.begin() + start, kRecordPrefix, header.Bytes().begin());
    const std::int64_t length = header.GetRecLength();
    if (length < std::int64_t(kShapeTypeSize))
        Broken("záznam " + std::to_string(header.GetRecNo()) + " má zápornou nebo krátkou délku", start);
    const std::size_t available = m_file.size() - start - kRecordPrefix;
    if (std::uint64_t(length) > available)
        Broken("záznam " + std::to_string(header.GetRecNo()) + " přesahuje konec souboru", start);
    record.header = header;
    record.offset = start;
    record.content = m_file.subspan(start + kRecordPrefix + kShapeTypeSize, std::size_t(length) - kShapeTypeSize);
    m_position = start + kRecordPrefix + std::size_t(length);
    return true;
}

ShpPolyContent ReadPolyContent(std::span<const std::uint8_t> content)
{
    ShpPolyContent poly;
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
    return poly;
}

TShpPointRec ReadPointContent(std::span<const std::uint8_t> content)
{
    TShpPointRec point;
    point.ReadFrom(content, 0);
    return point;
}

} // namespace lumaro
