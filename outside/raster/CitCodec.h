#pragma once

#include "outside/raster/WorldFile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct tiff TIFF;

namespace raster {

/// The two header blocks of an Intergraph raster file, before its pixel data.
constexpr std::size_t kCitHeaderBytes = 1024;

/**
 * The header of a CIT file: a bilevel Intergraph raster whose pixel data is one CCITT Group 4 stream of the whole
 * image, rows of `width` pixels from the top left, black coded as 1. The placement comes from the header's
 * transformation matrix, which carries a pixel centre (column, row) to map coordinates; none when the matrix is
 * empty, turned or has rows that do not run southwards.
 */
struct CitHeader
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint64_t dataOffset = 0;
    std::uint64_t dataBytes = 0;
    std::optional<PixelPlacement> placement;
};

/// Reads the header from the first bytes of a file of `fileSize` bytes and checks it against that size. False with
/// a Czech `error` when the file is no CIT we can read or claims more than it holds.
bool ParseCitHeader(const std::string& head, std::uint64_t fileSize, CitHeader& header, std::string& error);

/// The header's bytes for a bilevel image of the given size and placement, followed by `dataBytes` of Group 4 data.
std::string CitHeaderBytes(std::int32_t width, std::int32_t height, const std::optional<PixelPlacement>& placement);

/**
 * An open CIT seen through libtiff as a one-strip bilevel TIFF whose strip is the file's Group 4 data where it
 * lies, so that libtiff's fax decoder reads it as it reads any TIFF (scanlines in order, or the whole strip) and
 * only what it asks for is read from the file.
 */
class CitAsTiff
{
public:
    /// Null with `error` set when the file's header cannot be used.
    static std::unique_ptr<CitAsTiff> Open(const std::string& fileName, CitHeader& header, std::string& error);
    /// The same from the bytes of a whole CIT file.
    static std::unique_ptr<CitAsTiff> FromBytes(const std::string& bytes, CitHeader& header, std::string& error);
    ~CitAsTiff();
    CitAsTiff(const CitAsTiff&) = delete;
    CitAsTiff& operator=(const CitAsTiff&) = delete;

    TIFF* Tiff() const { return m_tiff; }

    /// Decodes every row in order; false when the data ends or breaks before the last row. With `rows` set, the
    /// rows are kept there, (width + 7) / 8 bytes each, most significant bit first, 1 black.
    bool DecodeAll(std::string& error, std::vector<std::uint8_t>* rows = nullptr);

private:
    CitAsTiff() = default;
    struct Memory;
    static std::unique_ptr<CitAsTiff> Wrap(const CitHeader& header, std::uint64_t fileSize,
                                           std::unique_ptr<Memory> memory, std::string& error);
    std::unique_ptr<Memory> m_memory;
    TIFF* m_tiff = nullptr;
};

/**
 * Writes a CIT row by row: the rows go through libtiff's Group 4 coder into a TIFF in memory, whose one strip
 * becomes the file's data after the header.
 */
class CitWriter
{
public:
    CitWriter(std::int32_t width, std::int32_t height, std::optional<PixelPlacement> placement);
    ~CitWriter();
    CitWriter(const CitWriter&) = delete;
    CitWriter& operator=(const CitWriter&) = delete;

    /// One row of (width + 7) / 8 bytes, most significant bit first, 1 black; rows come in order.
    bool WriteRow(const std::uint8_t* row);
    /// The whole file's bytes once every row was written; false with `error` set otherwise.
    bool Finish(std::string& bytes, std::string& error);

private:
    struct Memory;
    std::unique_ptr<Memory> m_memory;
    TIFF* m_tiff = nullptr;
    std::int32_t m_width;
    std::int32_t m_height;
    std::optional<PixelPlacement> m_placement;
    std::int32_t m_rowsWritten = 0;
    bool m_good = true;
};

/// Encodes whole rows ((width + 7) / 8 bytes each, 1 black) as the bytes of a CIT file.
bool EncodeCit(std::int32_t width, std::int32_t height, const std::vector<std::uint8_t>& rows,
               const std::optional<PixelPlacement>& placement, std::string& bytes, std::string& error);

} // namespace raster
