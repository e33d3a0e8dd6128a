/*
 * Exports a rectangle of the map to a picture file by lending the interpret another device for one
 * drawing. Both DoIt methods run the same course: clear Error, borrow the interpret, work out the
 * rectangle, prepare a device, draw once, give the interpret its own device back and report.
 * TRasTest draws in tiles into a device that writes the file itself when closed, while
 * TExportToBitmap draws into a bitmap in memory and saves it through Qt afterwards. An exception
 * from the drawing is caught, shown in a box and recorded in Error. Without an interpret nothing
 * is exported and Error stays 0.
 */
#include "mapdoc/output/RasterExport.h"

#include "device/Bitmap.h"
#include "device/TBitmapDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "graphics/TRectEntity.h"
#include "graphics/TRectangle.h"
#include "kernel/ErrorSentence.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "mapdoc/output/PrinterSession.h"
#include "mapdoc/output/TDunelRaster_Device.h"
#include "outside/interpret/TUniversalInterpret.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/Text.h"

#include <QImage>
#include <QImageWriter>
#include <QString>

#include <algorithm>
#include <exception>

namespace {

constexpr const char* kErrorPrefix = "Err BMP: ";
/// What MaxBlack 0 stands for: a light grey still counts as white.
constexpr std::int32_t kDefaultMaxBlack = 239;

// ByModel and ByDevice are two names for one flag, so whichever is set last decides both.
constexpr kernel::PropInfo kExportToolProperties[] = {
    kernel::Property<&TExportTool::GetFileName, &TExportTool::SetFileName>("FileName"),
    kernel::Property<&TExportTool::GetInterpret, &TExportTool::SetInterpret>("Interpret"),
    kernel::Property<&TExportTool::GetDevice, &TExportTool::SetDevice>("Device"),
    kernel::Property<&TExportTool::GetByModel, &TExportTool::SetByModel>("ByModel"),
    kernel::Property<&TExportTool::GetByDevice, &TExportTool::SetByDevice>("ByDevice"),
    kernel::Property<&TExportTool::GetExactSize, &TExportTool::SetExactSize>("ExactSize"),
};

constexpr kernel::PropInfo kRasTestProperties[] = {
    kernel::Property<&TRasTest::GetAlign, &TRasTest::SetAlign>("Align"),
    kernel::Property<&TRasTest::GetRows, &TRasTest::SetRows>("Rows"),
    kernel::Property<&TRasTest::GetPixelSizeH, &TRasTest::SetPixelSizeH>("PixelSizeH"),
    kernel::Property<&TRasTest::GetPixelSizeV, &TRasTest::SetPixelSizeV>("PixelSizeV"),
    kernel::Property<&TRasTest::GetMaxSize, &TRasTest::SetMaxSize>("MaxSize"),
    kernel::Property<&TRasTest::GetUseMaxSize, &TRasTest::SetUseMaxSize>("UseMaxSize"),
    kernel::Property<&TRasTest::GetRastyp, &TRasTest::SetRastyp>("Rastyp"),
    kernel::Property<&TRasTest::GetCompress, &TRasTest::SetCompress>("Compress"),
    kernel::Property<&TRasTest::GetMaxBlack, &TRasTest::SetMaxBlack>("MaxBlack"),
    kernel::Property<&TRasTest::GetMaxBlackForAll, &TRasTest::SetMaxBlackForAll>("MaxBlackForAll"),
};

constexpr kernel::PropInfo kExportToBitmapProperties[] = {
    kernel::Property<&TExportToBitmap::GetCompressionQuality, &TExportToBitmap::SetCompressionQuality>(
        "CompressionQuality"),
    kernel::Property<&TExportToBitmap::GetBMFormat, &TExportToBitmap::SetBMFormat>("BMFormat"),
    kernel::Property<&TExportToBitmap::GetBMWidth, &TExportToBitmap::SetBMWidth>("BMWidth"),
    kernel::Property<&TExportToBitmap::GetBMHeight, &TExportToBitmap::SetBMHeight>("BMHeight"),
};

void ShowExportError(const std::string& reason)
{
    platform::Notify().ShowError(kErrorPrefix + reason);
}

// Rethrows the stored exception to sort it by type: a std::exception gives its own sentence and
// anything else a fixed text, so the box has a reason either way.
std::string Reason(std::exception_ptr error)
{
    try
    {
        std::rethrow_exception(error);
    }
    catch (const std::exception& e)
    {
        return kernel::SayError(e);
    }
    catch (...)
    {
        return "neznámá chyba";
    }
}

/**
 * The interpret borrowed for one export: its output flag raised and its device remembered; on every path the
 * interpret gets its device back, draws whole again and lowers the flag.
 */
class BorrowedInterpret
{
public:
    explicit BorrowedInterpret(TUniversalInterpret& interpret) : m_interpret(&interpret), m_saved(interpret.GetDevice())
    {
        interpret.SetProcessOutput(true);
    }
    ~BorrowedInterpret()
    {
        // The destructor also runs when DoIt has already put the device back; setting the same
        // values again does no harm to the order, and a reference that yields no interpret is
        // skipped.
        if (TUniversalInterpret* interpret = m_interpret.Get())
        {
            interpret->SetTile(false);
            interpret->SetDevice(m_saved.Get());
            interpret->SetProcessOutput(false);
        }
    }
    BorrowedInterpret(const BorrowedInterpret&) = delete;
    BorrowedInterpret& operator=(const BorrowedInterpret&) = delete;

    TDevice* Saved() const { return m_saved.Get(); }
    TPageProjection* SavedProjection() const { return Saved() ? Saved()->GetProjection() : nullptr; }

private:
    kernel::Ref<TUniversalInterpret> m_interpret;
    kernel::Ref<TDevice> m_saved;
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TExportTool, TTool, kExportToolProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TRasTest, TExportTool, kRasTestProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TExportToBitmap, TExportTool, kExportToBitmapProperties);

TUniversalInterpret* TExportTool::GetInterpret() const
{
    return m_interpret.Get();
}

void TExportTool::SetInterpret(TUniversalInterpret* interpret)
{
    m_interpret = interpret;
}

TBitmapDevice* TExportTool::GetDevice() const
{
    return m_device.Get();
}

void TExportTool::SetDevice(TBitmapDevice* device)
{
    m_device = device;
}

TDoubleRect TExportTool::ExportRect(TDevice* device)
{
    if (m_byModel)
    {
        if (auto* input = dynamic_cast<TRectEntity*>(GetInput()))
            return m_exactSize ? input->GetRect()->GetDoubleRect() : input->GetRect()->AsDoubleRect();
        // The flag itself is cleared, so later exports and ByDevice see the change too. A missing
        // input also ends up here, because a dynamic_cast of null gives null.
        m_byModel = false;
    }
    if (device && device->GetProjection())
        return device->GetProjection()->GetCLipModelView();
    return {};
}

void TRasTest::SetMaxBlack(std::int32_t value)
{
    m_maxBlack = std::clamp(value, 0, 255);
}

void TExportTool::SayIfIncomplete(std::int32_t undrawn)
{
    // An earlier failure keeps its code: with Error already at kExportFailed, three undrawn
    // objects neither change it nor bring up a second box.
    if (undrawn <= 0 || GetError() != 0)
        return;
    // The file holds the rest of the map, which is right; it must not pass for a whole one.
    SetError(kExportIncomplete);
    platform::Notify().ShowError("Export není úplný: " + std::to_string(undrawn) +
                                 " objektů nebo jejich částí se nepodařilo vykreslit, v souboru chybí.");
}

void TRasTest::DoIt()
{
    TTool::DoIt();
    SetError(0);
    TUniversalInterpret* interpret = GetInterpret();
    if (!interpret)
        return;
    BorrowedInterpret borrowed(*interpret);
    StartProgress("Export rastru " + GetFileName(), 0, 0);
    kernel::PumpMessages();
    const TDoubleRect rect = ExportRect(borrowed.Saved());
    kernel::ElementPtr<TDunelRaster_Device> device;
    // Stays 0 when the drawing or Close throws, because the failure is what gets reported then.
    std::int32_t undrawn = 0;
    try
    {
        device = kernel::MakeElement<TDunelRaster_Device>();
        device->SetRasFileName(GetFileName());
        // The raster's X runs along the model's Y and its Y along the model's X, both with the
        // sign turned. A rectangle with X from 10 to 110 and Y from 20 to 70 gives X1 = -70, Y1 =
        // -110, DX = 50 and DY = 100.
        device->SetRasX1(-rect.MaxY);
        device->SetRasY1(-rect.MaxX);
        device->SetRasDX(rect.MaxY - rect.MinY);
        device->SetRasDY(rect.MaxX - rect.MinX);
        // The pixel sizes must follow the extents, since their setters divide DX and DY by them to
        // get the raster's height and width. With DX = 50, DY = 100 and both sizes 0.5 the raster
        // is 100 rows of 200 pixels. The vertical size belongs to X, which runs down the rows.
        device->SetRasPixelSizeX(m_pixelSizeV);
        device->SetRasPixelSizeY(m_pixelSizeH);
        device->SetRasTyp(m_rastyp);
        // The replacement is stored in the property itself, so MaxBlack reads 239 after the
        // export.
        if (m_maxBlack == 0)
            m_maxBlack = kDefaultMaxBlack;
        device->SetMaxBlack(m_maxBlack);
        device->SetMaxBlackForAll(m_maxBlackForAll);
        device->SetRasCompress(m_compress);
        device->SetViewProjection(borrowed.SavedProjection());
        device->SetModelRect(rect);
        if (TPageProjection* saved = borrowed.SavedProjection())
            device->GetProjection()->SetVirtualScale(saved->GetVirtualScale());
        // Reset opens the working raster from the values set above, so it has to follow them. It
        // also has to precede the drawing, because the device ignores tiles while no working
        // raster is open.
        device->Reset();
        interpret->SetDevice(device.get());
        interpret->SetTile(true);
        mapdoc::DrawOnce(*interpret);
        // The raster file is written only here, from the working copy, so a failure to write it
        // ends in the catch below as well.
        device->Close();
        undrawn = device->GetUndrawnCount();
    }
    catch (...)
    {
        SetError(kExportFailed);
        ShowExportError(Reason(std::current_exception()));
    }
    SayIfIncomplete(undrawn);
    // The interpret has to let go of the raster device before that device is freed two steps
    // below; the destructor of borrowed runs later than that.
    interpret->SetTile(false);
    interpret->SetDevice(borrowed.Saved());
    device.reset();
    EndProgress();
}

void TExportToBitmap::SetCompressionQuality(std::int32_t quality)
{
    // Only the upper end is limited. Zero and negative values are stored as they are, and DoIt
    // then leaves the writer's quality at its default.
    m_quality = std::min(quality, 100);
}

void TExportToBitmap::DoIt()
{
    TTool::DoIt();
    SetError(0);
    TUniversalInterpret* interpret = GetInterpret();
    if (!interpret)
        return;
    BorrowedInterpret borrowed(*interpret);
    StartProgress("Export obrázku " + GetFileName(), 0, 0);
    kernel::PumpMessages();
    const TDoubleRect rect = ExportRect(borrowed.Saved());
    // Made outside the try block because the bitmap and the undrawn count are still read from it
    // after a failed drawing.
    kernel::ElementPtr<TBitmapDevice> device = kernel::MakeElement<TBitmapDevice>();
    device->SetKillBitmap(true);
    try
    {
        // A width or height of zero or less becomes one pixel: 0 × 300 gives a picture of 1 × 300.
        device->SetBitmap(new device::Bitmap(std::max(m_width, 1), std::max(m_height, 1)));
        if (TPageProjection* saved = borrowed.SavedProjection())
        {
            if (saved->GetPage())
                device->GetPage()->SetColor(saved->GetPage()->GetColor());
            device->GetProjection()->SetVirtualScale(saved->GetVirtualScale());
        }
        device->Reset();
        interpret->SetDevice(device.get());
        // The rectangle is fitted after Reset and SetDevice, so that it is the last change to the
        // projection before the drawing.
        device->GetProjection()->ChangeProjectionByRect(rect, device->GetPage());
        mapdoc::DrawOnce(*interpret);
        device->Close();
    }
    catch (...)
    {
        SetError(kExportFailed);
        ShowExportError(Reason(std::current_exception()));
    }
    interpret->SetDevice(borrowed.Saved());
    // This part also runs after a drawing error, with whatever the bitmap holds by then; a failed
    // write then shows a box of its own. If the device has no bitmap, no file is written.
    if (device::Bitmap* bitmap = device->GetBitmap())
    {
        // 24-bit colour in both formats: the JPEG is never written as greyscale.
        QImage picture = bitmap->GetImage().convertToFormat(QImage::Format_RGB888);
        const bool jpeg = platform::SameAsciiText(GetBMFormat(), "jpg");
        QImageWriter writer(QString::fromStdString(GetFileName()), jpeg ? "jpg" : "bmp");
        if (jpeg && m_quality > 0)
            writer.setQuality(std::min(m_quality, 100));
        if (!writer.write(picture))
        {
            SetError(kExportFailed);
            ShowExportError(writer.errorString().toStdString());
        }
    }
    // The count has to be read before the device is freed on the next line.
    SayIfIncomplete(device->GetUndrawnCount());
    device.reset();
    EndProgress();
}
