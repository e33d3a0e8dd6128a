#pragma once

#include "graphics/TRectEntity.h"
#include "outside/raster/RasterImage.h"

#include <cstdint>
#include <string>

/**
 * A raster background of a raster layer: a TIFF, BMP or JPEG file placed on the map by its GeoTIFF tags or by a
 * world file beside it. Activating it reads and checks the file's header (never its pixels) and sets its extent;
 * the interpret reads only the part of the pixels a view shows.
 *
 * Status: 0 valid; 1 loaded with a remark (a world file beside it that cannot be used, so no georeference); 2 and
 * above refused (ErrorText says why): nothing is drawn from it. An inactive raster keeps what it read and is not
 * drawn. Color is the ink of a bilevel raster; its white pixels are transparent, other rasters are opaque.
 */
class TRaster : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TRaster)

    /// The file and the element's name; a raster that was active reads the new file.
    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& fileName);
    bool GetActive() const { return m_active; }
    /// True reads the file (Activate), false only stops drawing it.
    void SetActive(bool active);
    std::int32_t GetColor() const { return m_color; }
    void SetColor(std::int32_t color) { m_color = color; }

    void Activate();
    void Deactivate() { m_active = false; }

    std::int32_t GetStatus() const { return m_status; }
    bool GetGeoreferenced() const { return m_georeferenced; }
    const std::string& GetErrorText() const { return m_errorText; }
    std::int32_t GetRasterType() const { return m_info.type; }
    std::int32_t GetCompression() const { return m_info.storage; }
    bool GetTiled() const { return m_info.tiled; }
    std::int32_t GetPixelWidth() const { return m_info.width; }
    std::int32_t GetPixelHeight() const { return m_info.height; }
    double GetPixelSizeX() const { return m_placement.pixelWidth; }
    double GetPixelSizeY() const { return m_placement.pixelHeight; }
    double GetFileSize() const { return static_cast<double>(m_info.fileSize); }
    /// The centre of the top-left pixel and the pixel size; zeros without georeference.
    const raster::PixelPlacement& GetPlacement() const { return m_placement; }
    /// Whether the interpret may draw it: active, not refused, georeferenced.
    bool IsDrawable() const { return m_active && m_status <= 1 && m_georeferenced; }


private:
    std::string m_fileName;
    bool m_active = false;
    std::int32_t m_color = 0;
    std::int32_t m_status = 0;
    bool m_georeferenced = false;
    std::string m_errorText;
    raster::RasterInfo m_info;
    raster::PixelPlacement m_placement;
};
