#pragma once

#include "layers/ShpRecords.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace lumaro {

/** One record of a main file: its header (with the shape type) and its content after the shape type. */
struct ShpRecord
{
    TShpFileRecHeader header;
    std::size_t offset = 0;                  ///< of the record header in the file
    std::span<const std::uint8_t> content{}; ///< the content after the shape type, as long as the header says
};

/** The parts and points of a polyline or polygon record (types 3, 5, 13, 15, 23). */
struct ShpPolyContent
{
    TShpPolygonRec fixed;
    std::vector<std::int32_t> parts;  ///< index of the first point of each part
    std::vector<TShpPointRec> points; ///< all points of all parts
};

/**
 * Walks the records of a main file held in memory. The span is the caller's and must outlive the reader.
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

    const TShpFileHeader& Header() const { return m_header; }
    /// Where the next record starts.
    std::size_t Position() const { return m_position; }
    /// Makes the next record start at `position` (at most the end of the data).
    void Seek(std::size_t position) { m_position = std::min(position, m_file.size()); }

    /**
     * The next record, and the position moved past it by its content length (so Z and M data and anything the
     * caller does not read are passed over). False at the end: the position reached the header's length or the
     * end of the data, or fewer than 8 bytes remain. Raises EShapeFileError for a record whose content is
     * shorter than its shape type or runs past the end of the data.
     */
    bool Next(ShpRecord& record);

private:
    std::span<const std::uint8_t> m_file;
    TShpFileHeader m_header;
    std::size_t m_position = 100;
};

/**
 * The fixed part, parts and points of a polyline or polygon content (as `ShpRecord::content` gives it). Raises
 * EShapeFileError when the counts are negative or the arrays do not fit in the content; the part indexes are
 * returned as stored, not checked against the point count.
 */
ShpPolyContent ReadPolyContent(std::span<const std::uint8_t> content);

/// The X and Y of a point content; raises EShapeFileError when it is shorter than 16 bytes.
TShpPointRec ReadPointContent(std::span<const std::uint8_t> content);

} // namespace lumaro
