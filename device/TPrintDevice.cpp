/*
 * Draws a page by page coordinates or device pixels onto a canvas that belongs to the package's
 * printer object. Creation picks the printer, optionally starts its job and borrows the canvas;
 * destruction ends what the device started and gives the canvas back. Lines given in page
 * coordinates are converted by the base class, clipped to the page's region here and then join the
 * pixel calls in one segment routine, which draws a canvas line or a filled band. The pen position
 * kept here links successive line calls. Pictures also meet in one routine, whichever coordinates
 * they came with.
 */
#include "device/TPrintDevice.h"

#include "device/Bitmap.h"
#include "device/Canvas.h"
#include "device/FileImage.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "graphics/AnalyticGeometry.h"
#include "kernel/ValueText.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

QUORDA_DEFINE_ELEMENT_CLASS(TPrintDevice, TCanvasDevice);

namespace {

/// The job name the device gives its own jobs when whoever prints has not named them.
const char* const kJobTitle = "Mevra";
/// The longest document name the platform's job record of BeginDocToFile holds, in characters.
constexpr std::size_t kFileJobTitleLength = 31;

/** A part of a picture, copied out of it, to be stretched whole. */
class PictureCopy : public device::ImageGraphic
{
public:
    explicit PictureCopy(QImage image) : m_image(std::move(image)) {}
    std::int32_t GetWidth() const override { return m_image.width(); }
    std::int32_t GetHeight() const override { return m_image.height(); }
    const QImage& GetImage() const override { return m_image; }

private:
    QImage m_image;
};

} // namespace

// --- Life ---

void TPrintDevice::UsePrinter()
{
    m_printer = Printer();
}

void TPrintDevice::Create()
{
    TCanvasDevice::Create();
    SetName("PRINTER");
    UsePrinter();
    // A Title set before creation is kept and names this job; only an empty one is replaced. It
    // has to be settled before BeginDoc, which hands the title to the job as it starts.
    if (m_printer->GetTitle().empty())
        m_printer->SetTitle(kJobTitle);
    m_printer->BeginDoc();
    GetPage()->SetColor(graphics::clWhite);
    SetCanvas(m_printer->GetCanvas());
}

void TPrintDevice::Create(device::ExternalPrintJob)
{
    TCanvasDevice::Create();
    SetName("extPRINTER");
    UsePrinter();
    GetPage()->SetColor(graphics::clWhite);
    SetCanvas(m_printer->GetCanvas());
    // Keeps Destroy from calling EndDoc on the caller's job.
    m_externalPrint = true;
}

void TPrintDevice::Destroy()
{
    if (m_printer)
    {
        // After an Abort the printer no longer reports printing, and EndDoc would throw then,
        // hence the test.
        if (!m_externalPrint && m_printer->GetPrinting())
            m_printer->EndDoc();
        // A job of BeginDocToFile is still this device's only while the printer object has not begun one since.
        if (m_fileJob && !m_printer->GetPrinting())
            m_printer->EndJob();
    }
    // The canvas is owned by the printer, so the device lets go of it before the base class is
    // torn down.
    SetCanvas(nullptr);
    TCanvasDevice::Destroy();
}

TPrinterOrientation TPrintDevice::GetOrientation() const
{
    return m_printer ? m_printer->GetOrientation() : TPrinterOrientation::poPortrait;
}

void TPrintDevice::BeginDocToFile(const std::string& fileName)
{
    if (!m_printer || m_printer->GetPrinting())
        return;
    // The flag is set only when the job really started, so Destroy never ends a job that this call
    // failed to begin.
    if (m_printer->StartJob(kernel::Utf8Prefix(m_printer->GetTitle(), kFileJobTitleLength), fileName))
        m_fileJob = true;
}

void TPrintDevice::SetCaption(const std::string& caption)
{
    if (m_printer)
        m_printer->SetTitle(caption);
}

void TPrintDevice::Reset()
{
}

void TPrintDevice::Close()
{
}

// --- Lines ---

void TPrintDevice::MoveTo(double x, double y)
{
    TCanvasDevice::MoveTo(x, y);
    // The base class has converted the point; its result in page pixels is where the next line
    // starts.
    m_penPos = GetPenPosition();
}

void TPrintDevice::LineTo(double x, double y)
{
    // Saved first, because m_penPos moves to the new point even when nothing gets drawn.
    const TPoint from = m_penPos;
    TCanvasDevice::MoveTo(x, y); // turns and converts the point; the canvas's pen goes there
    const TPoint to = GetPenPosition();
    m_penPos = to;
    device::Canvas* canvas = GetCanvas();
    if (SamePoint(from, to) || !canvas)
        return;
    const T_Page* page = GetPage();
    if (!page->GetClipOn())
    {
        Segment(from, to);
    }
    else
    {
        const TRect& clip = page->GetClipRegion();
        bool inside = false;
        bool mustClip = false;
        RelRegionLine(clip, from.X, from.Y, to.X, to.Y, inside, mustClip);
        // A segment neither inside nor to be clipped draws nothing, yet the pen still moves to its
        // end.
        if (inside)
        {
            Segment(from, to);
        }
        else if (mustClip)
        {
            TPoint first;
            TPoint second;
            bool visible = false;
            try
            {
                ClipLine(clip, from.X, from.Y, to.X, to.Y, first.X, first.Y, second.X, second.Y, visible);
            }
            catch (const std::exception&)
            {
                visible = false; // a segment that cannot be clipped is left out, as on the screen
            }
            if (visible)
            {
                // Keeps the drawing direction: from (0,0), clipped ends (80,0) and (20,0) give
                // 6400 > 400, so they are swapped and the line runs from 20 to 80.
                if (SquaredDistance(from, first) > SquaredDistance(from, second))
                    std::swap(first, second);
                Segment(first, second);
            }
        }
    }
    // Clipping may have stopped the canvas's pen early, and a band does not move it to the end, so
    // it is put at the unclipped end point.
    canvas->MoveTo(to.X, to.Y);
}

void TPrintDevice::MoveToDevice(std::int32_t x, std::int32_t y)
{
    m_penPos = {x, y};
    if (device::Canvas* canvas = GetCanvas())
        canvas->MoveTo(x, y);
}

void TPrintDevice::LineToDevice(std::int32_t x, std::int32_t y)
{
    const TPoint from = m_penPos;
    m_penPos = {x, y};
    device::Canvas* canvas = GetCanvas();
    if (!canvas)
        return;
    // Pixel lines go straight to Segment, without the page's clip region.
    Segment(from, m_penPos);
    canvas->MoveTo(x, y);
}

// Needs a canvas: both callers return early without one.
void TPrintDevice::Segment(const TPoint& from, const TPoint& to)
{
    if (m_thickLines)
    {
        ThickSegment(from, to);
        return;
    }
    device::Canvas* canvas = GetCanvas();
    canvas->MoveTo(from.X, from.Y);
    canvas->LineTo(to.X, to.Y);
}

void TPrintDevice::ThickSegment(const TPoint& from, const TPoint& to)
{
    device::Canvas* canvas = GetCanvas();
    graphics::Pen& pen = canvas->GetPen();
    if (pen.color == graphics::clBlack || pen.color == graphics::clWhite)
    {
        canvas->MoveTo(from.X, from.Y);
        canvas->LineTo(to.X, to.Y);
        return;
    }
    // At least 1, so a pen of width 0 or 1 still gives a band with some area.
    const std::int32_t halfWidth = std::max(pen.width / 2, 1);
    // Converted before subtracting, so that coordinates far apart cannot overflow an integer.
    const double dx = static_cast<double>(to.X) - from.X;
    const double dy = static_cast<double>(to.Y) - from.Y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // Between whole pixels this catches only coinciding points, which have no direction and would
    // divide by zero.
    if (length < 1.0)
        return;
    // Rounded half to even, as the platform rounds.
    const auto ux = static_cast<std::int32_t>(std::nearbyint(dx * halfWidth / length));
    const auto uy = static_cast<std::int32_t>(std::nearbyint(halfWidth * dy / length));
    // A quarter turn of (ux, uy). With pen width 6 from (0,0) to (100,0), halfWidth is 3, (ux, uy)
    // is (3,0) and (nx, ny) is (0,3), so the band covers y from -3 to 3.
    const std::int32_t nx = -uy; // across the segment
    const std::int32_t ny = ux;
    // An outline drawn by the pen would widen the band.
    pen.style = graphics::PenStyle::psClear;
    graphics::Brush& brush = canvas->GetBrush();
    brush.color = pen.color;
    brush.style = graphics::BrushStyle::bsSolid;
    // The corners go round the band; exchanging the last two would cross its sides.
    const TPoint band[4] = {
        {from.X - nx, from.Y - ny}, {from.X + nx, from.Y + ny}, {to.X + nx, to.Y + ny}, {to.X - nx, to.Y - ny}};
    canvas->Polygon(band, 4);
    pen.style = graphics::PenStyle::psSolid;
}

// --- Pictures ---

void TPrintDevice::StretchDraw(double x, double y, double w, double h, std::int32_t sx, std::int32_t sy,
                               std::int32_t sw, std::int32_t sh, const device::Graphic* graphic)
{
    if (!GetCanvas())
        return;
    const TPageProjection* projection = GetProjection();
    // Position and size are converted separately; the source rectangle stays in the picture's own
    // pixels.
    StretchPicture(projection->GetPageX(x), projection->GetPageY(y), projection->GetPageLengthHoriz1(w),
                   projection->GetPageLengthVert1(h), sx, sy, sw, sh, graphic);
}

void TPrintDevice::StretchDrawDevice(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t sx,
                                     std::int32_t sy, std::int32_t sw, std::int32_t sh, const device::Graphic* graphic)
{
    StretchPicture(x, y, w, h, sx, sy, sw, sh, graphic);
}

void TPrintDevice::StretchPicture(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t sx,
                                  std::int32_t sy, std::int32_t sw, std::int32_t sh, const device::Graphic* graphic)
{
    // StretchDrawDevice arrives here unchecked, so the canvas is tested again.
    if (!GetCanvas() || !graphic)
        return;
    const auto drawPart = [&](const device::ImageGraphic& bitmap) {
        if (sx == 0 && sy == 0 && sw == 0 && sh == 0)
        {
            // The base class is named explicitly: a virtual call would come back to this class and
            // recurse without end.
            TCanvasDevice::StretchDrawDevice(x, y, w, h, 0, 0, 0, 0, &bitmap);
            return;
        }
        // Only four zeros mean the whole picture; sx = 10 with sw = 0 is an empty part and draws
        // nothing.
        if (sw <= 0 || sh <= 0)
            return;
        const PictureCopy part(bitmap.GetImage().copy(sx, sy, sw, sh));
        // The copy already is the wanted part, so it is drawn with the four zeros that mean whole.
        TCanvasDevice::StretchDrawDevice(x, y, w, h, 0, 0, 0, 0, &part);
    };
    const auto* file = dynamic_cast<const device::FileImage*>(graphic);
    if (file && file->GetFormat() != device::ImageFormat::Other)
    {
        // JPEG and GIF pictures print from a bitmap copy: what is transparent in them comes out white.
        device::Bitmap copy(file->GetWidth(), file->GetHeight());
        copy.GetCanvas().Draw(0, 0, file);
        drawPart(copy);
        return;
    }
    if (const auto* bitmap = dynamic_cast<const device::Bitmap*>(graphic))
    {
        drawPart(*bitmap);
        return;
    }
    TCanvasDevice::StretchDrawDevice(x, y, w, h, sx, sy, sw, sh, graphic);
}
