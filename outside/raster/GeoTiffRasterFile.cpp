#include "outside/raster/RasterFiles.h"

#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"

#include <geotiff/geo_normalize.h>
#include <geotiff/geotiff.h>
#include <geotiff/geovalues.h>
#include <geotiff/xtiffio.h>
#include <tiffio.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace raster {
namespace {

/// S-JTSK / Krovak East North.
constexpr int kKrovakEastNorth = 5514;
/// Files larger than this are written as BigTIFF (the classic format ends at 4 GiB).
constexpr double kClassicTiffLimit = 3.5e9;

std::uint16_t TiffCompression(std::int32_t code)
{
    switch (code)
    {
    case rcLzw:
        return COMPRESSION_LZW;
    case rcDeflate:
        return COMPRESSION_ADOBE_DEFLATE;
    case rcPackBits:
        return COMPRESSION_PACKBITS;
    case rcCcittGroup4:
        return COMPRESSION_CCITTFAX4;
    case rcJpeg:
        return COMPRESSION_JPEG;
    default:
        return COMPRESSION_NONE;
    }
}

/// A number for the world file: shortest round trip, always with a decimal point whatever the locale.
std::string WorldNumber(double value)
{
    std::array<char, 64> text{};
    auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), result.ptr);
}

/**
 * A GeoTIFF written strip by strip through libtiff: rows in order, each once; the georeference goes into the
 * directory before the first row and into the world file when the file is finished. The rows go into a temporary
 * file beside the target, renamed over it only when the file is finished well: a failed or killed export leaves
 * the previous raster as it was, never a short one beside a whole world file.
 */
class GeoTiffRasterFile : public RasterFile
{
public:
    GeoTiffRasterFile(TIFF* tiff, std::string fileName, std::string staged, const RasterLayout& layout)
        : m_tiff(tiff), m_fileName(std::move(fileName)), m_staged(std::move(staged)), m_layout(layout)
    {
    }
    ~GeoTiffRasterFile() override
    {
        std::string ignored;
        Finish(ignored);
    }

    int ReadRows(std::int32_t, std::int32_t, void*) override
    {
        return Fail("Výsledný rastr " + m_fileName + " nelze číst");
    }

    int WriteRows(std::int32_t firstRow, std::int32_t count, const void* buffer) override
    {
        if (!m_tiff)
            return Fail("Rastr " + m_fileName + " je již uzavřen");
        if (firstRow != m_nextRow || count < 0 || count > m_layout.height - firstRow)
            return Fail("Řádky rastru " + m_fileName + " se zapisují jen postupně (čeká se řádek " +
                        std::to_string(m_nextRow) + ")");
        if (!WriteDirectoryTags())
            return Fail("Rastr " + m_fileName + " nelze zapsat");
        auto* bytes = static_cast<const std::uint8_t*>(buffer);
        for (std::int32_t i = 0; i < count; ++i, bytes += m_layout.rowBytes)
        {
            // libtiff takes the row as writable memory but only reads it.
            if (TIFFWriteScanline(m_tiff, const_cast<std::uint8_t*>(bytes), static_cast<std::uint32_t>(m_nextRow), 0) <
                0)
                return Fail("Řádek " + std::to_string(m_nextRow) + " rastru " + m_fileName + " nelze zapsat");
            ++m_nextRow;
        }
        return kRasterOk;
    }

    void SetGeoreference(const Georeference& georeference) override { m_georeference = georeference; }

    bool Finish(std::string& error) override
    {
        if (!m_tiff)
            return m_finishedWell;
        bool good = WriteDirectoryTags();
        std::vector<std::uint8_t> background(static_cast<std::size_t>(m_layout.rowBytes), m_layout.backgroundByte);
        while (good && m_nextRow < m_layout.height)
            good = TIFFWriteScanline(m_tiff, background.data(), static_cast<std::uint32_t>(m_nextRow++), 0) >= 0;
        good = TIFFFlush(m_tiff) == 1 && good;
        XTIFFClose(m_tiff);
        m_tiff = nullptr;
        if (good)
            good = !platform::CommitTemporary(m_staged, m_fileName);
        else
            std::remove(m_staged.c_str());
        if (good && m_georeference.set)
            good = WriteWorldFile();
        if (!good)
            error = "Rastr " + m_fileName + " nelze dokončit";
        m_finishedWell = good;
        return good;
    }

private:
    /// The pixel size and the model point of the image's top-left corner, in EPSG:5514.
    void Placement(double& pixelWidth, double& pixelHeight, double& left, double& top) const
    {
        pixelWidth = m_georeference.dY / m_layout.width;
        pixelHeight = m_georeference.dX / m_layout.height;
        left = -(m_georeference.y1 + m_georeference.dY);
        top = -m_georeference.x1;
    }

    bool WriteDirectoryTags()
    {
        if (m_tagsWritten)
            return true;
        m_tagsWritten = true;
        if (!m_georeference.set)
            return true;
        double pixelWidth = 0, pixelHeight = 0, left = 0, top = 0;
        Placement(pixelWidth, pixelHeight, left, top);
        double scale[3] = {pixelWidth, pixelHeight, 0.0};
        double tiePoint[6] = {0.0, 0.0, 0.0, left, top, 0.0};
        TIFFSetField(m_tiff, TIFFTAG_GEOPIXELSCALE, 3, scale);
        TIFFSetField(m_tiff, TIFFTAG_GEOTIEPOINTS, 6, tiePoint);
        GTIF* keys = GTIFNew(m_tiff);
        if (!keys)
            return false;
        GTIFKeySet(keys, GTModelTypeGeoKey, TYPE_SHORT, 1, ModelTypeProjected);
        GTIFKeySet(keys, GTRasterTypeGeoKey, TYPE_SHORT, 1, RasterPixelIsArea);
        GTIFKeySet(keys, GTCitationGeoKey, TYPE_ASCII, 0, "S-JTSK / Krovak East North");
        GTIFKeySet(keys, ProjectedCSTypeGeoKey, TYPE_SHORT, 1, kKrovakEastNorth);
        GTIFKeySet(keys, ProjLinearUnitsGeoKey, TYPE_SHORT, 1, Linear_Meter);
        bool written = GTIFWriteKeys(keys) != 0;
        GTIFFree(keys);
        return written;
    }

    /// The ".tfw" beside the file: pixel sizes and the centre of the top-left pixel. Written whole (a temporary
    /// renamed over it), so a kill or a full disk leaves the previous world file or the new one, never a short
    /// one that would place the raster elsewhere.
    bool WriteWorldFile() const
    {
        double pixelWidth = 0, pixelHeight = 0, left = 0, top = 0;
        Placement(pixelWidth, pixelHeight, left, top);
        std::ostringstream world;
        world << WorldNumber(pixelWidth) << "\n0\n0\n"
              << WorldNumber(-pixelHeight) << "\n"
              << WorldNumber(left + pixelWidth / 2) << "\n"
              << WorldNumber(top - pixelHeight / 2) << "\n";
        return !platform::WriteFileAtomically(ReplaceExtension(m_fileName, ".tfw"), world.str());
    }

    TIFF* m_tiff;
    std::string m_fileName;
    std::string m_staged;
    RasterLayout m_layout;
    Georeference m_georeference;
    std::int32_t m_nextRow = 0;
    bool m_tagsWritten = false;
    bool m_finishedWell = false;
};

} // namespace

std::unique_ptr<RasterFile> CreateGeoTiffFile(const std::string& fileName, const RasterLayout& layout,
                                              std::string& error)
{
    double bytes = static_cast<double>(layout.rowBytes) * layout.height;
    // What an export killed before left for this file goes now; nothing else would ever remove it.
    const std::filesystem::path target(fileName);
    platform::RemoveStaleTemporaries(target.has_parent_path() ? target.parent_path().string() : std::string("."),
                                     target.filename().string());
    const std::string staged = platform::TemporaryNameFor(fileName);
    TIFF* tiff = XTIFFOpen(staged.c_str(), bytes > kClassicTiffLimit ? "w8" : "w");
    if (!tiff)
    {
        std::remove(staged.c_str());
        error = "Soubor " + fileName + " nelze vytvořit";
        return nullptr;
    }
    bool colour = layout.depth == 24;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(layout.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(layout.height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, colour ? 3 : 1);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, colour ? 8 : 1);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // A set bit is white: min-is-black.
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, colour ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, TiffCompression(layout.compression));
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_NONE);
    return std::make_unique<GeoTiffRasterFile>(tiff, fileName, staged, layout);
}

} // namespace raster
