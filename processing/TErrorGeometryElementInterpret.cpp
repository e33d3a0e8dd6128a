/*
 * Draws an error element in up to three steps: the shared geometry in the chosen colour, a red
 * square at the fault position, and the dotted extent box last, on top. QGoInside and
 * QProcessBefore steer the walk, so containers are entered and error elements reach Process. Reset
 * has to run with a projected device before drawing, because the mark sizes start at 0 and are set
 * only there. The drawing helpers set their own pen, and a brush where they need one, so they
 * don't depend on what was drawn before.
 */
#include "processing/TErrorGeometryElementInterpret.h"

#include "device/TDevice.h"
#include "device/TPageProjection.h"
#include "kernel/PropInfo.h"
#include "mapdoc/interprets/GeometryMarks.h"
#include "processing/TErrorGeometryElement.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"

namespace {

constexpr kernel::PropInfo kErrorInterpretProperties[] = {
    kernel::Property<&TErrorGeometryElementInterpret::GetColor, &TErrorGeometryElementInterpret::SetColor>("Color"),
};

constexpr graphics::Color kGray = 0x808080;
constexpr graphics::Color kRed = 0x0000FF;
/// Half the side of the small square on the screen; the big one has 2 pixels more.
constexpr double kMarkPixels = 4.0;
constexpr double kBigMarkExtra = 2.0;

graphics::Pen SolidPen(graphics::Color color, std::int32_t width)
{
    return {color, width, graphics::PenStyle::psSolid, graphics::PenMode::pmCopy};
}

void DrawLine(TDevice& device, const TPolyLineElement& line, graphics::Color color, double small, double big)
{
    device.SetPen(SolidPen(color, 1));
    device.SetBrush({graphics::clWhite, graphics::BrushStyle::bsSolid});
    const int count = line.GetCoordsCount();
    if (count < 2)
        return;
    // The first vertex gets the big square: it shows which way the line runs.
    mapdoc::SquareMark(device, line.GetX(0), line.GetY(0), big);
    // Each LineTo continues from the device's current position, so the loop relies on SquareMark
    // leaving that position at the vertex.
    device.MoveTo(line.GetX(0), line.GetY(0));
    for (int i = 1; i < count; ++i)
    {
        device.LineTo(line.GetX(i), line.GetY(i));
        mapdoc::SquareMark(device, line.GetX(i), line.GetY(i), small);
    }
}

void DrawArea(TDevice& device, TAreaElement& area, graphics::Color color)
{
    device.SetBrush({color, graphics::BrushStyle::bsFDiagonal});
    device.SetPen(SolidPen(color, 3));
    mapdoc::PolyPolygonParts(device, area);
}

void DrawPoint(TDevice& device, const TGeometry& point, graphics::Color color, double big)
{
    device.SetPen(SolidPen(color, 3));
    device.SetBrush({graphics::clWhite, graphics::BrushStyle::bsSolid});
    const double x = point.GetRefX();
    const double y = point.GetRefY();
    // The cross and the outer square take twice the big size: 12 pixels on the screen against 6
    // for the inner square.
    mapdoc::CrossMark(device, x, y, 2.0 * big);
    mapdoc::SquareMark(device, x, y, big);
    mapdoc::SquareMark(device, x, y, 2.0 * big);
}

// The box is drawn as four lines returning to the first corner, not as a rectangle, so no brush
// fill can cover the geometry inside it.
void DrawExtentBox(TDevice& device, const TErrorGeometryElement& element)
{
    device.SetPen({kRed, 1, graphics::PenStyle::psDot, graphics::PenMode::pmCopy});
    const double minX = element.GetMinX();
    const double minY = element.GetMinY();
    const double maxX = element.GetMaxX();
    const double maxY = element.GetMaxY();
    device.MoveTo(minX, minY);
    device.LineTo(maxX, minY);
    device.LineTo(maxX, maxY);
    device.LineTo(minX, maxY);
    device.LineTo(minX, minY);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TErrorGeometryElementInterpret, TRectInterpret, kErrorInterpretProperties);

void TErrorGeometryElementInterpret::Reset(TDevice* device)
{
    TRectInterpret::Reset(device);
    // Without a device or projection the sizes of the previous Reset stay in force. At half a
    // model unit per pixel, 4 and 6 pixels become 2 and 3 units.
    if (!device || !device->GetProjection())
        return;
    m_small = device->GetProjection()->GetModelLength(kMarkPixels);
    m_big = device->GetProjection()->GetModelLength(kMarkPixels + kBigMarkExtra);
}

bool TErrorGeometryElementInterpret::IsItsClass(const kernel::ElementClass& cls)
{
    return cls.InheritsFrom(TErrorGeometryElement::StaticClass());
}

bool TErrorGeometryElementInterpret::QProcessBefore(TElement* element)
{
    return element && element->Is<TErrorGeometryElement>();
}

bool TErrorGeometryElementInterpret::QGoInside(TElement* element)
{
    // Collections and layers are walked; a map object is drawn or passed over whole, never entered.
    return element && element->Is<TEntity>() && !element->Is<TGeometryElement>() && !element->Is<TGeometry>();
}

bool TErrorGeometryElementInterpret::CanUniGoInside(TElement*)
{
    return false;
}

void TErrorGeometryElementInterpret::Process(TElement* element)
{
    // The grey is stored, so GetColor returns it from then on, and 0 can't be used to ask for
    // black.
    if (m_color == 0)
        m_color = kGray;
    TDevice* device = GetDevice();
    if (!device || !element || !element->Is<TErrorGeometryElement>())
        return;
    auto& error = static_cast<TErrorGeometryElement&>(*element);
    if (!IsInView(error))
        return;
    // An element without geometry, or with geometry of another kind, still gets its position mark
    // and extent box.
    if (TGeometry* geometry = error.GetGeometry())
    {
        if (geometry->Is<TPolyLineElement>())
            DrawLine(*device, static_cast<const TPolyLineElement&>(*geometry), m_color, m_small, m_big);
        else if (geometry->Is<TAreaElement>())
            DrawArea(*device, static_cast<TAreaElement&>(*geometry), m_color);
        else if (geometry->Is<TPointElement>())
            DrawPoint(*device, *geometry, m_color, m_big);
    }
    // A position with one coordinate at 0, such as (0, 500), counts as none and gets no square.
    if (error.HasPosition())
    {
        device->SetPen(SolidPen(kRed, 3));
        mapdoc::SquareMark(*device, error.GetErrX(), error.GetErrY(), 2.0 * m_big);
    }
    DrawExtentBox(*device, error);
}
