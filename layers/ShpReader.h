#pragma once

#include "layers/ShpRecords.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace lumaro {

/** One record of a main file: its header (with the shape type) and its content after the shape type. */
struct ShpRecord
{
    TShpFileRecHeader header;
    std::size_t offset = 0; ///< of the record header in the file
    /// The content after the shape type, as long as the header says. From a reader of a file it lives until the
    /// reader reads on (the next record, a look at another place in the file).
    std::span<const std::uint8_t> content{};
};

/** The parts and points of a polyline or polygon record (types 3, 5, 13, 15, 23). */
struct ShpPolyContent
{
    TShpPolygonRec fixed;
    std::vector<std::int32_t> parts;  ///< index of the first point of each part
    std::vector<TShpPointRec> points; ///< all points of all parts
};

/**
 * Walks the records of a main file, held in memory (the span is the caller's and must outlive the reader) or read
 * from the file as the walk goes (`OpenFile`): a window of the file at a time in a buffer the reader reuses, so a
 * file of many megabytes costs neither a buffer of its size nor a copy that has left the processor's cache before
 * its records are read. A file's length is taken when it is opened (bytes it gains later are not read); a file cut
 * shorter meanwhile ends where its bytes end, as a shorter file held in memory would.
 *
 * Every length the file declares is checked against the bytes there are, so broken data raise EShapeFileError
 * instead of reading past the end: a file shorter than the header, a record whose declared content runs past
 * the end of the data, counts of parts or points that do not fit in the record's content. A header `FileLength`
 * longer than the data is not an error: the walk ends at the end of the data (a truncated copy reads up to the
 * last whole record); a shorter one ends the walk there.
 */
class ShpReader
{
public:
    /// Reads the header; raises EShapeFileError when the data are shorter than 100 bytes.
    explicit ShpReader(std::span<const std::uint8_t> file);
    /// The reader of the regular file at `path`; null when it cannot be opened or is no regular file (a pipe named
    /// as a shapefile would never end). Raises EShapeFileError when the file is shorter than 100 bytes.
    static std::unique_ptr<ShpReader> OpenFile(const std::string& path);
    ~ShpReader();
    ShpReader(const ShpReader&) = delete;
    ShpReader& operator=(const ShpReader&) = delete;

    const TShpFileHeader& Header() const { return m_header; }
    /// Where the next record starts.
    std::size_t Position() const { return m_position; }
    /// Makes the next record start at `position` (at most the end of the data).
    void Seek(std::size_t position) { m_position = std::min(position, m_size); }

    /**
     * The next record, and the position moved past it by its content length (so Z and M data and anything the
     * caller does not read are passed over). False at the end: the position reached the header's length or the
     * end of the data, or fewer than 8 bytes remain. Raises EShapeFileError for a record whose content is
     * shorter than its shape type or runs past the end of the data.
     */
    bool Next(ShpRecord& record);

private:
    ShpReader(int file, std::size_t size);

    void ReadHeader();
    /// Up to `count` bytes of the data from `position` on, fewer only where the data end. From a file they live
    /// until the next call.
    std::span<const std::uint8_t> Bytes(std::size_t position, std::size_t count);
    /// Reads the window of the file that starts at `position` and holds at least `count` bytes where the file has
    /// them.
    void ReadWindow(std::size_t position, std::size_t count);

    std::size_t m_size = 0;                 ///< the length of the data
    std::span<const std::uint8_t> m_window; ///< the data from m_windowStart on that are at hand
    std::size_t m_windowStart = 0;
    int m_file = -1; ///< the open file of a reader of a file, else −1
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::size_t m_capacity = 0;
    TShpFileHeader m_header;
    std::size_t m_position = 100;
};

/**
 * The fixed part, parts and points of a polyline or polygon content (as `ShpRecord::content` gives it). Raises
 * EShapeFileError when the counts are negative or the arrays do not fit in the content; the part indexes are
 * returned as stored, not checked against the point count.
 */
ShpPolyContent ReadPolyContent(std::span<const std::uint8_t> content);
/// The same into `poly`, whose lists keep their room from one record to the next.
void ReadPolyContent(std::span<const std::uint8_t> content, ShpPolyContent& poly);

/// The X and Y of a point content; raises EShapeFileError when it is shorter than 16 bytes.
TShpPointRec ReadPointContent(std::span<const std::uint8_t> content);

/// What a record holds beside X and Y: heights (every record of a Z type) and measures (an M block whose values
/// are not all the standard's "no data", below −10^38).
struct ShpBeyondXY
{
    bool z = false;
    bool m = false;
};

/**
 * The heights and measures of a record of that shape type whose content holds `parts` part indexes and `points`
 * points (a point record: 0 and 1). The M block is optional in the standard: a content too short for it has none.
 */
ShpBeyondXY BeyondXY(std::int32_t shapeType, std::span<const std::uint8_t> content, std::size_t parts,
                     std::size_t points);

} // namespace lumaro
