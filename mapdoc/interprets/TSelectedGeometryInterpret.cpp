/*
 * Highlights selected geometry in XOR mode with shapes that depend on its kind: lines, areas,
 * points and texts. HighlightedOf first swaps a geometry element for its geometry, and both the
 * filter and Process work on that result. Reset must have run with a device that has a projection
 * before Process, because it turns the marker sizes from pixels into the model lengths that the
 * drawing helpers take. The helpers share the device's pen, and Marker changes it, so the order of
 * drawing and pen setting inside them matters.
 */
#include "mapdoc/interprets/TSelectedGeometryInterpret.h"

#include "device/TDevice.h"
#include "device/TPageProjection.h"
#include "kernel/PropInfo.h"
#include "mapdoc/interprets/GeometryMarks.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"

namespace {

constexpr kernel::PropInfo kSelectedGeometryProperties[] = {
    kernel::Property<&TSelectedGeometryInterpret::GetColor, &TSelectedGeometryInterpret::SetColor>("Color"),
};

constexpr graphics::Color kSilver = 0xC0C0C0;
/// Half the side of a vertex marker on the screen; the start of a line and points get 2 pixels more.
constexpr double kMarkerPixels = 4.0;
constexpr double kLargeMarkerExtra = 2.0;

/// What is highlighted for `element`: a geometry element's geometry (null when it has none), else the element.
TElement* HighlightedOf(TElement* element)
{
    if (auto* object = dynamic_cast<TGeometryElement*>(element))
        return object->GetGeometry();
    return element;
}

bool IsDrawnKind(const TElement* element)
{
    return element && (element->Is<TPolyLineElement>() || element->Is<TAreaElement>() || element->Is<TPointElement>() ||
                       element->Is<TTextElement>());
}

/// A square frame of half-side h about (x, y) with a solid one-pixel pen, the pen left at the centre.
void Marker(TDevice& device, double x, double y, double h)
{
    // Copying the current pen keeps its colour and XOR mode. The one-pixel pen stays on the device
    // afterwards, so callers that need a wider one must set it again.
    graphics::Pen pen = device.GetPen() ? *device.GetPen() : graphics::Pen{};
    pen.width = 1;
    device.SetPen(pen);
    mapdoc::SquareMark(device, x, y, h);
}

graphics::Pen XorPen(graphics::Color color, std::int32_t width)
{
    // XOR inverts pixels by the colour's bits, so drawing the same shape a second time restores
    // what was there.
    return {color, width, graphics::PenStyle::psSolid, graphics::PenMode::pmXor};
}

void DrawLine(TDevice& device, const TPolyLineElement& line, graphics::Color color, double small, double large)
{
    const int count = line.GetCoordsCount();
    // A line with fewer than two vertices has no segment and gets no marker either.
    if (count < 2)
        return;
    device.SetPen(XorPen(color, 1));
    device.SetBrush({graphics::clWhite, graphics::BrushStyle::bsSolid});
    Marker(device, line.GetX(0), line.GetY(0), large);
    device.MoveTo(line.GetX(0), line.GetY(0));
    for (int i = 1; i < count; ++i)
    {
        // Marker has just set the width to 1, so the dotted style and width 3 are set anew for
        // each segment.
        graphics::Pen pen = device.GetPen() ? *device.GetPen() : XorPen(color, 1);
        pen.style = graphics::PenStyle::psDot;
        pen.width = 3;
        device.SetPen(pen);
        device.LineTo(line.GetX(i), line.GetY(i));
        // The next LineTo starts where this call leaves the pen, at the vertex itself; a marker
        // that ended elsewhere would bend the following segment.
        Marker(device, line.GetX(i), line.GetY(i), small);
    }
}

void DrawArea(TDevice& device, TAreaElement& area, graphics::Color color)
{
    device.SetBrush({color, graphics::BrushStyle::bsFDiagonal});
    device.SetPen(XorPen(color, 3));
    mapdoc::PolyPolygonParts(device, area);
}

void DrawPoint(TDevice& device, const TPointElement& point, graphics::Color color, double large)
{
    device.SetPen(XorPen(color, 3));
    device.SetBrush({graphics::clWhite, graphics::BrushStyle::bsSolid});
    const double x = point.GetRefX();
    const double y = point.GetRefY();
    // The cross comes first, while the pen is still 3 wide; the frames after it are one pixel
    // wide. With large at 6 pixels, the frames reach 6 and 12 pixels from the point.
    mapdoc::CrossMark(device, x, y, 2.0 * large);
    Marker(device, x, y, large);
    Marker(device, x, y, 2.0 * large);
}

void DrawText(TDevice& device, const TTextElement& text, graphics::Color color, double small)
{
    device.SetPen(XorPen(color, 3));
    device.SetBrush({graphics::clWhite, graphics::BrushStyle::bsSolid});
    const double minX = text.GetMinX();
    const double minY = text.GetMinY();
    const double maxX = text.GetMaxX();
    const double maxY = text.GetMaxY();
    // The box is closed before any marker is drawn, since Marker narrows the pen and moves it.
    device.MoveTo(minX, minY);
    device.LineTo(maxX, minY);
    device.LineTo(maxX, maxY);
    device.LineTo(minX, maxY);
    device.LineTo(minX, minY);
    Marker(device, minX, minY, small);
    Marker(device, maxX, minY, small);
    Marker(device, maxX, maxY, small);
    Marker(device, minX, maxY, small);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSelectedGeometryInterpret, TRectInterpret, kSelectedGeometryProperties);

void TSelectedGeometryInterpret::Reset(TDevice* device)
{
    TRectInterpret::Reset(device);
    // Without a projection the lengths from an earlier Reset stay as they are.
    if (!device || !device->GetProjection())
        return;
    // These are 4 and 6 pixels at the scale of this moment; a change of scale needs another Reset
    // to keep the markers their size on screen.
    m_small = device->GetProjection()->GetModelLength(kMarkerPixels);
    m_large = device->GetProjection()->GetModelLength(kMarkerPixels + kLargeMarkerExtra);
}

bool TSelectedGeometryInterpret::IsItsClass(const kernel::ElementClass& cls)
{
    return cls.InheritsFrom(TGeometry::StaticClass());
}

bool TSelectedGeometryInterpret::QProcessBefore(TElement* element)
{
    // A geometry element without geometry yields null here and is not processed.
    return IsDrawnKind(HighlightedOf(element));
}

bool TSelectedGeometryInterpret::QGoInside(TElement* element)
{
    // An object with geometry is highlighted as a whole by Process, so its inside is not visited.
    // One without geometry falls through to the test below like other elements.
    if (auto* object = dynamic_cast<TGeometryElement*>(element); object && object->GetGeometry())
        return false;
    return dynamic_cast<TEntity*>(element) && !element->Is<TPolyLineElement>() && !element->Is<TAreaElement>();
}

void TSelectedGeometryInterpret::Process(TElement* element)
{
    TElement* target = HighlightedOf(element);
    TDevice* device = GetDevice();
    if (!target || !device)
        return;
    // XOR with 0 would leave the pixels unchanged and the highlight invisible. The silver put in
    // its place stays in m_color for later calls.
    if (m_color == 0)
        m_color = kSilver;
    if (auto* line = dynamic_cast<TPolyLineElement*>(target))
        DrawLine(*device, *line, m_color, m_small, m_large);
    else if (auto* area = dynamic_cast<TAreaElement*>(target))
        DrawArea(*device, *area, m_color);
    else if (auto* point = dynamic_cast<TPointElement*>(target))
        DrawPoint(*device, *point, m_color, m_large);
    else if (auto* text = dynamic_cast<TTextElement*>(target))
        DrawText(*device, *text, m_color, m_small);
}

bool TSelectedGeometryInterpret::CanUniGoInside(TElement*)
{
    return false;
}
