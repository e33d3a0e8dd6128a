#include "outside/raster/RasterImage.h"

#include "outside/raster/CitCodec.h"
#include "platform/RegularFile.h"

#include <QImageReader>

#include <geotiff/xtiffio.h>
#include <tiffio.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

namespace raster {
namespace {

/// A decoded row or tile larger than this is not read: no sane background needs one, and a header that claims
/// one must not make us allocate it.
constexpr std::uint64_t kLargestBuffer = std::uint64_t{256} << 20;

std::string UpperExtension(const std::string& fileName)
{
    std::string extension = std::filesystem::path(fileName).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    return extension;
}

std::string Head(const std::string& fileName, std::size_t count)
{
    if (!platform::IsRegularFile(fileName))
        return {};
    std::ifstream file(fileName, std::ios::binary);
    std::string bytes(count, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

RasterInfo Refused(RasterInfo info, std::string error)
{
    info.ok = false;
    info.error = std::move(error);
    return info;
}

// --- TIFF ---

struct TiffCloser
{
    void operator()(TIFF* tiff) const { XTIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

/// How the samples of a TIFF turn into colours.
struct TiffLayout
{
    std::uint16_t bits = 0;
    std::uint16_t samples = 0;
    std::uint16_t photometric = 0;
    std::uint16_t* red = nullptr;
    std::uint16_t* green = nullptr;
    std::uint16_t* blue = nullptr;
};

RasterStorage StorageOf(std::uint16_t compression)
{
    switch (compression)
    {
    case COMPRESSION_NONE:
        return rsNone;
    case COMPRESSION_PACKBITS:
        return rsPackBits;
    case COMPRESSION_CCITTFAX3:
        return rsGroup3;
    case COMPRESSION_CCITTFAX4:
        return rsGroup4;
    case COMPRESSION_LZW:
        return rsLzw;
    case COMPRESSION_CCITTRLE:
        return rsModifiedHuffman;
    default:
        return rsOther;
    }
}

/// The layout when we can draw it, with its type; false with `error` otherwise.
bool ReadTiffLayout(TIFF* tiff, TiffLayout& layout, RasterType& type, std::string& error)
{
    std::uint16_t planar = PLANARCONFIG_CONTIG, compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &layout.bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &layout.samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &layout.photometric))
        layout.photometric = layout.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE;
    if (planar != PLANARCONFIG_CONTIG && layout.samples > 1)
    {
        error = "rastr TIFF s odděleným uložením barev se nečte";
        return false;
    }
    if (layout.photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG)
    {
        // libjpeg converts to RGB for us.
        TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        layout.photometric = PHOTOMETRIC_RGB;
    }
    const bool grey = layout.photometric == PHOTOMETRIC_MINISBLACK || layout.photometric == PHOTOMETRIC_MINISWHITE;
    if (grey && layout.samples == 1 && layout.bits == 1)
        type = rtBilevel;
    else if (grey && layout.samples == 1 && layout.bits == 4)
        type = rtGrey4;
    else if (grey && layout.samples == 1 && layout.bits == 8)
        type = rtGrey8;
    else if (layout.photometric == PHOTOMETRIC_PALETTE && layout.samples == 1 &&
             (layout.bits == 4 || layout.bits == 8) &&
             TIFFGetField(tiff, TIFFTAG_COLORMAP, &layout.red, &layout.green, &layout.blue))
        type = layout.bits == 4 ? rtPalette4 : rtPalette8;
    else if (layout.photometric == PHOTOMETRIC_RGB && layout.samples >= 3 && layout.bits == 8)
        type = rtColour24;
    else
    {
        error = "nepodporovaný druh rastru TIFF";
        return false;
    }
    return true;
}

/// How many decoded bytes one stored byte can give at most: stored pixels one for one, a PackBits run 128 bytes
/// of two, and the other codecs (LZW, Deflate, JPEG, the fax codes) stay below the bound for anything but a page
/// without a mark on it.
std::uint64_t LargestExpansion(std::uint16_t compression)
{
    switch (compression)
    {
    case COMPRESSION_NONE:
        return 1;
    case COMPRESSION_PACKBITS:
        return 64;
    default:
        return 4096;
    }
}

/// Whether the stored bytes of the strips or tiles can hold the pixels the header claims; a header claiming a
/// huge width or height over a few bytes would otherwise have its rows decoded one by one.
bool DimensionsFitStoredBytes(TIFF* tiff, const std::uint64_t* counts, std::uint32_t pieces)
{
    std::uint64_t stored = 0;
    for (std::uint32_t piece = 0; piece < pieces; ++piece)
        stored = counts[piece] > UINT64_MAX - stored ? UINT64_MAX : stored + counts[piece];
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    const std::uint64_t expansion = LargestExpansion(compression);
    const std::uint64_t holdable = stored > UINT64_MAX / expansion ? UINT64_MAX : stored * expansion;
    std::uint32_t height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    const std::uint64_t unit = TIFFIsTiled(tiff) ? TIFFTileSize64(tiff) : TIFFScanlineSize64(tiff);
    const std::uint64_t units = TIFFIsTiled(tiff) ? pieces : height;
    const std::uint64_t decoded = units != 0 && unit > UINT64_MAX / units ? UINT64_MAX : unit * units;
    return decoded <= holdable;
}

/// Every strip or tile must lie inside the file: a truncated file, or one whose header claims more than it
/// holds, is refused before anything is decoded.
bool PixelDataInsideFile(TIFF* tiff, std::uintmax_t fileSize, std::string& error)
{
    const bool tiled = TIFFIsTiled(tiff) != 0;
    const std::uint32_t pieces = tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    std::uint64_t* offsets = nullptr;
    std::uint64_t* counts = nullptr;
    if (pieces == 0 || !TIFFGetField(tiff, tiled ? TIFFTAG_TILEOFFSETS : TIFFTAG_STRIPOFFSETS, &offsets) ||
        !TIFFGetField(tiff, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &counts) || !offsets ||
        !counts)
    {
        error = "rastr nemá obrazová data";
        return false;
    }
    for (std::uint32_t piece = 0; piece < pieces; ++piece)
        if (counts[piece] == 0 || offsets[piece] > fileSize || counts[piece] > fileSize - offsets[piece])
        {
            error = "soubor rastru je kratší, než udává jeho hlavička";
            return false;
        }
    if (!DimensionsFitStoredBytes(tiff, counts, pieces))
    {
        error = "rozměry rastru neodpovídají velikosti souboru";
        return false;
    }
    const std::uint64_t buffer = tiled ? TIFFTileSize64(tiff) : TIFFScanlineSize64(tiff);
    if (buffer == 0 || buffer > kLargestBuffer)
    {
        error = "rozměry rastru nelze použít";
        return false;
    }
    return true;
}

std::optional<PixelPlacement> GeoTiffPlacement(TIFF* tiff)
{
    std::uint16_t scaleCount = 0, tieCount = 0;
    double* scale = nullptr;
    double* tie = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_GEOPIXELSCALE, &scaleCount, &scale) || scaleCount < 2 ||
        !TIFFGetField(tiff, TIFFTAG_GEOTIEPOINTS, &tieCount, &tie) || tieCount < 6)
        return std::nullopt;
    if (!(scale[0] > 0.0) || !(scale[1] > 0.0) || !std::isfinite(scale[0]) || !std::isfinite(scale[1]))
        return std::nullopt;
    // The tie point joins raster position (I, J) to the model's (X, Y); pixels are areas, so the centre of the
    // top-left pixel lies half a pixel inside.
    const double left = tie[3] - tie[0] * scale[0];
    const double top = tie[4] + tie[1] * scale[1];
    if (!std::isfinite(left) || !std::isfinite(top))
        return std::nullopt;
    return PixelPlacement{scale[0], scale[1], left + scale[0] / 2, top - scale[1] / 2};
}

/// The file's size, or the info refused when it is no regular file or cannot be read.
RasterInfo WithFileSize(const std::string& fileName)
{
    RasterInfo info;
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName, error))
        return Refused(info, "soubor rastru neexistuje");
    info.fileSize = std::filesystem::file_size(fileName, error);
    if (error)
        return Refused(info, "soubor rastru nelze číst");
    return info;
}

/// The checks of ProbeTiff on a file already opened, so that a drawing opens the file once.
RasterInfo ProbeOpenTiff(TIFF* tiff, RasterInfo info)
{
    std::uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX)
        return Refused(info, "rastr nemá platné rozměry");
    info.width = static_cast<std::int32_t>(width);
    info.height = static_cast<std::int32_t>(height);
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    info.storage = StorageOf(compression);
    info.tiled = TIFFIsTiled(tiff) != 0;
    TiffLayout layout;
    std::string error;
    if (!ReadTiffLayout(tiff, layout, info.type, error) || !PixelDataInsideFile(tiff, info.fileSize, error))
        return Refused(info, error);
    info.placement = GeoTiffPlacement(tiff);
    info.ok = true;
    return info;
}

/// The TIFF opened for reading after its first bytes were checked; `info` refused (and no handle) otherwise.
TiffHandle OpenTiff(const std::string& fileName, RasterInfo& info)
{
    const std::string head = Head(fileName, 4);
    if (head != std::string("II*\0", 4) && head != std::string("MM\0*", 4) && head != std::string("II+\0", 4) &&
        head != std::string("MM\0+", 4))
    {
        info = Refused(info, "soubor není rastr TIFF");
        return nullptr;
    }
    TiffHandle tiff(XTIFFOpen(fileName.c_str(), "r"));
    if (!tiff)
        info = Refused(info, "rastr TIFF nelze otevřít");
    return tiff;
}

RasterInfo ProbeTiff(const std::string& fileName, RasterInfo info)
{
    TiffHandle tiff = OpenTiff(fileName, info);
    return tiff ? ProbeOpenTiff(tiff.get(), info) : info;
}

QRgb TiffPixel(const TiffLayout& layout, const std::uint8_t* row, std::uint32_t x)
{
    std::uint32_t value = 0;
    if (layout.bits == 8)
        value = row[x * layout.samples];
    else if (layout.bits == 4)
        value = (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
    else
        value = (row[x / 8] >> (7 - x % 8)) & 1;
    switch (layout.photometric)
    {
    case PHOTOMETRIC_RGB:
        return qRgb(row[x * layout.samples], row[x * layout.samples + 1], row[x * layout.samples + 2]);
    case PHOTOMETRIC_PALETTE:
        return qRgb(layout.red[value] >> 8, layout.green[value] >> 8, layout.blue[value] >> 8);
    default:
    {
        const std::uint32_t top = (1u << layout.bits) - 1;
        std::uint32_t grey = value * 255 / top;
        if (layout.photometric == PHOTOMETRIC_MINISWHITE)
            grey = 255 - grey;
        return qRgb(grey, grey, grey);
    }
    }
}

/// Rows of a TIFF in increasing order: scanlines of a stripped file, tiles of the current tile row of a tiled one.
class TiffRows
{
public:
    explicit TiffRows(TIFF* tiff) : m_tiff(tiff), m_tiled(TIFFIsTiled(tiff) != 0)
    {
        if (m_tiled)
        {
            TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &m_tileWidth);
            TIFFGetField(tiff, TIFFTAG_TILELENGTH, &m_tileHeight);
            m_tileRowBytes = static_cast<std::size_t>(TIFFTileRowSize64(tiff));
        }
        else
        {
            m_scanlineBytes = static_cast<std::size_t>(TIFFScanlineSize64(tiff));
            m_scanline.resize(m_scanlineBytes);
            TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &m_rowsPerStrip);
            const std::uint64_t stripBytes = TIFFStripSize64(tiff);
            m_wholeStrips = stripBytes > 0 && stripBytes <= kLargestStrip;
        }
    }

    /// The decoded bytes of pixel (x, y); the row pointer stays valid until another row is asked for. Rows are
    /// asked for in increasing order.
    const std::uint8_t* Row(std::uint32_t y, std::uint32_t x, std::uint32_t& xInRow)
    {
        if (!m_tiled)
        {
            xInRow = x;
            return StripRow(y);
        }
        if (m_tileWidth == 0 || m_tileHeight == 0)
            return nullptr;
        const std::uint32_t tileRow = y / m_tileHeight;
        if (tileRow != m_tileRow)
        {
            m_tiles.clear();
            m_tileRow = tileRow;
            m_lastTile = nullptr;
        }
        const std::uint32_t tileColumn = x / m_tileWidth;
        const std::size_t rowOffset = (y % m_tileHeight) * m_tileRowBytes;
        xInRow = x % m_tileWidth;
        // Consecutive pixels mostly fall into the tile of the one before.
        if (tileColumn == m_lastColumn && m_lastTile)
            return m_lastTile + rowOffset;
        auto found = m_tiles.find(tileColumn);
        if (found == m_tiles.end())
        {
            std::vector<std::uint8_t> tile(static_cast<std::size_t>(TIFFTileSize64(m_tiff)));
            if (TIFFReadTile(m_tiff, tile.data(), tileColumn * m_tileWidth, tileRow * m_tileHeight, 0, 0) < 0)
                std::fill(tile.begin(), tile.end(), 0);
            found = m_tiles.emplace(tileColumn, std::move(tile)).first;
        }
        m_lastColumn = tileColumn;
        m_lastTile = found->second.data();
        return m_lastTile + rowOffset;
    }

    /// The first column after the piece (tile) that holds column x; strips hold whole rows.
    std::uint32_t PieceEnd(std::uint32_t x) const
    {
        return m_tiled && m_tileWidth > 0 ? (x / m_tileWidth + 1) * m_tileWidth : UINT32_MAX;
    }

private:
    /// Compressed strips decode only from their start: a strip of modest size is decoded whole and kept while its
    /// rows are used; the rows of a huge strip are decoded one after the other, skipped rows included.
    const std::uint8_t* StripRow(std::uint32_t y)
    {
        const std::uint32_t rowsPerStrip = std::max<std::uint32_t>(m_rowsPerStrip, 1);
        const std::uint32_t strip = y / rowsPerStrip;
        if (m_wholeStrips)
        {
            if (strip != m_strip)
            {
                m_stripBuffer.assign(static_cast<std::size_t>(TIFFStripSize64(m_tiff)), 0);
                if (TIFFReadEncodedStrip(m_tiff, strip, m_stripBuffer.data(),
                                         static_cast<tmsize_t>(m_stripBuffer.size())) < 0)
                    std::fill(m_stripBuffer.begin(), m_stripBuffer.end(), 0);
                m_strip = strip;
            }
            const std::size_t offset = static_cast<std::size_t>(y % rowsPerStrip) * m_scanlineBytes;
            if (offset + m_scanlineBytes > m_stripBuffer.size())
                return nullptr;
            return m_stripBuffer.data() + offset;
        }
        if (y == m_scanlineRow)
            return m_scanline.data();
        std::uint32_t next = strip * rowsPerStrip;
        if (m_scanlineRow != UINT32_MAX && m_scanlineRow < y && m_scanlineRow + 1 > next)
            next = m_scanlineRow + 1;
        for (; next <= y; ++next)
            if (TIFFReadScanline(m_tiff, m_scanline.data(), next, 0) < 0)
            {
                std::fill(m_scanline.begin(), m_scanline.end(), 0);
                break;
            }
        m_scanlineRow = y;
        return m_scanline.data();
    }

    /// Strips up to this size are decoded whole.
    static constexpr std::uint64_t kLargestStrip = std::uint64_t{64} << 20;

    TIFF* m_tiff;
    bool m_tiled;
    std::vector<std::uint8_t> m_scanline;
    std::size_t m_scanlineBytes = 0;
    std::uint32_t m_scanlineRow = UINT32_MAX;
    std::uint32_t m_rowsPerStrip = 0;
    bool m_wholeStrips = false;
    std::uint32_t m_strip = UINT32_MAX;
    std::vector<std::uint8_t> m_stripBuffer;
    std::uint32_t m_tileWidth = 0;
    std::uint32_t m_tileHeight = 0;
    std::size_t m_tileRowBytes = 0;
    std::uint32_t m_tileRow = UINT32_MAX;
    std::map<std::uint32_t, std::vector<std::uint8_t>> m_tiles;
    std::uint32_t m_lastColumn = UINT32_MAX;
    const std::uint8_t* m_lastTile = nullptr; ///< the tile of m_lastColumn in m_tiles
};

/// The eight pixels of each byte of a bilevel row, the first from its highest bit.
using ByteColours = std::array<std::array<QRgb, 8>, 256>;

void FillByteColours(ByteColours& colours, const QRgb colourOfBit[2])
{
    for (int byte = 0; byte < 256; ++byte)
        for (int b = 0; b < 8; ++b)
            colours[static_cast<std::size_t>(byte)][static_cast<std::size_t>(b)] = colourOfBit[(byte >> (7 - b)) & 1];
}

/// `count` pixels of a bilevel row from bit `x` on, each the colour of its bit. Whole bytes are copied as their
/// eight pixels from the table: a picture shown pixel for pixel spends its time here.
void ExpandBits(const std::uint8_t* row, std::uint32_t x, std::size_t count, const QRgb colourOfBit[2],
                const ByteColours& byteColours, QRgb* out)
{
    const auto bit = [row](std::uint32_t at) { return (row[at >> 3] >> (7 - (at & 7))) & 1; };
    for (; count > 0 && (x & 7) != 0; --count, ++x)
        *out++ = colourOfBit[bit(x)];
    for (; count >= 8; count -= 8, x += 8, out += 8)
        std::memcpy(out, byteColours[row[x >> 3]].data(), 8 * sizeof(QRgb));
    for (; count > 0; --count, ++x)
        *out++ = colourOfBit[bit(x)];
}

QImage ReadTiffWindow(TIFF* tiff, const QRect& source, const QSize& size, QRgb ink)
{
    TiffLayout layout;
    RasterType type = rtUnknown;
    std::string error;
    if (!ReadTiffLayout(tiff, layout, type, error))
        return {};
    // Premultiplied: the ink is opaque and the rest fully transparent, and the canvas blends this format fastest;
    // other rasters are opaque throughout.
    QImage image(size, type == rtBilevel ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // No fill first: every pixel of every line is written below (a line that cannot be read gives no picture).
    TiffRows rows(tiff);
    const double stepX = static_cast<double>(source.width()) / size.width();
    const double stepY = static_cast<double>(source.height()) / size.height();
    const bool oneToOne = source.width() == size.width();
    std::vector<std::uint32_t> columns(static_cast<std::size_t>(size.width()));
    for (int i = 0; i < size.width(); ++i)
        columns[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(source.x() + static_cast<int>((i + 0.5) * stepX));
    // The colour of each bit value of a bilevel raster: black in the ink, white fully transparent. Taken from a
    // table, the pixel costs no branch on the picture's bits.
    const bool blackIsOne = layout.photometric == PHOTOMETRIC_MINISWHITE;
    const QRgb colourOfBit[2] = {blackIsOne ? QRgb{0} : ink, blackIsOne ? ink : QRgb{0}};
    ByteColours byteColours;
    if (type == rtBilevel && oneToOne)
        FillByteColours(byteColours, colourOfBit);
    for (int j = 0; j < size.height(); ++j)
    {
        const auto y = static_cast<std::uint32_t>(source.y() + static_cast<int>((j + 0.5) * stepY));
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(j));
        std::size_t i = 0;
        while (i < columns.size())
        {
            // One strip row or one tile row serves every column up to the end of its piece.
            std::uint32_t xInRow = 0;
            const std::uint8_t* row = rows.Row(y, columns[i], xInRow);
            if (!row)
                return {};
            const std::uint32_t pieceStart = columns[i] - xInRow;
            const std::uint32_t pieceEnd = rows.PieceEnd(columns[i]);
            if (type == rtBilevel && oneToOne)
            {
                // Shown pixel for pixel, the columns up to the piece's end follow one another.
                const std::size_t count = std::min<std::size_t>(columns.size() - i, pieceEnd - columns[i]);
                ExpandBits(row, columns[i] - pieceStart, count, colourOfBit, byteColours, line + i);
                i += count;
            }
            else if (type == rtBilevel)
                for (; i < columns.size() && columns[i] < pieceEnd; ++i)
                {
                    const std::uint32_t x = columns[i] - pieceStart;
                    line[i] = colourOfBit[(row[x >> 3] >> (7 - (x & 7))) & 1];
                }
            else
                for (; i < columns.size() && columns[i] < pieceEnd; ++i)
                    line[i] = TiffPixel(layout, row, columns[i] - pieceStart);
        }
    }
    return image;
}

// --- CIT: its Group 4 data through libtiff's fax decoder ---

RasterInfo ProbeCit(const std::string& fileName, RasterInfo info)
{
    CitHeader header;
    std::string error;
    const auto cit = CitAsTiff::Open(fileName, header, error);
    if (!cit)
        return Refused(info, error);
    info.width = header.width;
    info.height = header.height;
    info.type = rtBilevel;
    info.storage = rsGroup4;
    info.placement = header.placement;
    // The data has no length of its own to check: a cut or broken stream shows only by decoding it. Only a row
    // at a time is held, and the coder is fast enough for a folder of backgrounds.
    if (!cit->DecodeAll(error))
        return Refused(info, error);
    info.ok = true;
    return info;
}

// --- BMP and JPEG through Qt ---

std::uint32_t LittleEndian(const std::string& bytes, std::size_t at, std::size_t count)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

RasterInfo ProbeBmp(const std::string& fileName, RasterInfo info)
{
    const std::string head = Head(fileName, 54);
    if (head.size() < 54 || head.compare(0, 2, "BM") != 0)
        return Refused(info, "soubor není rastr BMP");
    const std::uint32_t dataOffset = LittleEndian(head, 10, 4);
    const auto width = static_cast<std::int32_t>(LittleEndian(head, 18, 4));
    const auto rawHeight = static_cast<std::int32_t>(LittleEndian(head, 22, 4));
    const std::uint32_t bits = LittleEndian(head, 28, 2);
    const std::uint32_t compression = LittleEndian(head, 30, 4);
    if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN)
        return Refused(info, "rastr nemá platné rozměry");
    const std::int64_t height = rawHeight < 0 ? -static_cast<std::int64_t>(rawHeight) : rawHeight;
    if (compression == 0 || compression == 3)
    {
        const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
        if (bits == 0 || dataOffset + rowBytes * static_cast<std::uint64_t>(height) > info.fileSize)
            return Refused(info, "soubor rastru je kratší, než udává jeho hlavička");
    }
    info.width = width;
    info.height = static_cast<std::int32_t>(height);
    info.storage = compression == 0 ? rsNone : rsOther;
    info.type = bits == 1 ? rtBilevel : bits == 4 ? rtPalette4 : bits == 8 ? rtPalette8 : rtColour24;
    QImageReader reader(QString::fromStdString(fileName), "bmp");
    if (!reader.canRead() || reader.size() != QSize(info.width, info.height))
        return Refused(info, "rastr BMP nelze přečíst");
    info.ok = true;
    return info;
}

RasterInfo ProbeJpeg(const std::string& fileName, RasterInfo info)
{
    if (Head(fileName, 3) != "\xFF\xD8\xFF")
        return Refused(info, "soubor není rastr JPEG");
    // A JPEG ends with its end-of-image marker; a truncated one has lost it.
    std::ifstream file(fileName, std::ios::binary);
    const std::uintmax_t tailSize = std::min<std::uintmax_t>(info.fileSize, 64);
    std::string tail(tailSize, '\0');
    file.seekg(static_cast<std::streamoff>(info.fileSize - tailSize));
    file.read(tail.data(), static_cast<std::streamsize>(tailSize));
    if (tail.find("\xFF\xD9") == std::string::npos)
        return Refused(info, "soubor rastru je zkrácený");
    QImageReader reader(QString::fromStdString(fileName), "jpeg");
    const QSize size = reader.size();
    if (!reader.canRead() || size.width() <= 0 || size.height() <= 0)
        return Refused(info, "rastr JPEG nelze přečíst");
    info.width = size.width();
    info.height = size.height();
    info.storage = rsOther;
    info.type = reader.imageFormat() == QImage::Format_Grayscale8 ? rtGrey8 : rtColour24;
    info.ok = true;
    return info;
}

QImage ReadQtWindow(const std::string& fileName, const QRect& source, const QSize& size, QRgb ink, bool bilevel)
{
    QImageReader reader(QString::fromStdString(fileName));
    reader.setClipRect(source);
    reader.setScaledSize(size);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (!bilevel)
        return image.convertToFormat(QImage::Format_RGB32);
    QImage drawn(image.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                drawn.setPixel(x, y, ink);
    return drawn;
}

} // namespace

RasterInfo ProbeRaster(const std::string& fileName)
{
    RasterInfo info = WithFileSize(fileName);
    if (!info.error.empty())
        return info;
    const std::string extension = UpperExtension(fileName);
    if (extension == ".TIF" || extension == ".TIFF")
        return ProbeTiff(fileName, info);
    if (extension == ".BMP")
        return ProbeBmp(fileName, info);
    if (extension == ".JPG" || extension == ".JPEG")
        return ProbeJpeg(fileName, info);
    if (extension == ".CIT")
        return ProbeCit(fileName, info);
    return Refused(info, "formát rastru " + extension + " se nečte");
}

QImage ReadRasterWindow(const std::string& fileName, const QRect& source, const QSize& size, QRgb ink)
{
    if (source.isEmpty() || size.isEmpty())
        return {};
    if (static_cast<std::uint64_t>(size.width()) * static_cast<std::uint64_t>(size.height()) * 4 > kLargestBuffer)
        return {};
    const std::string extension = UpperExtension(fileName);
    if (extension == ".CIT")
    {
        // Only the header is checked here: the whole stream was decoded once when the raster was loaded.
        CitHeader header;
        std::string error;
        const auto cit = CitAsTiff::Open(fileName, header, error);
        if (!cit || !QRect(0, 0, header.width, header.height).contains(source))
            return {};
        return ReadTiffWindow(cit->Tiff(), source, size, ink);
    }
    if (extension == ".TIF" || extension == ".TIFF")
    {
        // The file is checked as ProbeRaster checks it, on the handle that then reads it: a redraw opens it once.
        RasterInfo info = WithFileSize(fileName);
        if (!info.error.empty())
            return {};
        TiffHandle tiff = OpenTiff(fileName, info);
        if (!tiff)
            return {};
        info = ProbeOpenTiff(tiff.get(), info);
        if (!info.ok || !QRect(0, 0, info.width, info.height).contains(source))
            return {};
        return ReadTiffWindow(tiff.get(), source, size, ink);
    }
    const RasterInfo info = ProbeRaster(fileName);
    if (!info.ok || !QRect(0, 0, info.width, info.height).contains(source))
        return {};
    return ReadQtWindow(fileName, source, size, ink, info.type == rtBilevel);
}

} // namespace raster
