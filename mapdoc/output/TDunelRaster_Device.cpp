/*
 * Collects a drawing that arrives in tiles and turns it into one raster file. The extents, pixel
 * sizes and type are set first; Reset then opens a working raster beside the target and fits the
 * page and projection to it, DrawDevice merges each tile into its rows, and Close copies the rows
 * into the target with the requested compression. One row buffer, m_row, serves the tiles as well
 * as the final copy. DropWorkingFile clears up after success, failure, a new Reset or destruction.
 */
#include "mapdoc/output/TDunelRaster_Device.h"

#include "device/Bitmap.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "outside/raster/RasterWriter.h"
#include "platform/Exception.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdlib.h>
#include <unistd.h>

namespace {

// The setters of the two pixel sizes overwrite RAS_Height and RAS_Width from RAS_dX and RAS_dY.
// Whoever sets these properties one by one has to set the extents before the pixel sizes.
constexpr kernel::PropInfo kRasterDeviceProperties[] = {
    kernel::Property<&TDunelRaster_Device::GetRasFileName, &TDunelRaster_Device::SetRasFileName>("RAS_FileName"),
    kernel::Property<&TDunelRaster_Device::GetWorkFileName, &TDunelRaster_Device::SetWorkFileName>("Work_FileName"),
    kernel::Property<&TDunelRaster_Device::GetRasWidth, &TDunelRaster_Device::SetRasWidth>("RAS_Width"),
    kernel::Property<&TDunelRaster_Device::GetRasHeight, &TDunelRaster_Device::SetRasHeight>("RAS_Height"),
    kernel::Property<&TDunelRaster_Device::GetRasX1, &TDunelRaster_Device::SetRasX1>("RAS_X1"),
    kernel::Property<&TDunelRaster_Device::GetRasY1, &TDunelRaster_Device::SetRasY1>("RAS_Y1"),
    kernel::Property<&TDunelRaster_Device::GetRasDX, &TDunelRaster_Device::SetRasDX>("RAS_dX"),
    kernel::Property<&TDunelRaster_Device::GetRasDY, &TDunelRaster_Device::SetRasDY>("RAS_dY"),
    kernel::Property<&TDunelRaster_Device::GetRasPixelSizeX, &TDunelRaster_Device::SetRasPixelSizeX>("RAS_PixelSizeX"),
    kernel::Property<&TDunelRaster_Device::GetRasPixelSizeY, &TDunelRaster_Device::SetRasPixelSizeY>("RAS_PixelSizeY"),
    kernel::Property<&TDunelRaster_Device::GetRasTyp, &TDunelRaster_Device::SetRasTyp>("RAS_TYP"),
    kernel::Property<&TDunelRaster_Device::GetRasCompress, &TDunelRaster_Device::SetRasCompress>("RAS_Compress"),
    kernel::Property<&TDunelRaster_Device::GetMaxBlack, &TDunelRaster_Device::SetMaxBlack>("MaxBlack"),
    kernel::Property<&TDunelRaster_Device::GetMaxBlackForAll, &TDunelRaster_Device::SetMaxBlackForAll>(
        "MaxBlackForAll"),
};

/// Raises the package's reason when a raster call failed.
void Check(const raster::RasterWriter& raster, int result)
{
    if (result != raster::kRasterOk)
        throw platform::Exception(raster.LastError());
}

/// A fresh name in `folder` that no file has: made by mkstemp, so no user's file is ever opened.
std::string UniqueWorkingName(const std::filesystem::path& folder)
{
    std::string pattern = (folder / "ryx-raster-work-XXXXXX").string();
    // mkstemp replaces the X characters in place and creates an empty file that holds the name.
    // The descriptor is closed because the raster writer is given the name, not the descriptor.
    int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0)
        throw platform::Exception("Pracovní soubor rastru nelze vytvořit ve složce " + folder.string());
    ::close(descriptor);
    return pattern;
}

/// The tile's pixels as 8-bit red, green, blue rows, whatever the picture's own format.
QImage RgbPixels(const QImage& image)
{
    return image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TDunelRaster_Device, TDevice, kRasterDeviceProperties);

void TDunelRaster_Device::Destroy()
{
    // A device freed between Reset and Close, as after a failed drawing, still has its working
    // file on disk.
    DropWorkingFile();
    TDevice::Destroy();
}

// No window stands behind a raster: the handle is 0, and the screen and text calls below do
// nothing. Pixels reach the working raster through DrawDevice.
std::intptr_t TDunelRaster_Device::GetHandle()
{
    return 0;
}

void TDunelRaster_Device::SetVisible(bool)
{
}

void TDunelRaster_Device::Clear()
{
}

void TDunelRaster_Device::WriteText(const std::string&)
{
}

void TDunelRaster_Device::WriteLnText(const std::string&)
{
}

void TDunelRaster_Device::Adjust()
{
}

void TDunelRaster_Device::SetRasPixelSizeX(double size)
{
    m_pixelSizeX = size;
    // X runs down the raster, so its pixel size gives the number of rows, rounded to the nearest:
    // an extent of 50 at 0.5 gives 100 rows. The extent has to be set before this call and the
    // size must not be zero.
    m_rasHeight = static_cast<std::int32_t>(std::lround(m_rasDX / size));
}

void TDunelRaster_Device::SetRasPixelSizeY(double size)
{
    m_pixelSizeY = size;
    m_rasWidth = static_cast<std::int32_t>(std::lround(m_rasDY / size));
}

void TDunelRaster_Device::SetMaxBlack(std::int32_t value)
{
    m_maxBlack = std::clamp(value, 0, 255);
}

std::int32_t TDunelRaster_Device::RowBytes() const
{
    // Colour takes three bytes a pixel; black and white packs eight pixels into a byte and rounds
    // up. A row of 10 pixels takes 30 bytes or 2.
    return IsColour() ? m_rasWidth * 3 : (m_rasWidth + 7) / 8;
}

std::unique_ptr<raster::RasterWriter> TDunelRaster_Device::OpenRaster(const std::string& fileName, std::int32_t compression,
                                                                 bool working)
{
    // The working and the final raster are opened through the same steps, so their rows have the
    // same length and layout and Close can copy them unchanged. A step that fails throws, and the
    // writer is freed on the way out.
    auto raster = std::make_unique<raster::RasterWriter>(true);
    Check(*raster, raster->SetHeight(m_rasHeight));
    Check(*raster, raster->SetWidth(m_rasWidth));
    Check(*raster, raster->SetBitDepth(IsColour() ? 24 : 1));
    Check(*raster, raster->SetColorModel(IsColour() ? raster::kModelRgb : raster::kModelBlackWhite));
    Check(*raster, raster->SetBackground(IsColour() ? 16777215u : 0u));
    Check(*raster, raster->SetCompression(compression));
    Check(*raster, raster->CreateFile(fileName, raster::kCreateMode, working));
    Check(*raster, raster->SetGeoreference(m_rasX1, m_rasY1, m_rasDX, m_rasDY));
    return raster;
}

void TDunelRaster_Device::Reset()
{
    DropWorkingFile();
    // The name is made absolute first, because a bare file name has no parent folder of its own.
    std::filesystem::path folder = std::filesystem::absolute(m_rasFileName).parent_path();
    m_workFileName = UniqueWorkingName(folder);
    try
    {
        m_working = OpenRaster(m_workFileName, raster::rcNone, true);
    }
    catch (...)
    {
        // The empty file already exists at this point, so it has to be removed when the raster
        // cannot be opened over it.
        DropWorkingFile();
        throw;
    }
    m_row.assign(static_cast<std::size_t>(RowBytes()), 0);
    SetupPage(nullptr);
}

void TDunelRaster_Device::SetupPage(TElement*)
{
    T_Page* page = GetPage();
    page->SetRect(0, 0, m_rasWidth, m_rasHeight);
    page->SetClipRegion(TRect{0, 0, m_rasWidth, m_rasHeight});
    if (TPageProjection* view = m_viewProjection.Get(); view && view->GetPage())
        page->SetColor(view->GetPage()->GetColor());
    // The resolution comes from the rounded pixel counts, not from the requested pixel size, so
    // the extent fills the raster exactly. An extent of 10 with pixels of 3 gives 3 rows and a
    // resolution of 0.3. The test also keeps a zero extent out of the division.
    if (m_rasDX > 0.0 && m_rasDY > 0.0)
        page->SetResolution(m_rasHeight / m_rasDX, m_rasWidth / m_rasDY);
    GetProjection()->ChangeProjectionByRect(m_modelRect, page);
}

void TDunelRaster_Device::ReadRow(std::int32_t row)
{
    raster::ILineAccess* access = m_working->GetLineAccess();
    // When m_rowFault is set it is asked first, with false for a read and true for a write; if it
    // answers true, the row counts as failed and the raster is not accessed.
    if ((m_rowFault && m_rowFault(row, false)) || access->ReadRows(row, 1, m_row.data()) != raster::kRasterOk)
        throw platform::Exception("Řádek " + std::to_string(row) + " rastru nelze přečíst. " + m_working->LastError());
}

void TDunelRaster_Device::WriteRow(raster::ILineAccess& access, std::int32_t row)
{
    if ((m_rowFault && m_rowFault(row, true)) || access.WriteRows(row, 1, m_row.data()) != raster::kRasterOk)
        throw platform::Exception("Řádek " + std::to_string(row) + " rastru nelze zapsat.");
}

void TDunelRaster_Device::DrawDevice(std::int32_t column, std::int32_t row, const device::Graphic* graphic)
{
    const auto* picture = dynamic_cast<const device::ImageGraphic*>(graphic);
    if (!picture || !m_working || column < 0 || row < 0)
        return;
    const QImage pixels = RgbPixels(picture->GetImage());
    // The tile is cut at the right and bottom edges: in a raster 1000 pixels wide, a tile of 256
    // at column 768 keeps 232 columns.
    const std::int32_t width = std::min(pixels.width(), m_rasWidth - column);
    const std::int32_t height = std::min(pixels.height(), m_rasHeight - row);
    const bool colour = IsColour();
    for (std::int32_t r = 0; r < height; ++r)
    {
        // A tile narrower than the raster shares its rows with its neighbours (and a black-and-white byte at its
        // edge holds their pixels too): what lies outside its columns is read first and kept.
        if (column > 0 || width < m_rasWidth)
            ReadRow(row + r);
        // Each row starts from its own scan line, because Qt may pad image rows and three bytes a
        // pixel would not lead to the next one.
        const uchar* in = pixels.constScanLine(r);
        for (std::int32_t i = 0; i < width; ++i, in += 3)
        {
            const std::int32_t x = column + i;
            if (colour)
            {
                std::copy(in, in + 3, m_row.begin() + 3 * x);
                continue;
            }
            // The leftmost pixel is the highest bit: x = 10 falls in byte 1 under the mask 0x20. A
            // dark pixel clears its bit and a light one sets it, so whatever the buffer held there
            // before is replaced.
            const auto bit = static_cast<std::uint8_t>(0x80u >> (x % 8));
            if (mapdoc::IsDarkPixel(in[0], in[1], in[2], m_maxBlack, m_maxBlackForAll))
                m_row[static_cast<std::size_t>(x / 8)] &= static_cast<std::uint8_t>(~bit);
            else
                m_row[static_cast<std::size_t>(x / 8)] |= bit;
        }
        WriteRow(*m_working->GetLineAccess(), row + r);
    }
}

void TDunelRaster_Device::Close()
{
    // Without a working raster there is nothing to finish, so a second Close does nothing.
    if (!m_working)
        return;
    try
    {
        {
            // The inner block ends the final writer's life before the working file is dropped.
            // When a row fails, the writer is likewise gone before the handler removes its file.
            std::unique_ptr<raster::RasterWriter> final = OpenRaster(m_rasFileName, m_rasCompress, false);
            for (std::int32_t row = 0; row < m_rasHeight; ++row)
            {
                ReadRow(row);
                WriteRow(*final->GetLineAccess(), row);
                kernel::PumpMessages();
            }
            final->Finish();
        }
        DropWorkingFile();
    }
    catch (...)
    {
        // An unfinished raster is no raster: neither it nor its world file stays.
        std::error_code ignored;
        // Removal through an error_code does not throw on a file system error, so the exception
        // passed on below is still the one that stopped the copy.
        std::filesystem::remove(m_rasFileName, ignored);
        std::filesystem::remove(raster::ReplaceExtension(m_rasFileName, ".tfw"), ignored);
        DropWorkingFile();
        throw;
    }
}

void TDunelRaster_Device::DropWorkingFile()
{
    // The writer is freed before its file is removed. The name is cleared last, which lets this
    // method be called again at any time without touching a file.
    m_working.reset();
    m_row.clear();
    m_row.shrink_to_fit();
    if (m_workFileName.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove(m_workFileName, ignored);
    // Both spellings are tried because file names may be case-sensitive; a companion that does not
    // exist is no error.
    for (const char* companion : {".TFW", ".TFE", ".tfw", ".tfe"})
        std::filesystem::remove(raster::ReplaceExtension(m_workFileName, companion), ignored);
    m_workFileName.clear();
}
