/*
 * Draws a page through smaller off-screen bitmaps and copies each one to a target device.
 * SetDevice works out a tile size from the memory budget, allocates the bitmap, lets messages run
 * and places the first tile; the caller then draws, calls Close to copy the tile out and NextTile
 * to move on, until the last-tile flag is set. Both device classes share the budget, the message
 * handling and the placement code, which lines tile pixels up with target pixels. The transparent
 * variant precomputes a grid of tiles and holds a second bitmap, to which drawing is redirected
 * between TransparencyBegin and TransparencyEnd.
 */
#include "device/TTileDevice.h"

#include "device/Canvas.h"
#include "device/TPageProjection.h"
#include "device/TPrintDevice.h"
#include "device/T_Page.h"
#include "device/TileBitmap.h"
#include "graphics/TRectEntity.h"
#include "graphics/TRectangle.h"
#include "kernel/MessagePump.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TStringListElement.h"
#include "kernel/TSystemRegister.h"
#include "kernel/TWorld.h"
#include "platform/Exceptions.h"
#include "platform/Memory.h"

#include <algorithm>
#include <limits>
#include <new>
#include <string>

QUORDA_DEFINE_ELEMENT_CLASS(TTileDevice, TBitmapDevice);
QUORDA_DEFINE_ELEMENT_CLASS(TTransparentTileDevice, TTileDevice);

namespace {

const char* const kTilesCountText = "TILE... Počet dlaždic ";
const char* const kCriticalMemoryText = "TILE... Zoufale kritický stav paměti ... uvolněte místo na swapovacím disku!";

// 64-bit on purpose: products of this with widths and heights are then computed in 64 bits and do
// not overflow for large pages.
constexpr std::int64_t kBytesPerPixel = 3;

// Rounds the quotient up for a not negative and b positive: 7 rows in strips of 2 give (7 + 1) / 2
// = 4 strips.
std::int64_t CeilDiv(std::int64_t a, std::int64_t b)
{
    return (a + b - 1) / b;
}

} // namespace

// --- The memory budget ---

namespace device {

// Applies the limits in order: configured value or default, then available virtual memory, then
// the minimum. With 500000 configured and ample memory, the budget is below the minimum and
// becomes 2000000 if the page file has more than that free; otherwise the result is critical with
// budget 0, which the callers treat as no limit.
TileMemory TileMemoryFor(std::int32_t memoryTile, const platform::MemoryStatus& status)
{
    if (memoryTile < 0)
        throw ERangeError();
    TileMemory memory;
    memory.budget = memoryTile != 0 ? memoryTile : kDefaultTileMemory;
    // A figure of 0 is one that could not be read: it bounds nothing.
    if (status.totalVirtual != 0 && status.availVirtual < static_cast<std::uint64_t>(memory.budget))
        memory.budget = static_cast<std::int64_t>(status.availVirtual);
    if (memory.budget < kMinimumTileMemory)
    {
        // A total of 0 means the page file figure is unknown, so it must not trigger the critical
        // state.
        if (status.totalPageFile == 0 || status.availPageFile > static_cast<std::uint64_t>(kMinimumTileMemory))
        {
            memory.budget = kMinimumTileMemory;
        }
        else
        {
            memory.budget = 0;
            memory.critical = true;
        }
    }
    return memory;
}

TileMemory CurrentTileMemory()
{
    // Stays 0 without a world or a matching string list, which makes TileMemoryFor take its
    // default.
    std::int32_t memoryTile = 0;
    if (World)
    {
        TElement* raster = World->GetSystemRegister()->FindElementName("RASTER");
        if (raster && raster->Is<TStringListElement>())
            memoryTile = static_cast<TStringListElement*>(raster)->GetIntegerByName("MEMORY_TILE");
    }
    return TileMemoryFor(memoryTile, platform::ReadMemoryStatus());
}

} // namespace device

// --- TTileDevice ---

device::TileBitmap* TTileDevice::GetTileBitmap() const
{
    // Null both when there is no bitmap and when the current one is not a TileBitmap; callers test
    // for it before use.
    return dynamic_cast<device::TileBitmap*>(GetBitmap());
}

bool TTileDevice::TargetPrints() const
{
    return m_device && m_device->Is<TPrintDevice>();
}

void TTileDevice::SetTargetDevice(TDevice* target)
{
    m_device = target;
}

void TTileDevice::DropTiles()
{
    SetBitmap(nullptr);
}

// DropTiles is virtual, so for a transparent device this also frees the second bitmap and leaves
// transparency mode.
void TTileDevice::EndWithoutTiles()
{
    DropTiles();
    m_tilesCount = 0;
    m_tile = 0;
    m_lastTile = true;
}

bool TTileDevice::AnnounceTiles(bool& targetGone)
{
    // Message handlers may free this device or the target. Both guards must therefore be set up
    // before the pump runs.
    const kernel::Alive self(this);
    const kernel::Ref<TDevice> target(m_device);
    PostTextMsg(tm_StatusText, kTilesCountText + std::to_string(m_tilesCount));
    kernel::PumpMessages();
    // No member may be touched once the device is gone, so this test comes before m_device is read
    // again.
    if (!self)
        return false;
    // The stored pointer is only compared, not followed, because it may point to a freed target by
    // now.
    targetGone = target.Get() != m_device;
    return true;
}

device::TileMemory TTileDevice::TakeMemoryBudget()
{
    const device::TileMemory memory = device::CurrentTileMemory();
    if (memory.critical)
        PostTextMsg(tm_Protocol, kCriticalMemoryText);
    return memory;
}

// The target's projection puts its centre on the middle pixel of its page, counted in whole pixels; a tile does
// the same on its own page. So the tile's centre is the model point of the target pixel under the tile's middle
// pixel, and every tile pixel then lies exactly on a target pixel (a centre between two pixels, for tiles of odd
// size, would move the tile half a pixel).
TDoubleCoord TTileDevice::TileCenter(std::int32_t column, std::int32_t row) const
{
    // The middle comes from the device's own page, so the tile bitmap has to be set before this is
    // called. For a page 5 pixels wide the middle is 2, and a tile at column 10 is centred on the
    // model point of target pixel 12.
    const TRect& rect = GetPage()->GetPageRect();
    const TPageProjection* target = m_device->GetProjection();
    const std::int64_t middleX = (static_cast<std::int64_t>(rect.Right) - rect.Left) / 2;
    const std::int64_t middleY = (static_cast<std::int64_t>(rect.Bottom) - rect.Top) / 2;
    return {target->GetModelX(static_cast<double>(column + middleX)),
            target->GetModelY(static_cast<double>(row + middleY))};
}

void TTileDevice::PlaceTile(std::int32_t column, std::int32_t row, const TDoubleCoord& center)
{
    const TPageProjection* target = m_device->GetProjection();
    TPageProjection* own = GetProjection();
    T_Page* page = GetPage();
    own->ChangeProjection(center, target->GetScale(), page);
    // A rotated view stays rotated: the devices turn each point about the same model point by the same angle.
    own->SetAngle(target->GetAngle());
    own->SetRotateCenter_X(target->GetRotateCenter_X());
    own->SetRotateCenter_Y(target->GetRotateCenter_Y());
    // Geometry is clipped where the target clips it, not at the tile's edges: the clipped rings and lines are
    // then the target's, moved by whole pixels, and no clip edge is outlined along a seam.
    const TRect& clip = m_device->GetPage()->GetClipRegion();
    // Converts a target pixel to a tile pixel: a clip edge at 100 becomes -200 for a tile starting
    // at 300. The subtraction runs in 64 bits and is clamped, so an extreme clip region cannot
    // wrap around.
    const auto shifted = [](std::int32_t value, std::int32_t by) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(static_cast<std::int64_t>(value) - by,
                                                                  std::numeric_limits<std::int32_t>::min(),
                                                                  std::numeric_limits<std::int32_t>::max()));
    };
    page->SetClipRegion(
        {shifted(clip.Left, column), shifted(clip.Top, row), shifted(clip.Right, column), shifted(clip.Bottom, row)});
}

// The steps before the message pump use a local bitmap; it is handed to the device only after both
// device and target are known to have survived. If the device is freed, the local pointer still
// releases the bitmap.
void TTileDevice::SetDevice(TDevice* target)
{
    m_device = target;
    m_tilesCount = 1;
    m_tile = 0;
    m_deviceX = 0;
    m_deviceY = 0;
    DropTiles();
    const T_Page* targetPage = target ? target->GetPage() : nullptr;
    const std::int32_t width = targetPage ? targetPage->GetWidth() : 0;
    const std::int32_t height = targetPage ? targetPage->GetHeight() : 0;
    if (width <= 0 || height <= 0)
    {
        EndWithoutTiles();
        return;
    }

    const device::TileMemory memory = TakeMemoryBudget();
    const std::int64_t rowBytes = kBytesPerPixel * width;
    std::int64_t count = 1;
    std::int32_t stripHeight = height;
    // A strip is never less than a row, even when a row alone exceeds the budget.
    if (memory.budget != 0)
        while (rowBytes * stripHeight > memory.budget && stripHeight > 1)
        {
            count *= 2;
            stripHeight = device::HalveSize(stripHeight);
        }
    auto bitmap = std::make_unique<device::TileBitmap>(width, stripHeight);
    // Fitting the budget does not guarantee an allocation, so a refused bitmap is retried at half
    // the height until one row is refused too.
    while (bitmap->IsNull())
    {
        if (stripHeight == 1)
            throw std::bad_alloc();
        count *= 2;
        stripHeight = device::HalveSize(stripHeight);
        bitmap = std::make_unique<device::TileBitmap>(width, stripHeight);
    }
    // No strip starts below the page.
    m_tilesCount = static_cast<std::int32_t>(std::min(count, CeilDiv(height, stripHeight)));

    bool targetGone = false;
    if (!AnnounceTiles(targetGone))
        return; // this device was freed meanwhile
    // The target page belongs to the target, so targetPage must not be used past this point when
    // the target is gone.
    if (targetGone)
    {
        m_device = nullptr;
        EndWithoutTiles();
        return;
    }
    // Tells the device that it owns the bitmap released to it on the next line.
    SetKillBitmap(true);
    SetBitmap(bitmap.release());
    T_Page* page = GetPage();
    page->SetResolution(targetPage->GetHRes(), targetPage->GetVRes());
    page->SetColor(targetPage->GetColor());
    PlaceTile(0, 0, TileCenter(0, 0));
    m_lastTile = false;
}

void TTileDevice::NextTile()
{
    device::TileBitmap* bitmap = GetTileBitmap();
    if (!bitmap || !m_device)
    {
        EndWithoutTiles();
        return;
    }
    ++m_tile;
    // Advances by the height of the strip just finished, so this must happen before the bitmap is
    // shortened for the last strip.
    m_deviceY += bitmap->GetHeight();
    m_lastTile = m_tile >= m_tilesCount;
    if (m_lastTile)
    {
        DropTiles();
        return;
    }
    const std::int32_t targetHeight = m_device->GetPage()->GetHeight();
    const std::int32_t stripHeight = GetPage()->GetHeight();
    // With 5 rows and strips of 2, the third strip starts at row 4 and is cut to 1 row. The sum is
    // taken in 64 bits so that it cannot overflow near the largest row number.
    if (static_cast<std::int64_t>(m_deviceY) + stripHeight > targetHeight)
        bitmap->SetHeight(targetHeight - m_deviceY);
    PlaceTile(0, m_deviceY, TileCenter(0, m_deviceY));
}

void TTileDevice::NoteUndrawn()
{
    if (m_device)
        m_device->NoteUndrawn();
    else
        TBitmapDevice::NoteUndrawn();
}

void TTileDevice::Close()
{
    device::TileBitmap* bitmap = GetTileBitmap();
    if (!m_device || !bitmap)
        return;
    if (TargetPrints())
    {
        const std::int32_t width = bitmap->GetWidth();
        const std::int32_t height = bitmap->GetHeight();
        // Source and destination have the same size, so nothing is scaled; the stretch call is
        // simply the route used for print devices.
        m_device->StretchDrawDevice(m_deviceX, m_deviceY, width, height, 0, 0, width, height, bitmap);
    }
    else
    {
        m_device->DrawDevice(m_deviceX, m_deviceY, bitmap);
    }
}

void TTileDevice::ReFreshDevice()
{
    device::TileBitmap* bitmap = GetTileBitmap();
    if (m_device && bitmap && !TargetPrints())
        m_device->DrawDevice(m_deviceX, m_deviceY, bitmap);
}

// --- TTransparentTileDevice ---

void TTransparentTileDevice::SetBitmapT(std::unique_ptr<device::TileBitmap> bitmap)
{
    // If drawing currently goes to the second bitmap, its canvas is detached before the bitmap is
    // replaced. Otherwise the device would keep a pointer to a canvas that dies with the bitmap.
    if (m_bitmapT && GetCanvas() == &m_bitmapT->GetCanvas())
    {
        SetCanvas(nullptr);
        m_transparencyMode = false;
    }
    m_bitmapT = std::move(bitmap);
}

void TTransparentTileDevice::SetFrameElement(TElement* element)
{
    // Cleared first, so each early return leaves frame tiling off while the old rectangle stays
    // stored.
    m_byFrame = false;
    if (!element || !element->Is<TRectEntity>())
        return;
    m_frame = static_cast<TRectEntity*>(element)->GetRect()->GetDoubleRect();
    m_byFrame = true;
}

void TTransparentTileDevice::DropTiles()
{
    SetBitmap(nullptr);
    SetBitmapT(nullptr);
    // Ends an open layer without blending; a later TransparencyEnd then returns at once.
    m_transparencyMode = false;
}

void TTransparentTileDevice::Destroy()
{
    // The canvas may belong to the second bitmap, so it is detached before that bitmap is freed.
    SetCanvas(nullptr);
    m_bitmapT.reset();
    m_tiles.clear();
    TTileDevice::Destroy();
}

// Finds a tile size by halving, allocates two bitmaps of that size, and records the position and
// centre of each tile. The frame and its flag must be set beforehand, because they decide which
// area is cut. It ends by calling NextTile to load tile 0.
void TTransparentTileDevice::SetDevice(TDevice* target)
{
    SetTargetDevice(target);
    SetTilesCount(1);
    SetTile(0);
    SetDeviceX(0);
    SetDeviceY(0);
    m_startX = 0;
    m_startY = 0;
    m_transparency = 0;
    m_tiles.clear();
    DropTiles();
    const T_Page* targetPage = target ? target->GetPage() : nullptr;
    if (!targetPage)
    {
        EndWithoutTiles();
        return;
    }
    std::int32_t width = targetPage->GetWidth();
    std::int32_t height = targetPage->GetHeight();
    if (m_byFrame)
    {
        const TPageProjection* projection = target->GetProjection();
        m_startX = projection->GetPageX(m_frame.MinX);
        // Page rows grow downwards while model Y grows upwards, so the top row comes from MaxY.
        m_startY = projection->GetPageY(m_frame.MaxY);
        width = projection->GetPageLengthHoriz1(m_frame.MaxX - m_frame.MinX);
        height = projection->GetPageLengthVert1(m_frame.MaxY - m_frame.MinY);
    }
    if (width <= 0 || height <= 0)
    {
        EndWithoutTiles();
        return;
    }

    std::int64_t columns = 1;
    std::int64_t rows = 1;
    m_tileX = width;
    m_tileY = height;
    std::int64_t rowBytes = kBytesPerPixel * m_tileX;
    // Halves the longer side, or the height when both are equal, which keeps tiles roughly square.
    // The row size in bytes has to follow each change of width, because the loops below test it.
    const auto halveLonger = [&] {
        if (m_tileX > m_tileY)
        {
            m_tileX = device::HalveSize(m_tileX);
            columns *= 2;
            rowBytes = kBytesPerPixel * m_tileX;
        }
        else
        {
            rows *= 2;
            m_tileY = device::HalveSize(m_tileY);
        }
    };
    // A scan line of a tile holds at most kMaxTileRowBytes bytes.
    while (rowBytes > device::kMaxTileRowBytes)
    {
        m_tileX = device::HalveSize(m_tileX);
        columns *= 2;
        rowBytes = kBytesPerPixel * m_tileX;
    }
    // Keeps the byte size of one bitmap within a 32-bit integer. With rows of 30000 bytes, a tile
    // may be at most 71582 rows high.
    while (std::numeric_limits<std::int32_t>::max() / rowBytes < m_tileY)
        halveLonger();
    const device::TileMemory memory = TakeMemoryBudget();
    // Two bitmaps share the budget.
    if (memory.budget != 0)
        while (2 * rowBytes * m_tileY > memory.budget && (m_tileX > 1 || m_tileY > 1))
            halveLonger();
    auto first = std::make_unique<device::TileBitmap>(m_tileX, m_tileY);
    auto second = std::make_unique<device::TileBitmap>(m_tileX, m_tileY);
    while (first->IsNull() || second->IsNull())
    {
        // Both are released before the retry, so that a bitmap that did succeed does not take
        // memory from the smaller pair.
        first.reset();
        second.reset();
        if (m_tileX == 1 && m_tileY == 1)
            throw std::bad_alloc();
        halveLonger();
        first = std::make_unique<device::TileBitmap>(m_tileX, m_tileY);
        second = std::make_unique<device::TileBitmap>(m_tileX, m_tileY);
    }
    // Rounding up in the halving can leave more columns or rows than the area needs. Capping them
    // keeps each tile's cut width and height at 1 or more in the loop below.
    columns = std::min(columns, CeilDiv(width, m_tileX));
    rows = std::min(rows, CeilDiv(height, m_tileY));
    // The product is formed in 64 bits and checked here because the tile count and index are
    // 32-bit.
    if (columns * rows > std::numeric_limits<std::int32_t>::max())
        throw std::bad_alloc();
    SetTilesCount(static_cast<std::int32_t>(columns * rows));

    bool targetGone = false;
    if (!AnnounceTiles(targetGone))
        return; // this device was freed meanwhile
    if (targetGone)
    {
        SetTargetDevice(nullptr);
        EndWithoutTiles();
        return;
    }
    SetKillBitmap(true);
    SetBitmap(first.release());
    SetBitmapT(std::move(second));
    T_Page* page = GetPage();
    page->SetResolution(targetPage->GetHRes(), targetPage->GetVRes());

    m_tiles.reserve(static_cast<std::size_t>(columns * rows));
    // Columns are the outer loop, so tile number is i * rows + j: with 4 rows, tile 5 is the
    // second tile of the second column.
    for (std::int64_t i = 0; i < columns; ++i)
        for (std::int64_t j = 0; j < rows; ++j)
        {
            const std::int64_t dx = i * m_tileX;
            const std::int64_t dy = j * m_tileY;
            TileRecord tile;
            // Cuts the last column to what is left: a width of 5 in tiles of 2 gives 2, 2 and 1.
            tile.width = static_cast<std::int32_t>(std::min<std::int64_t>(m_tileX, width - dx));
            tile.height = static_cast<std::int32_t>(std::min<std::int64_t>(m_tileY, height - dy));
            tile.column = static_cast<std::int32_t>(m_startX + dx);
            tile.row = static_cast<std::int32_t>(m_startY + dy);
            // Computed from the full page size for edge tiles too, since the bitmaps are not cut;
            // the part beyond the area is just not sent to a print device.
            const TDoubleCoord center = TileCenter(tile.column, tile.row);
            tile.centerX = center.X;
            tile.centerY = center.Y;
            m_tiles.push_back(tile);
        }

    page->SetColor(targetPage->GetColor());
    // NextTile increments before it reads the grid, so starting from -1 makes it load tile 0.
    SetTile(-1);
    SetLastTile(false);
    NextTile();
}

void TTransparentTileDevice::NextTile()
{
    SetTile(GetTile() + 1);
    // Also stops when the count, which can be set from outside, exceeds the recorded grid, or when
    // the target or the bitmap is gone.
    const bool last = GetTile() >= GetTilesCount() || GetTile() >= static_cast<std::int32_t>(m_tiles.size()) ||
                      !GetDevice() || !GetBitmap();
    SetLastTile(last);
    if (last)
    {
        DropTiles();
        return;
    }
    const TileRecord& tile = m_tiles[static_cast<std::size_t>(GetTile())];
    SetDeviceX(tile.column);
    SetDeviceY(tile.row);
    // From here these fields hold the cut size of the current tile; during SetDevice they held the
    // full bitmap size.
    m_tileX = tile.width;
    m_tileY = tile.height;
    PlaceTile(tile.column, tile.row, {tile.centerX, tile.centerY});
}

void TTransparentTileDevice::Close()
{
    device::TileBitmap* bitmap = GetTileBitmap();
    TDevice* target = GetDevice();
    if (!target || !bitmap)
        return;
    // Only the cut part is copied, so an edge tile does not print beyond the area.
    if (TargetPrints())
        target->StretchDrawDevice(GetDeviceX(), GetDeviceY(), m_tileX, m_tileY, 0, 0, m_tileX, m_tileY, bitmap);
    else
        target->DrawDevice(GetDeviceX(), GetDeviceY(), bitmap);
}

// Moves drawing to another bitmap in mid-drawing. The drawing state and pen position are carried
// over, so code that set a pen before the switch goes on with it afterwards.
void TTransparentTileDevice::DrawOn(device::Bitmap* bitmap)
{
    device::Canvas& to = bitmap->GetCanvas();
    device::Canvas* from = GetCanvas();
    if (from && from != &to)
    {
        // The pen, brush and font are the device's, whichever bitmap it draws on.
        to.SetPen(from->GetPen());
        to.SetBrush(from->GetBrush());
        to.SetFont(from->GetFont());
        to.SetEscapement(from->GetEscapement());
        to.MoveTo(from->GetPenPos().X, from->GetPenPos().Y);
    }
    const bool noPageSetup = GetNoPageSetup();
    // Set while the canvas is changed so that the page is kept as it is; the earlier value is then
    // restored, whatever it was.
    SetNoPageSetup(true);
    SetCanvas(&to);
    SetNoPageSetup(noPageSetup);
}

void TTransparentTileDevice::TransparencyBegin(std::int32_t percent)
{
    device::TileBitmap* first = GetTileBitmap();
    if (percent <= 0 || percent >= 100 || !first || !m_bitmapT)
        return;
    DrawOn(m_bitmapT.get());
    // The second bitmap still holds pixels from earlier use. Without this copy they would be
    // blended in wherever the layer draws nothing.
    m_bitmapT->CopyFrom(*first);
    m_transparency = percent;
    m_transparencyMode = true;
}

void TTransparentTileDevice::TransparencyEnd()
{
    // Begin ignores percentages such as 0 or 100, so a matching End arrives here with no layer
    // open and must do nothing.
    if (!m_transparencyMode)
        return;
    m_transparencyMode = false;
    device::TileBitmap* first = GetTileBitmap();
    if (first && m_bitmapT)
    {
        // Drawing returns to the first bitmap, with the pen, brush and font the layer left behind,
        // and the layer is then blended in.
        DrawOn(first);
        first->Blend(*m_bitmapT, m_transparency);
    }
    // Reset only after the blend has used it.
    m_transparency = 0;
    // Runs last, with the state already settled, because a handler may call back into this device
    // or free it; no member is touched afterwards.
    kernel::PumpMessages();
}
