/*
 * Converts between CIT files and bilevel rows, using libtiff's Group 4 coder in both directions
 * through its client callbacks. For reading, ParseCitHeader checks the header against the file's
 * length, VirtualTiff::Describe builds a TIFF header and directory from the result, and libtiff
 * decodes the CIT's data through the read callback. For writing, CitWriter lets libtiff build a
 * TIFF in a MemoryFile; Finish closes it, reopens it and puts its raw strip behind the output of
 * CitHeaderBytes. libtiff holds raw pointers to these objects, so they must stay at their address
 * until their TIFF is closed.
 */
#include "outside/raster/CitCodec.h"
#include "platform/RegularFile.h"

#include <tiffio.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace raster {
namespace {

// Offsets of the fields we use in the first header block (little-endian throughout).
constexpr std::size_t kHeaderTypeAt = 0;
// Counts the 16-bit words after this field, so the header is (value + 2) * 2 bytes long.
constexpr std::size_t kWordsToFollowAt = 2;
constexpr std::size_t kDataTypeAt = 4;
constexpr std::size_t kViewOriginAt = 8;
constexpr std::size_t kViewExtentAt = 32;
// Sixteen doubles stored row by row: 56 + 16 * 8 = 184, just where the next field starts.
constexpr std::size_t kMatrixAt = 56;
constexpr std::size_t kPixelsPerLineAt = 184;
constexpr std::size_t kLinesAt = 188;
constexpr std::size_t kOrientationAt = 194;
constexpr std::size_t kGridFileVersionAt = 511;
constexpr std::size_t kAspectRatioAt = 520;

constexpr std::uint8_t kRasterHeaderVersion = 8;
constexpr std::uint8_t kRasterHeaderType = 9;
constexpr std::uint16_t kGroup4DataType = 24;
constexpr std::uint16_t kTiledDataType = 65;
/// Rows run from the top left, each from left to right.
constexpr std::uint8_t kUpperLeftHorizontal = 4;

/// No sane background needs a decoded row or a compressed stream larger than this, and a header that claims one
/// must not make us allocate it.
constexpr std::uint64_t kLargestBuffer = std::uint64_t{256} << 20;
/// Wider than any scanned map sheet by far; a header claiming more is lying.
constexpr std::uint64_t kWidestRow = std::uint64_t{1} << 24;
/// Loading decodes every row once; beyond this many pixels a tiny lying file could keep the loader busy for long.
constexpr std::uint64_t kLargestImage = std::uint64_t{1} << 32;

// Each byte goes through unsigned char first: a plain char may be signed, and 0xFE would then
// spread ones over the higher bytes. The bytes FE 01 give 0x01FE = 510. The range is not checked
// here, so `at + count` must lie within the string.
std::uint64_t ReadLittle(const std::string& bytes, std::size_t at, std::size_t count)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// Builds the bit pattern as an integer and copies it over, which avoids reading the string through
// a misaligned or wrongly typed pointer.
double ReadDouble(const std::string& bytes, std::size_t at)
{
    const std::uint64_t bits = ReadLittle(bytes, at, 8);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Overwrites bytes in place and never grows the string, so the caller sizes it first.
void WriteLittle(std::string& bytes, std::size_t at, std::uint64_t value, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void WriteDouble(std::string& bytes, std::size_t at, double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    WriteLittle(bytes, at, bits, 8);
}

// Takes x = m[0] * column + m[3] and y = m[5] * row + m[7] from the row-by-row matrix.
std::optional<PixelPlacement> PlacementOf(const std::array<double, 16>& m)
{
    // An infinity or NaN in any of the sixteen values rejects the matrix, even in one the
    // placement does not use.
    for (const double value : m)
        if (!std::isfinite(value))
            return std::nullopt;
    // The map draws rasters upright only: a turned matrix, or one whose rows run northwards, places nothing.
    if (!(m[0] > 0.0) || !(m[5] < 0.0) || m[1] != 0.0 || m[4] != 0.0)
        return std::nullopt;
    // The pixel height is kept positive: m[5] = -0.5 becomes 0.5, and CitHeaderBytes puts the
    // minus back.
    return PixelPlacement{m[0], -m[5], m[3], m[7]};
}

// Rounds up to whole bytes, so 8 pixels take 1 byte and 9 take 2. Widening before the addition
// keeps a width near INT32_MAX from overflowing; the width must not be negative.
std::uint64_t RowBytes(std::int32_t width)
{
    return (static_cast<std::uint64_t>(width) + 7) / 8;
}

/// libtiff's messages about one file: the fax decoder reports a cut or broken stream only as a warning, and the
/// row it gives back looks whole. Counted here, and kept off the program's error output.
struct TiffMessages
{
    // Grows from the moment the TIFF is opened; DecodeAll clears it before its first row.
    int faults = 0;

    static int Message(TIFF*, void* user, const char*, const char*, va_list)
    {
        // `user` must have been stored as a TiffMessages pointer, which the parameter type in
        // OpenClient ensures even when a derived object is passed.
        ++static_cast<TiffMessages*>(user)->faults;
        // A non-zero result tells libtiff the message is dealt with, so its global handler is not
        // called as well.
        return 1;
    }
};

// The object behind the handle owns its data, so closing the TIFF releases nothing here.
// CitWriter::Finish depends on that to reopen the bytes it has just closed.
int CloseNothing(thandle_t)
{
    return 0;
}

// Zero means that no mapping is available, which sends libtiff to the read callback. A VirtualTiff
// could not be mapped anyway, as its parts do not lie together in memory.
int MapNothing(thandle_t, void**, toff_t*)
{
    return 0;
}

void UnmapNothing(thandle_t, void*, toff_t) {}

// `handle` and `messages` point to the same object in both uses: the first comes back to the file
// callbacks, the second to the message handler. Returns null when libtiff cannot open the file.
TIFF* OpenClient(const char* mode, thandle_t handle, TiffMessages* messages, TIFFReadWriteProc read,
                 TIFFReadWriteProc write, TIFFSeekProc seek, TIFFSizeProc size)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, TiffMessages::Message, messages);
    TIFFOpenOptionsSetWarningHandlerExtR(options, TiffMessages::Message, messages);
    TIFF* tiff = TIFFClientOpenExt("cit", mode, handle, read, write, seek, CloseNothing, size, MapNothing,
                                   UnmapNothing, options);
    // libtiff has copied the handlers by now, so the options are not needed for as long as the
    // TIFF is open.
    TIFFOpenOptionsFree(options);
    return tiff;
}

/// A new position for libtiff's seek, or -1 before the start.
toff_t Seeked(std::uint64_t& position, std::uint64_t size, toff_t offset, int whence)
{
    // Stays zero for SEEK_SET, where the offset itself is the position.
    std::int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<std::int64_t>(position);
    else if (whence == SEEK_END)
        base = static_cast<std::int64_t>(size);
    // toff_t is unsigned, so a step backwards arrives as a huge number and the signed cast
    // restores it: offset -10 from the end of 100 bytes gives 90.
    const std::int64_t target = base + static_cast<std::int64_t>(offset);
    if (target < 0)
        return static_cast<toff_t>(-1);
    // Set only after the check, so a refused seek leaves the position alone. A target past the end
    // is accepted: reading there gives nothing, and writing there grows a MemoryFile.
    position = static_cast<std::uint64_t>(target);
    return position;
}

/// A file in memory for libtiff's client interface: it grows as libtiff writes and reads back what it holds.
struct MemoryFile : TiffMessages
{
    std::string bytes;
    std::uint64_t position = 0;

    static tmsize_t Read(thandle_t handle, void* buffer, tmsize_t size)
    {
        auto* file = static_cast<MemoryFile*>(handle);
        // Must come before the subtraction below, which would wrap for a position past the end.
        if (size <= 0 || file->position >= file->bytes.size())
            return 0;
        const std::uint64_t count = std::min<std::uint64_t>(static_cast<std::uint64_t>(size),
                                                            file->bytes.size() - file->position);
        std::memcpy(buffer, file->bytes.data() + file->position, static_cast<std::size_t>(count));
        file->position += count;
        return static_cast<tmsize_t>(count);
    }

    static tmsize_t Write(thandle_t handle, void* buffer, tmsize_t size)
    {
        auto* file = static_cast<MemoryFile*>(handle);
        if (size <= 0)
            return 0;
        // The file grows only when the write passes its end, and a gap left by a seek is filled
        // with zeros. Writing 4 bytes at 10 into a file of 12 makes it 14 long, while a later
        // write into the middle, such as an updated header, cuts nothing off.
        const std::uint64_t end = file->position + static_cast<std::uint64_t>(size);
        if (end > file->bytes.size())
            file->bytes.resize(static_cast<std::size_t>(end));
        std::memcpy(file->bytes.data() + file->position, buffer, static_cast<std::size_t>(size));
        file->position = end;
        return size;
    }

    static toff_t Seek(thandle_t handle, toff_t offset, int whence)
    {
        auto* file = static_cast<MemoryFile*>(handle);
        return Seeked(file->position, file->bytes.size(), offset, whence);
    }

    static toff_t Size(thandle_t handle) { return static_cast<MemoryFile*>(handle)->bytes.size(); }

    TIFF* Open(const char* mode)
    {
        // Finish opens the same object a second time, and libtiff must then start at the header,
        // not where writing stopped. The bytes are kept.
        position = 0;
        return OpenClient(mode, this, this, Read, Write, Seek, Size);
    }
};

/**
 * A CIT seen by libtiff as a TIFF, without copying its data: the TIFF header lies over the CIT's first eight
 * bytes (header bytes, never pixel data), the directory follows the file's end, and its one strip is the CIT's
 * Group 4 data where it lies. Only what libtiff asks for is read from the file.
 */
struct VirtualTiff : TiffMessages
{
    std::string front;          ///< the TIFF header, over bytes 0..7
    std::uint64_t bodySize = 0; ///< the CIT's length
    std::string tail;           ///< padding and the directory, after the CIT
    std::ifstream file;         ///< the CIT on disk, or
    std::string bytes;          ///< the CIT in memory
    // Counts in the combined file, in which front, body and tail form one run of bytes.
    std::uint64_t position = 0;

    // `front` is not added, because it covers bytes of the body and does not lengthen the file.
    std::uint64_t Total() const { return bodySize + tail.size(); }

    // An open `file` decides the source; otherwise `bytes` is used. The caller keeps `at + count`
    // within bodySize, which the copy from memory relies on.
    std::uint64_t ReadBody(std::uint64_t at, char* buffer, std::uint64_t count)
    {
        if (!file.is_open())
        {
            std::memcpy(buffer, bytes.data() + at, static_cast<std::size_t>(count));
            return count;
        }
        // An earlier read that ran into the end leaves the stream failed, and the seek would then
        // do nothing.
        file.clear();
        file.seekg(static_cast<std::streamoff>(at));
        file.read(buffer, static_cast<std::streamsize>(count));
        return static_cast<std::uint64_t>(file.gcount());
    }

    // Joins the three sources into one read. Sixteen bytes from position 0 take 8 from `front` and
    // then 8 from the CIT, whose own first eight bytes are never shown to libtiff.
    static tmsize_t Read(thandle_t handle, void* buffer, tmsize_t size)
    {
        auto* v = static_cast<VirtualTiff*>(handle);
        if (size <= 0 || v->position >= v->Total())
            return 0;
        const std::uint64_t wanted = std::min<std::uint64_t>(static_cast<std::uint64_t>(size), v->Total() - v->position);
        auto* out = static_cast<char*>(buffer);
        std::uint64_t done = 0;
        // Each pass serves the part that holds the current offset, so a request across a boundary
        // takes more than one pass.
        while (done < wanted)
        {
            const std::uint64_t at = v->position + done;
            const std::uint64_t rest = wanted - done;
            std::uint64_t count = 0;
            if (at < v->front.size())
            {
                count = std::min<std::uint64_t>(rest, v->front.size() - at);
                std::memcpy(out + done, v->front.data() + at, static_cast<std::size_t>(count));
            }
            else if (at < v->bodySize)
            {
                const std::uint64_t asked = std::min<std::uint64_t>(rest, v->bodySize - at);
                count = v->ReadBody(at, out + done, asked);
                // The file gave less than its measured length promised, for example because it was
                // cut after opening. Leaving the loop avoids asking for the same bytes forever,
                // and libtiff sees a short read.
                if (count < asked)
                {
                    done += count;
                    break;
                }
            }
            else
            {
                count = std::min<std::uint64_t>(rest, v->tail.size() - (at - v->bodySize));
                std::memcpy(out + done, v->tail.data() + (at - v->bodySize), static_cast<std::size_t>(count));
            }
            done += count;
        }
        v->position += done;
        return static_cast<tmsize_t>(done);
    }

    // libtiff wants a write callback even for a TIFF opened for reading.
    static tmsize_t Write(thandle_t, void*, tmsize_t) { return 0; }

    static toff_t Seek(thandle_t handle, toff_t offset, int whence)
    {
        auto* v = static_cast<VirtualTiff*>(handle);
        return Seeked(v->position, v->Total(), offset, whence);
    }

    static toff_t Size(thandle_t handle) { return static_cast<VirtualTiff*>(handle)->Total(); }

    /// The TIFF header and directory for the CIT of `header`, `fileSize` bytes long.
    void Describe(const CitHeader& header, std::uint64_t fileSize)
    {
        bodySize = fileSize;
        // Low byte first, to match the "II" byte order mark; the higher half of the value is
        // dropped.
        auto put16 = [](std::string& out, std::uint32_t value) {
            out += static_cast<char>(value & 0xFF);
            out += static_cast<char>((value >> 8) & 0xFF);
        };
        auto put32 = [&](std::string& out, std::uint32_t value) {
            put16(out, value & 0xFFFF);
            put16(out, value >> 16);
        };
        // A directory starts on a word boundary.
        tail.assign(fileSize % 2, '\0');
        // The 32-bit offset is wide enough because ParseCitHeader limits the data to 256 MiB and
        // the 16-bit word count limits the header. A CIT of 2001 bytes gets one padding byte and
        // its directory at 2002.
        const auto directoryAt = static_cast<std::uint32_t>(fileSize + tail.size());
        // Two bytes of order mark, two of the number 42 and four of directory offset make exactly
        // the eight bytes that `front` lays over the CIT.
        front = "II";
        put16(front, 42);
        put32(front, directoryAt);
        struct Entry
        {
            std::uint16_t tag;
            bool isLong;
            std::uint32_t value;
        };
        // TIFF requires entries in ascending tag order, so a new one goes in at its number, not at
        // the end. RowsPerStrip equal to the height is what makes the whole image one strip.
        const Entry entries[] = {
            {TIFFTAG_IMAGEWIDTH, true, static_cast<std::uint32_t>(header.width)},
            {TIFFTAG_IMAGELENGTH, true, static_cast<std::uint32_t>(header.height)},
            {TIFFTAG_BITSPERSAMPLE, false, 1},
            {TIFFTAG_COMPRESSION, false, COMPRESSION_CCITTFAX4},
            {TIFFTAG_PHOTOMETRIC, false, PHOTOMETRIC_MINISWHITE},
            {TIFFTAG_FILLORDER, false, FILLORDER_MSB2LSB},
            {TIFFTAG_STRIPOFFSETS, true, static_cast<std::uint32_t>(header.dataOffset)},
            {TIFFTAG_SAMPLESPERPIXEL, false, 1},
            {TIFFTAG_ROWSPERSTRIP, true, static_cast<std::uint32_t>(header.height)},
            {TIFFTAG_STRIPBYTECOUNTS, true, static_cast<std::uint32_t>(header.dataBytes)},
            {TIFFTAG_PLANARCONFIG, false, PLANARCONFIG_CONTIG},
        };
        put16(tail, static_cast<std::uint32_t>(std::size(entries)));
        for (const Entry& entry : entries)
        {
            put16(tail, entry.tag);
            put16(tail, entry.isLong ? TIFF_LONG : TIFF_SHORT);
            // Every entry has a single value, which fits into the entry's own four bytes, so no
            // offset to further data is needed.
            put32(tail, 1);
            if (entry.isLong)
                put32(tail, entry.value);
            else
            {
                // A short stands first in the four-byte field and padding follows; in the other
                // order libtiff would read zero.
                put16(tail, entry.value);
                put16(tail, 0);
            }
        }
        // A next-directory offset of zero ends the chain: the file has one image.
        put32(tail, 0);
    }

    TIFF* Open()
    {
        position = 0;
        // The "m" turns memory mapping off, so data comes through Read.
        return OpenClient("rm", this, this, Read, Write, Seek, Size);
    }
};

// Must run before the first scanline is written. One strip for all rows is essential, since Finish
// takes strip 0 alone as the CIT's data.
void SetBilevelTags(TIFF* tiff, std::int32_t width, std::int32_t height)
{
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tiff, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(height));
}

} // namespace

bool ParseCitHeader(const std::string& head, std::uint64_t fileSize, CitHeader& header, std::string& error)
{
    // Cleared first, so a refused file leaves no values from an earlier one.
    header = {};
    // From here on every field offset used below lies inside `head`, so the reads need no checks
    // of their own.
    if (head.size() < kCitHeaderBytes || fileSize < kCitHeaderBytes)
    {
        error = "soubor rastru CIT je kratší než jeho hlavička";
        return false;
    }
    if (static_cast<std::uint8_t>(head[kHeaderTypeAt + 1]) != kRasterHeaderType)
    {
        error = "soubor není rastr CIT";
        return false;
    }
    // 510 words give (510 + 2) * 2 = 1024 bytes. A longer header is accepted too: 766 gives 1536,
    // and the data starts there.
    const std::uint64_t headerBytes = (ReadLittle(head, kWordsToFollowAt, 2) + 2) * 2;
    const auto dataType = static_cast<std::uint16_t>(ReadLittle(head, kDataTypeAt, 2));
    if (dataType == kTiledDataType)
    {
        error = "dlaždicový rastr CIT se nečte";
        return false;
    }
    if (dataType != kGroup4DataType)
    {
        error = "rastr CIT jiného druhu než CCITT Group 4 se nečte";
        return false;
    }
    if (static_cast<std::uint8_t>(head[kOrientationAt]) != kUpperLeftHorizontal)
    {
        error = "rastr CIT s jinou orientací řádků se nečte";
        return false;
    }
    const std::uint64_t width = ReadLittle(head, kPixelsPerLineAt, 4);
    const std::uint64_t height = ReadLittle(head, kLinesAt, 4);
    // The fields are unsigned 32-bit but are kept as int32. This limit also keeps the product in
    // the next check within 64 bits.
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX)
    {
        error = "rastr nemá platné rozměry";
        return false;
    }
    // 65536 by 65536 pixels is exactly 2^32 and passes; one row more is refused.
    if (width > kWidestRow || width * height > kLargestImage)
    {
        error = "rozměry rastru nelze použít";
        return false;
    }
    // Group 4 spends at least one bit on a row (a row equal to the one above), so data shorter than that cannot
    // hold the rows the header claims.
    if (headerBytes < kCitHeaderBytes || headerBytes >= fileSize || (fileSize - headerBytes) * 8 < height)
    {
        error = "soubor rastru je kratší, než udává jeho hlavička";
        return false;
    }
    // The subtraction cannot wrap, since a header reaching the file's end was refused above.
    if (fileSize - headerBytes > kLargestBuffer)
    {
        error = "rozměry rastru nelze použít";
        return false;
    }
    header.width = static_cast<std::int32_t>(width);
    header.height = static_cast<std::int32_t>(height);
    header.dataOffset = headerBytes;
    // Everything behind the header counts as data, including any bytes after the last row.
    header.dataBytes = fileSize - headerBytes;
    std::array<double, 16> matrix{};
    for (std::size_t i = 0; i < matrix.size(); ++i)
        matrix[i] = ReadDouble(head, kMatrixAt + 8 * i);
    // An unusable matrix is no error: the raster can still be read, just without a placement.
    header.placement = PlacementOf(matrix);
    return true;
}

std::string CitHeaderBytes(std::int32_t width, std::int32_t height, const std::optional<PixelPlacement>& placement)
{
    // Fields not set below stay zero.
    std::string head(kCitHeaderBytes, '\0');
    head[kHeaderTypeAt] = static_cast<char>(kRasterHeaderVersion);
    head[kHeaderTypeAt + 1] = static_cast<char>(kRasterHeaderType);
    // The reverse of the length computed in ParseCitHeader: 1024 / 2 - 2 = 510.
    WriteLittle(head, kWordsToFollowAt, kCitHeaderBytes / 2 - 2, 2);
    WriteLittle(head, kDataTypeAt, kGroup4DataType, 2);
    std::array<double, 16> matrix{};
    matrix[10] = 1.0;
    matrix[15] = 1.0;
    if (placement)
    {
        matrix[0] = placement->pixelWidth;
        matrix[3] = placement->centerX;
        matrix[5] = -placement->pixelHeight;
        matrix[7] = placement->centerY;
        // The view range is the raster's extent: its lower-left corner, then its upper-right one.
        const double left = placement->centerX - placement->pixelWidth / 2;
        // The placement holds the centre of the first pixel, so the corner lies half a pixel
        // further out. With centerY 50, a pixel height of 2 and 5 rows, the top is 51 and the
        // bottom 51 - 10 = 41.
        const double top = placement->centerY + placement->pixelHeight / 2;
        WriteDouble(head, kViewOriginAt, left);
        WriteDouble(head, kViewOriginAt + 8, top - placement->pixelHeight * height);
        WriteDouble(head, kViewExtentAt, left + placement->pixelWidth * width);
        WriteDouble(head, kViewExtentAt + 8, top);
    }
    else
    {
        // A positive matrix[5] is a form PlacementOf refuses, so a raster written without a
        // placement is read back without one, not as lying at the map's origin.
        matrix[0] = 1.0;
        matrix[5] = 1.0;
    }
    for (std::size_t i = 0; i < matrix.size(); ++i)
        WriteDouble(head, kMatrixAt + 8 * i, matrix[i]);
    WriteLittle(head, kPixelsPerLineAt, static_cast<std::uint32_t>(width), 4);
    WriteLittle(head, kLinesAt, static_cast<std::uint32_t>(height), 4);
    head[kOrientationAt] = static_cast<char>(kUpperLeftHorizontal);
    head[kGridFileVersionAt] = 3;
    WriteDouble(head, kAspectRatioAt, 1.0);
    return head;
}

// --- reading ---

struct CitAsTiff::Memory : VirtualTiff
{
};

std::unique_ptr<CitAsTiff> CitAsTiff::Open(const std::string& fileName, CitHeader& header, std::string& error)
{
    std::error_code failure;
    const std::uintmax_t fileSize = std::filesystem::file_size(fileName, failure);
    auto memory = std::make_unique<Memory>();
    // Reuses the error code, so a missing file, one of the wrong kind and one that will not open
    // all end in the same message.
    if (!failure && !platform::IsRegularFile(fileName))
        failure = std::make_error_code(std::errc::invalid_argument);
    if (!failure)
        memory->file.open(fileName, std::ios::binary);
    if (failure || !memory->file)
    {
        error = "soubor rastru nelze číst";
        return nullptr;
    }
    std::string head(kCitHeaderBytes, '\0');
    memory->file.read(head.data(), static_cast<std::streamsize>(head.size()));
    // Cut to what was really read; otherwise the zeros of a short file would pass for header
    // bytes.
    head.resize(static_cast<std::size_t>(memory->file.gcount()));
    if (!ParseCitHeader(head, fileSize, header, error))
        return nullptr;
    // The open stream moves along and stays open as long as the CitAsTiff, because rows are read
    // on demand.
    return Wrap(header, fileSize, std::move(memory), error);
}

std::unique_ptr<CitAsTiff> CitAsTiff::FromBytes(const std::string& bytes, CitHeader& header, std::string& error)
{
    if (!ParseCitHeader(bytes.substr(0, kCitHeaderBytes), bytes.size(), header, error))
        return nullptr;
    auto memory = std::make_unique<Memory>();
    // A copy of its own, so the caller's string may go away. As `file` stays closed, ReadBody
    // takes the data from here.
    memory->bytes = bytes;
    return Wrap(header, bytes.size(), std::move(memory), error);
}

std::unique_ptr<CitAsTiff> CitAsTiff::Wrap(const CitHeader& header, std::uint64_t fileSize,
                                           std::unique_ptr<Memory> memory, std::string& error)
{
    // Has to come before Open, because libtiff reads the header and directory while opening.
    memory->Describe(header, fileSize);
    std::unique_ptr<CitAsTiff> cit(new CitAsTiff);
    // The Memory object itself stays where it is on the heap, so the pointer handed to libtiff
    // remains valid when ownership moves.
    cit->m_memory = std::move(memory);
    cit->m_tiff = cit->m_memory->Open();
    if (!cit->m_tiff)
    {
        error = "rastr CIT nelze otevřít";
        return nullptr;
    }
    return cit;
}

CitAsTiff::~CitAsTiff()
{
    // Runs before m_memory is destroyed, so the callbacks still have their object while libtiff
    // closes.
    if (m_tiff)
        TIFFClose(m_tiff);
}

bool CitAsTiff::DecodeAll(std::string& error, std::vector<std::uint8_t>* rows)
{
    // Must be exactly 32 bits unsigned: libtiff stores the value through an untyped variadic
    // argument.
    std::uint32_t height = 0;
    TIFFGetField(m_tiff, TIFFTAG_IMAGELENGTH, &height);
    const auto rowBytes = static_cast<std::size_t>(TIFFScanlineSize64(m_tiff));
    std::vector<std::uint8_t> row(rowBytes);
    if (rows)
    {
        rows->clear();
        rows->reserve(rowBytes * height);
    }
    // Messages from opening or from an earlier run must not condemn the first row.
    m_memory->faults = 0;
    for (std::uint32_t y = 0; y < height; ++y)
    {
        // Both tests are needed, as a damaged row can come back with a success code and just a
        // warning. On failure `rows` keeps the rows decoded before the bad one.
        if (TIFFReadScanline(m_tiff, row.data(), y, 0) < 0 || m_memory->faults > 0)
        {
            error = "data rastru CIT jsou poškozená nebo zkrácená";
            return false;
        }
        if (rows)
            rows->insert(rows->end(), row.begin(), row.end());
    }
    return true;
}

// --- writing ---

struct CitWriter::Memory : MemoryFile
{
};

CitWriter::CitWriter(std::int32_t width, std::int32_t height, std::optional<PixelPlacement> placement)
    : m_memory(std::make_unique<Memory>()), m_width(width), m_height(height), m_placement(placement)
{
    m_good = width > 0 && height > 0;
    if (m_good)
        m_tiff = m_memory->Open("w");
    // Also covers a bad size, where nothing was opened and the handle is still null. The
    // constructor reports nothing; WriteRow and Finish return false later.
    m_good = m_tiff != nullptr;
    if (m_good)
        SetBilevelTags(m_tiff, width, height);
}

CitWriter::~CitWriter()
{
    // Null after Finish. A writer given up early still closes its TIFF here, and the result goes
    // with m_memory.
    if (m_tiff)
        TIFFClose(m_tiff);
}

bool CitWriter::WriteRow(const std::uint8_t* row)
{
    // One row too many spoils the whole file: m_good stays false, so Finish refuses as well.
    if (!m_good || m_rowsWritten >= m_height)
        return m_good = false;
    // libtiff's coder may reuse the row as its work buffer.
    std::vector<std::uint8_t> copy(row, row + RowBytes(m_width));
    m_good = TIFFWriteScanline(m_tiff, copy.data(), static_cast<std::uint32_t>(m_rowsWritten), 0) >= 0;
    ++m_rowsWritten;
    return m_good;
}

bool CitWriter::Finish(std::string& bytes, std::string& error)
{
    if (!m_good || m_rowsWritten != m_height)
    {
        error = "rastr CIT nelze zakódovat";
        return false;
    }
    // Closing writes out the coder's remaining data and the directory with the strip's length, so
    // it must precede the reopening. The handle is given up here, which makes Finish the last call
    // on a writer.
    TIFFClose(m_tiff);
    m_tiff = nullptr;
    TIFF* reading = m_memory->Open("rm");
    if (!reading)
    {
        error = "rastr CIT nelze zakódovat";
        return false;
    }
    // Points to an array owned by libtiff: it is not freed here and is gone once `reading` is
    // closed.
    std::uint64_t* counts = nullptr;
    std::string data;
    if (TIFFGetField(reading, TIFFTAG_STRIPBYTECOUNTS, &counts) && counts && counts[0] > 0 &&
        counts[0] <= m_memory->bytes.size())
    {
        data.resize(static_cast<std::size_t>(counts[0]));
        // Fetches the strip still compressed, which is the form a CIT stores.
        if (TIFFReadRawStrip(reading, 0, data.data(), static_cast<tmsize_t>(data.size())) !=
            static_cast<tmsize_t>(data.size()))
            data.clear();
    }
    TIFFClose(reading);
    // Catches a missing or impossible length as well as a short read, since each leaves `data`
    // empty.
    if (data.empty())
    {
        error = "rastr CIT nelze zakódovat";
        return false;
    }
    bytes = CitHeaderBytes(m_width, m_height, m_placement) + data;
    return true;
}

bool EncodeCit(std::int32_t width, std::int32_t height, const std::vector<std::uint8_t>& rows,
               const std::optional<PixelPlacement>& placement, std::string& bytes, std::string& error)
{
    // RowBytes is not called for a width of zero or less, which it would turn into a huge number.
    const std::uint64_t rowBytes = width > 0 ? RowBytes(width) : 0;
    // WriteRow gets bare pointers and cannot check their length, so the size must match exactly: 9
    // pixels by 3 rows need 2 * 3 = 6 bytes.
    if (width <= 0 || height <= 0 || rows.size() != rowBytes * static_cast<std::uint64_t>(height))
    {
        error = "rastr CIT nelze zakódovat";
        return false;
    }
    CitWriter writer(width, height, placement);
    for (std::int32_t y = 0; y < height; ++y)
        if (!writer.WriteRow(rows.data() + rowBytes * static_cast<std::uint64_t>(y)))
            break;
    // Also reached after a failed row; the writer remembers the failure and Finish sets the error.
    return writer.Finish(bytes, error);
}

} // namespace raster
