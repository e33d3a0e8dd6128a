#pragma once

#include "device/TBitmapDevice.h"
#include "graphics/GeometryTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
struct MemoryStatus;
}

namespace device {

class TileBitmap;

/// The tile memory when nothing else is said, in bytes.
inline constexpr std::int64_t kDefaultTileMemory = 20000000;
/// Below this the budget is raised to it while the page file has room.
inline constexpr std::int64_t kMinimumTileMemory = 2000000;
/// The bytes of a scan line a transparent tile may have.
inline constexpr std::int32_t kMaxTileRowBytes = 32767;

/** The bitmap memory the tiles may take, and whether memory is so low that no bound is applied. */
struct TileMemory
{
    std::int64_t budget = kDefaultTileMemory; ///< bytes; 0 = no bound
    bool critical = false;                    ///< memory is critically low (then budget is 0)
};

/**
 * The budget from the "MEMORY_TILE" value of the system register's "RASTER" list (0 = absent) and a memory
 * snapshot: the value replaces the default unless it is 0, available virtual memory below the budget becomes the
 * budget, and a budget below kMinimumTileMemory is raised to it when the page file has more room, else memory is
 * critical and the budget is 0. A snapshot that could not be read (all figures 0) bounds nothing. A negative
 * value raises ERangeError.
 */
TileMemory TileMemoryFor(std::int32_t memoryTile, const platform::MemoryStatus& status);

/// TileMemoryFor with the register of the world (`World`, when there is one) and the memory now.
TileMemory CurrentTileMemory();

/// The upper half of a size: n div 2 + n mod 2 (never 0 for n ≥ 1).
constexpr std::int32_t HalveSize(std::int32_t n)
{
    return n / 2 + n % 2;
}

} // namespace device

/**
 * A page too large for one memory bitmap (a printer page at full resolution, a big window) drawn in horizontal
 * strips of the target's full width. SetDevice cuts the target page into strips whose 24-bit bitmap fits the
 * memory budget (see device::TileMemoryFor) and leaves the device on strip 0, with a projection that shows the part
 * of the model under the strip at the target's scale. A driver then, for each strip: Reset, draws the whole model,
 * Close (copies the strip to the target at its row) and NextTile, until LastTile.
 *
 * Each strip's projection puts its pixels exactly on the target's pixel rows and columns, and its page clips
 * geometry where the target's clip region does (not at the strip's edges), so the strips together draw what the
 * target would have drawn itself, with no row missing or doubled at the seams; a rotated view keeps its rotation.
 * (Qt clips one-pixel lines and outlines at the bitmap's edge with rounding of its own: where one leaves a strip,
 * a line of a slope other than 0°, 45° or 90° may lie a pixel apart here and there, and an outline's end pixel may
 * come or go.) The last strip is cut to the rows left on the target page.
 *
 * The target is not owned and must outlive the device's use of it (or be replaced by another SetDevice). The strip
 * bitmap is the device's own (KillBitmap); after the last strip it is freed. SetDevice lets pending messages run
 * (it posts the tile count as status text); a handler that frees the target meanwhile leaves the device without
 * tiles, one that frees the device ends SetDevice there.
 */
class TTileDevice : public TBitmapDevice
{
public:
    QUORDA_ELEMENT_CLASS(TTileDevice)

    // --- Virtual slots added by the tile device, in slot order ---
    /// Prepares the tiles for `target` and moves to tile 0. A null target or one whose page has no size gives no
    /// tiles (LastTile is set at once). ERangeError for a negative "MEMORY_TILE"; std::bad_alloc when the platform
    /// refuses even a bitmap one row high.
    virtual void SetDevice(TDevice* target);
    /// Shows the current tile on a target that is no print device (a window can show the strip being drawn).
    virtual void ReFreshDevice();
    /// Moves to the next tile, or sets LastTile and frees the bitmap after the last.
    virtual void NextTile();

    TDevice* GetDevice() const { return m_device; }
    bool GetLastTile() const { return m_lastTile; }
    void SetLastTile(bool lastTile) { m_lastTile = lastTile; }
    std::int32_t GetTilesCount() const { return m_tilesCount; }
    void SetTilesCount(std::int32_t count) { m_tilesCount = count; }
    std::int32_t GetTile() const { return m_tile; }
    void SetTile(std::int32_t tile) { m_tile = tile; }
    /// The target pixel row of the current tile's top.
    std::int32_t GetDeviceY() const { return m_deviceY; }
    void SetDeviceY(std::int32_t deviceY) { m_deviceY = deviceY; }
    /// The target pixel column of the current tile's left.
    std::int32_t GetDeviceX() const { return m_deviceX; }
    void SetDeviceX(std::int32_t deviceX) { m_deviceX = deviceX; }

    /// Copies the current strip to the target at (DeviceX, DeviceY) (column 0 for strips): to a print device
    /// stretched to its own size, to any other target drawn. Nothing without a target or a bitmap.
    void Close() override;
    /// Counted on the target, which is what is printed or shown.
    void NoteUndrawn() override;

protected:
    void SetTargetDevice(TDevice* target);
    /// The device's own bitmap, or null.
    device::TileBitmap* GetTileBitmap() const;
    /// Whether the target is a print device (which gets pictures by StretchDrawDevice, never by a refresh).
    bool TargetPrints() const;
    /// The budget for this SetDevice; critically low memory is reported as a protocol line.
    device::TileMemory TakeMemoryBudget();
    /// Posts the tile count as status text and lets pending messages run. False when the device was freed
    /// meanwhile (it must then not be touched); `targetGone` tells whether the target was.
    bool AnnounceTiles(bool& targetGone);
    /// The model centre of a tile whose pixel (0, 0) lies on target pixel (column, row).
    TDoubleCoord TileCenter(std::int32_t column, std::int32_t row) const;
    /// The projection centred there, at the target's scale and rotation, on the device's page, for the tile at
    /// target pixel (column, row); the page clips where the target's clips.
    void PlaceTile(std::int32_t column, std::int32_t row, const TDoubleCoord& center);
    /// Frees the bitmaps.
    virtual void DropTiles();
    /// Frees the bitmaps and leaves no tiles: LastTile is set.
    void EndWithoutTiles();

private:
    TDevice* m_device = nullptr; ///< the target, not owned
    bool m_lastTile = true;
    std::int32_t m_tilesCount = 0;
    std::int32_t m_tile = 0;
    std::int32_t m_deviceY = 0;
    std::int32_t m_deviceX = 0;
};

/**
 * A tile device that cuts the target page (or, with ByFrame, only the part under a model rectangle) into a grid,
 * column by column, and keeps a second bitmap so that a layer can be drawn transparently: between
 * TransparencyBegin(percent) and TransparencyEnd the drawing goes to the second bitmap, which starts as a copy of
 * the first, and TransparencyEnd blends it into the first (device::TileBitmap::Blend). Both bitmaps together fit
 * the memory budget, and a tile's row of bytes stays within kMaxTileRowBytes.
 *
 * Every bitmap has the full tile size; a tile at the right or bottom edge of the area is cut only in what Close
 * sends to a print device. Both bitmaps are the device's own.
 */
class TTransparentTileDevice : public TTileDevice
{
public:
    QUORDA_ELEMENT_CLASS(TTransparentTileDevice)

    /// One tile: its size (cut at the area's edge), its target pixel and the model centre of its projection.
    struct TileRecord
    {
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int32_t column = 0;
        std::int32_t row = 0;
        double centerX = 0.0;
        double centerY = 0.0;
    };

    void SetDevice(TDevice* target) override;
    void NextTile() override;
    /// The current tile to the target at (DeviceX, DeviceY): to a print device only its (cut) TileX × TileY.
    void Close() override;
    /// With a percentage from 1 to 99 and a second bitmap: drawing goes to the second bitmap, a copy of the first;
    /// other percentages draw opaque (nothing happens).
    void TransparencyBegin(std::int32_t percent) override;
    /// Blends what was drawn since TransparencyBegin into the first bitmap and draws there again; then lets
    /// pending messages run. Nothing outside a transparent layer.
    void TransparencyEnd() override;
    void Destroy() override;
    // ReFreshDevice is the strip device's: it draws at (DeviceX, DeviceY).

    device::TileBitmap* GetBitmapT() const { return m_bitmapT.get(); }
    /// Takes the bitmap over; the previous one is freed.
    void SetBitmapT(std::unique_ptr<device::TileBitmap> bitmap);
    bool GetTransparencyMode() const { return m_transparencyMode; }
    void SetTransparencyMode(bool mode) { m_transparencyMode = mode; }
    std::int32_t GetTransparency() const { return m_transparency; }
    void SetTransparency(std::int32_t transparency) { m_transparency = transparency; }
    std::int32_t GetTileX() const { return m_tileX; }
    void SetTileX(std::int32_t tileX) { m_tileX = tileX; }
    std::int32_t GetTileY() const { return m_tileY; }
    void SetTileY(std::int32_t tileY) { m_tileY = tileY; }
    std::int32_t GetStartX() const { return m_startX; }
    void SetStartX(std::int32_t startX) { m_startX = startX; }
    std::int32_t GetStartY() const { return m_startY; }
    void SetStartY(std::int32_t startY) { m_startY = startY; }
    const TDoubleRect& GetFrame() const { return m_frame; }
    void SetFrame(const TDoubleRect& frame) { m_frame = frame; }
    bool GetByFrame() const { return m_byFrame; }
    void SetByFrame(bool byFrame) { m_byFrame = byFrame; }
    /// ByFrame is cleared; a TRectEntity sets Frame to its extent and ByFrame; null or any other element leaves
    /// frame tiling off.
    void SetFrameElement(TElement* element);
    /// The grid of the last SetDevice, column by column.
    const std::vector<TileRecord>& GetTiles() const { return m_tiles; }

protected:
    void DropTiles() override;

private:
    /// Draw on the first or the second bitmap's canvas, keeping the page.
    void DrawOn(device::Bitmap* bitmap);

    std::unique_ptr<device::TileBitmap> m_bitmapT;
    bool m_transparencyMode = false;
    std::int32_t m_transparency = 0;
    std::vector<TileRecord> m_tiles;
    std::int32_t m_tileX = 0;
    std::int32_t m_tileY = 0;
    TDoubleRect m_frame{};
    bool m_byFrame = false;
    std::int32_t m_startX = 0;
    std::int32_t m_startY = 0;
};
