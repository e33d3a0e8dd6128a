/*
 * Paints three kinds of sheet content: rectangles with their own pen and brush, handles around
 * selected elements, and pictures read from files. For each of them the class test in IsItsClass
 * also answers QProcessBefore, and Process then checks the element and the device again before
 * drawing. Rectangles and pictures are drawn in sheet coordinates through the device, whereas
 * handles are placed in page pixels directly on the canvas. Picture drawing lets waiting messages
 * run halfway through, so what it found before that point has to be looked up again.
 */
#include "mapdoc/interprets/TDrawRectInterpret.h"

#include "device/Canvas.h"
#include "device/FileImage.h"
#include "device/TCanvasDevice.h"
#include "device/TPageProjection.h"
#include "graphics/TDrawRectangle.h"
#include "graphics/TGraphicFileElement.h"
#include "graphics/TSelectedElement.h"
#include "kernel/MessagePump.h"
#include "kernel/Ref.h"
#include "kernel/TMevraMessage.h"

#include <array>
#include <filesystem>
#include <system_error>

QUORDA_DEFINE_ELEMENT_CLASS(TDrawRectInterpret, TRectInterpret);
QUORDA_DEFINE_ELEMENT_CLASS(TSelectedElementInterpret, TRectInterpret);
QUORDA_DEFINE_ELEMENT_CLASS(TBMPFileInterpret, TFileInterpret);

// --- TDrawRectInterpret ---

bool TDrawRectInterpret::IsItsClass(const kernel::ElementClass& cls)
{
    return cls.InheritsFrom(TDrawRectangle::StaticClass());
}

bool TDrawRectInterpret::QProcessBefore(TElement* element)
{
    return IsItsClass(element->ClassType());
}

bool TDrawRectInterpret::QGoInside(TElement*)
{
    return false;
}

void TDrawRectInterpret::Process(TElement* element)
{
    auto* rect = dynamic_cast<TDrawRectangle*>(element);
    TDevice* device = GetDevice();
    if (!rect || !device)
        return;
    // Only colour and style are replaced in the copy of the current pen, and its other fields stay
    // as the device had them. The width is set through the device afterwards.
    graphics::Pen pen = *device->GetPen();
    pen.color = rect->GetPenColor();
    pen.style = rect->GetPenStyle();
    device->SetPen(pen);
    device->SetPenWidth(rect->GetPenWidth());
    device->SetBrush({rect->GetBrushColor(), rect->GetBrushStyle()});
    device->Rectangle(rect->GetMinX(), rect->GetMinY(), rect->GetMaxX(), rect->GetMaxY());
}

// --- TSelectedElementInterpret ---

bool TSelectedElementInterpret::IsItsClass(const kernel::ElementClass& cls)
{
    return cls.InheritsFrom(TSelectedElement::StaticClass());
}

bool TSelectedElementInterpret::QProcessBefore(TElement* element)
{
    return IsItsClass(element->ClassType());
}

bool TSelectedElementInterpret::QGoInside(TElement*)
{
    return false;
}

void TSelectedElementInterpret::Process(TElement* element)
{
    auto* selected = dynamic_cast<TSelectedElement*>(element);
    // Handles need a canvas to be drawn on in pixels, so any other device, or a canvas device
    // without its canvas, is left untouched.
    auto* device = dynamic_cast<TCanvasDevice*>(GetDevice());
    if (!selected || !device || !device->GetCanvas())
        return;
    constexpr graphics::Color kGrey = 0x808080;
    device->SetPen({kGrey, 1, graphics::PenStyle::psSolid, graphics::PenMode::pmCopy});
    device->SetBrush({graphics::clBlack, graphics::BrushStyle::bsSolid});
    // The extent is converted to page pixels first, and the handle size is applied after that,
    // which keeps the handles equally large at every scale.
    const TRect page = device->GetProjection()->GetPageRect(selected->GetMinX(), selected->GetMinY(),
                                                            selected->GetMaxX(), selected->GetMaxY());
    // Integer division drops half a pixel on odd sides: with Left 100 and Right 205 the half is
    // 52, so the middle handles sit at 152.
    const std::int32_t halfWidth = (page.Right - page.Left) / 2;
    const std::int32_t halfHeight = (page.Bottom - page.Top) / 2;
    const std::array<TPoint, 8> handles = {{{page.Left, page.Top},
                                            {page.Right, page.Top},
                                            {page.Left, page.Bottom},
                                            {page.Right, page.Bottom},
                                            {page.Left + halfWidth, page.Top},
                                            {page.Left + halfWidth, page.Bottom},
                                            {page.Left, page.Top + halfHeight},
                                            {page.Right, page.Top + halfHeight}}};
    device::Canvas& canvas = *device->GetCanvas();
    // Each point is the centre of its handle: one at 100, 50 gives a square from 95, 45 to 105,
    // 55.
    for (const TPoint& handle : handles)
        canvas.Rectangle(handle.X - 5, handle.Y - 5, handle.X + 5, handle.Y + 5);
}

// --- TBMPFileInterpret ---

bool TBMPFileInterpret::IsItsClass(const kernel::ElementClass& cls)
{
    // Compares class records by address, so a descendant does not match, unlike the InheritsFrom
    // tests of the other two interprets.
    return &cls == &TGraphicFileElement::StaticClass() || &cls == &TBMPFileElement::StaticClass();
}

bool TBMPFileInterpret::QProcessBefore(TElement* element)
{
    return IsItsClass(element->ClassType());
}

void TBMPFileInterpret::Process(TElement* element)
{
    auto* picture = dynamic_cast<TGraphicFileElement*>(element);
    // The device is tested before the file is touched, so drawing on a device without canvas
    // support neither reads the picture nor reports a missing one.
    if (!picture || !dynamic_cast<TCanvasDevice*>(GetDevice()))
        return;
    const std::string fileName = picture->GetFileName();
    // With an error code the test does not throw on a path that cannot be examined; it answers
    // false, and the file is reported like a missing one. A directory is refused in the same way.
    std::error_code error;
    if (fileName.empty() || !std::filesystem::is_regular_file(fileName, error))
    {
        PostTextMsg(tm_Protocol, "Soubor nenalezen: " + fileName);
        return;
    }
    const std::unique_ptr<device::FileImage> image = device::FileImage::Read(fileName);
    // Reading a large picture takes long enough for the window to want its messages; a handler may free the
    // element or the device meanwhile, so both are read again afterwards.
    kernel::Ref<TGraphicFileElement> kept(picture);
    kernel::PumpMessages();
    picture = kept.Get();
    TDevice* device = GetDevice();
    if (!image || !picture || !device)
        return;
    // The extent's own sides: GetWidth and GetHeight answer a small positive value for a side of no length.
    const double width = picture->GetMaxX() - picture->GetMinX();
    const double height = picture->GetMaxY() - picture->GetMinY();
    // A side of zero length selects the picture's own size: an extent from 10, 20 to 10, 20 draws
    // it unstretched at that point. Both calls anchor the picture at the minimum X and maximum Y,
    // the top left corner where Y grows upwards.
    if (width > 0.0 && height > 0.0)
        device->StretchDraw(picture->GetMinX(), picture->GetMaxY(), width, height, 0, 0, 0, 0, image.get());
    else
        device->Draw(picture->GetMinX(), picture->GetMaxY(), image.get());
}
