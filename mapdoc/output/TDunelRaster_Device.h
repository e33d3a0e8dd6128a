#pragma once

#include "device/TDevice.h"
#include "device/TPageProjection.h"
#include "graphics/GeometryTypes.h"
#include "kernel/Ref.h"
#include "outside/raster/RasterWriter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TPageProjection;

/**
 * A device whose output is a georeferenced raster file. The interpret draws through tiles: each finished tile
 * comes in through DrawDevice and is merged, row by row, into a working raster at the tile's place; Close copies
 * the working raster row by row into the final raster file (a GeoTIFF in the depth and compression asked for) and
 * removes the working file. The raster is never held in memory whole: a row buffer and the tile are all.
 *
 * The working file has a name of its own, unique in the folder of RAS_FileName, so no file of the user's is
 * touched; it and its companions go in every case, also when the export fails. A row that cannot be read or
 * written ends the export with an error (platform::Exception) and no final file is left behind.
 *
 * Georeference: RAS_X1 and RAS_Y1 are the Krovak X of the top edge and Y of the east edge (the negated maximum y
 * and x of the model), RAS_dX the extent along X (the image's height) and RAS_dY along Y (its width).
 */
class TDunelRaster_Device : public TDevice
{
public:
    QUORDA_ELEMENT_CLASS(TDunelRaster_Device)

    // Overridden slots, in slot order.
    /// 0: the raster has no drawing context.
    std::intptr_t GetHandle() override;
    void SetVisible(bool visible) override;
    void Clear() override;
    void WriteText(const std::string& text) override;
    void WriteLnText(const std::string& text) override;
    /// Merges a tile bitmap (an image picture) at pixel (column, row); other pictures are ignored.
    void DrawDevice(std::int32_t column, std::int32_t row, const device::Graphic* graphic) override;
    /// Opens the working raster (any one opened before is dropped) and sets the page up.
    void Reset() override;
    /// Writes the final file from the working raster and removes the working file; nothing when no working
    /// raster is open.
    void Close() override;
    void Adjust() override;
    /// The page of RAS_Width × RAS_Height pixels, its colour that of the exported view, the projection fitted
    /// to the model rectangle.
    void SetupPage(TElement* source) override;
    void Destroy() override;

    const std::string& GetRasFileName() const { return m_rasFileName; }
    void SetRasFileName(const std::string& name) { m_rasFileName = name; }
    const std::string& GetWorkFileName() const { return m_workFileName; }
    void SetWorkFileName(const std::string& name) { m_workFileName = name; }
    std::int32_t GetRasWidth() const { return m_rasWidth; }
    void SetRasWidth(std::int32_t width) { m_rasWidth = width; }
    std::int32_t GetRasHeight() const { return m_rasHeight; }
    void SetRasHeight(std::int32_t height) { m_rasHeight = height; }
    double GetRasX1() const { return m_rasX1; }
    void SetRasX1(double x1) { m_rasX1 = x1; }
    double GetRasY1() const { return m_rasY1; }
    void SetRasY1(double y1) { m_rasY1 = y1; }
    double GetRasDX() const { return m_rasDX; }
    void SetRasDX(double dX) { m_rasDX = dX; }
    double GetRasDY() const { return m_rasDY; }
    void SetRasDY(double dY) { m_rasDY = dY; }
    double GetRasPixelSizeX() const { return m_pixelSizeX; }
    /// Also RAS_Height := round(RAS_dX / size).
    void SetRasPixelSizeX(double size);
    double GetRasPixelSizeY() const { return m_pixelSizeY; }
    /// Also RAS_Width := round(RAS_dY / size).
    void SetRasPixelSizeY(double size);
    std::int32_t GetRasTyp() const { return m_rasTyp; }
    void SetRasTyp(std::int32_t type) { m_rasTyp = type; }
    std::int32_t GetRasCompress() const { return m_rasCompress; }
    void SetRasCompress(std::int32_t code) { m_rasCompress = code; }
    /// 0 to 255.
    std::int32_t GetMaxBlack() const { return m_maxBlack; }
    void SetMaxBlack(std::int32_t value);
    bool GetMaxBlackForAll() const { return m_maxBlackForAll; }
    void SetMaxBlackForAll(bool value) { m_maxBlackForAll = value; }

    /// The projection of the view being exported (its page colour); not owned.
    void SetViewProjection(TPageProjection* projection) { m_viewProjection = projection; }
    /// The model rectangle to rasterise.
    void SetModelRect(const TDoubleRect& rect) { m_modelRect = rect; }
    const TDoubleRect& GetModelRect() const { return m_modelRect; }

    bool IsColour() const { return m_rasTyp != 0; }
    /// The bytes of one raster row: 3 a pixel in colour, ceil(width / 8) in black and white.
    std::int32_t RowBytes() const;

    /// Rows that fail: for tests of the failure paths. Null for the real file access.
    using RowFault = bool (*)(std::int32_t row, bool write);
    void SetRowFault(RowFault fault) { m_rowFault = fault; }

private:
    /// A raster object shaped as this device's raster, its file created and georeferenced; raises
    /// platform::Exception with the package's reason when a step fails.
    std::unique_ptr<raster::RasterWriter> OpenRaster(const std::string& fileName, std::int32_t compression, bool working);
    void ReadRow(std::int32_t row);
    void WriteRow(raster::ILineAccess& access, std::int32_t row);
    /// Removes the working file and its companions, and drops the working raster.
    void DropWorkingFile();

    std::string m_rasFileName;
    std::string m_workFileName;
    std::int32_t m_rasWidth = 0;
    std::int32_t m_rasHeight = 0;
    double m_rasX1 = 0.0;
    double m_rasY1 = 0.0;
    double m_rasDX = 0.0;
    double m_rasDY = 0.0;
    double m_pixelSizeX = 0.0;
    double m_pixelSizeY = 0.0;
    std::int32_t m_rasTyp = 0;
    std::int32_t m_rasCompress = 0;
    std::int32_t m_maxBlack = 0;
    bool m_maxBlackForAll = false;
    TDoubleRect m_modelRect{};
    kernel::Ref<TPageProjection> m_viewProjection;
    std::unique_ptr<raster::RasterWriter> m_working;
    std::vector<std::uint8_t> m_row;
    RowFault m_rowFault = nullptr;
};

namespace mapdoc {

/// Whether a pixel counts as black: a component below `maxBlack` (all three with `forAll`).
constexpr bool IsDarkPixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::int32_t maxBlack, bool forAll)
{
    return forAll ? (red < maxBlack && green < maxBlack && blue < maxBlack)
                  : (red < maxBlack || green < maxBlack || blue < maxBlack);
}

} // namespace mapdoc
