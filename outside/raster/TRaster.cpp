/*
 * Keeps a raster element's file name, header data and map extent in step. The properties in the
 * table below reach the element through its getters and setters; setting FileName or Active may
 * lead to Activate, which replaces the results of the previous read. The status, georeference flag
 * and placement it leaves behind decide whether the interpret draws the raster.
 */
#include "outside/raster/TRaster.h"

#include "kernel/PropInfo.h"

namespace {

constexpr kernel::PropInfo kRasterProperties[] = {
    kernel::Property<&TRaster::GetFileName, &TRaster::SetFileName>("FileName"),
    kernel::Property<&TRaster::GetActive, &TRaster::SetActive>("Active"),
    kernel::Property<&TRaster::GetColor, &TRaster::SetColor>("Color"),
    kernel::ReadOnly<&TRaster::GetStatus>("Status"),
    kernel::ReadOnly<&TRaster::GetGeoreferenced>("Georeferenced"),
    kernel::ReadOnly<&TRaster::GetErrorText>("ErrorText"),
    kernel::ReadOnly<&TRaster::GetRasterType>("RasterType"),
    kernel::ReadOnly<&TRaster::GetCompression>("Compression"),
    kernel::ReadOnly<&TRaster::GetTiled>("Tiled"),
    kernel::ReadOnly<&TRaster::GetPixelWidth>("PixelWidth"),
    kernel::ReadOnly<&TRaster::GetPixelHeight>("PixelHeight"),
    kernel::ReadOnly<&TRaster::GetPixelSizeX>("PixelSizeX"),
    kernel::ReadOnly<&TRaster::GetPixelSizeY>("PixelSizeY"),
    kernel::ReadOnly<&TRaster::GetFileSize>("FileSize"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TRaster, TRectEntity, kRasterProperties);

void TRaster::SetFileName(const std::string& fileName)
{
    m_fileName = fileName;
    if (m_active)
        Activate();
}

void TRaster::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate();
}

// Stays active even when the file is refused; IsDrawable then says no through the status. The
// earlier results are reset first, so an early return cannot leave a placement or error text from
// the previous file.
void TRaster::Activate()
{
    m_active = true;
    m_info = raster::ProbeRaster(m_fileName);
    m_placement = {};
    m_georeferenced = false;
    m_errorText.clear();
    m_status = 0;
    if (!m_info.ok)
    {
        m_status = 2;
        m_errorText = m_info.error;
        return;
    }
    std::optional<raster::PixelPlacement> placement = m_info.placement;
    if (!placement)
    {
        std::string worldFile;
        placement = raster::ReadWorldFileFor(m_fileName, worldFile);
        // A name without a placement means a world file was found but could not be used, which is
        // a remark. With no name the status stays 0.
        if (!placement && !worldFile.empty())
        {
            m_status = 1;
            m_errorText = "světový soubor " + worldFile + " nelze použít";
        }
    }
    // Without a georeference the element's extent is left as it was.
    if (!placement)
        return;
    m_placement = *placement;
    m_georeferenced = true;
    // The placement gives the centre of the top-left pixel, so the edges lie half a pixel out.
    // With centre (100, 500), pixel size 2 and 50 by 30 pixels, left is 99, top 501, right 199 and
    // bottom 441.
    const double left = m_placement.centerX - m_placement.pixelWidth / 2;
    const double top = m_placement.centerY + m_placement.pixelHeight / 2;
    SetByDoubleRect(TDoubleRect{left, top - m_placement.pixelHeight * m_info.height,
                                left + m_placement.pixelWidth * m_info.width, top});
}
