/*
 * Draws a polyline as a thin solid line and, on request, a square frame on each vertex.
 * QProcessBefore drops other elements and lines out of view, then Process strokes the vertices in
 * order and goes over them a second time for the marks. Each pass sets its own pen, so the marks
 * do not depend on the line's colour.
 */
#include "mapdoc/interprets/TPolyLineElementInterpret.h"

#include "device/TDevice.h"
#include "device/TPageProjection.h"
#include "kernel/PropInfo.h"
#include "space/TPolyElement.h"

#include <exception>

namespace {

constexpr kernel::PropInfo kPolyLineInterpretProperties[] = {
    kernel::Property<&TPolyLineElementInterpret::GetColor, &TPolyLineElementInterpret::SetColor>("Color"),
    kernel::Property<&TPolyLineElementInterpret::GetLinePoints, &TPolyLineElementInterpret::SetLinePoints>(
        "LinePoints"),
};

constexpr graphics::Color kMarkColor = 0x0000FF; // red
/// Half the side of a vertex mark, in pixels.
constexpr double kMarkPixels = 3.0;
/// The first vertex's mark is this much larger, so the direction of the line shows.
constexpr double kFirstMarkFactor = 1.5;

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPolyLineElementInterpret, TRectInterpret, kPolyLineInterpretProperties);

bool TPolyLineElementInterpret::IsItsClass(const kernel::ElementClass& cls)
{
    // Classes derived from TPolyLineElement are accepted too.
    return cls.InheritsFrom(TPolyLineElement::StaticClass());
}

bool TPolyLineElementInterpret::QProcessBefore(TElement* element)
{
    // A standard exception thrown by the view test counts as "not in view", so one such line is
    // skipped and the exception does not leave this method.
    try
    {
        auto* line = dynamic_cast<TPolyLineElement*>(element);
        return line && IsInView(*line);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool TPolyLineElementInterpret::QGoInside(TElement*)
{
    return false;
}

void TPolyLineElementInterpret::Process(TElement* element)
{
    auto* line = dynamic_cast<TPolyLineElement*>(element);
    TDevice* device = GetDevice();
    if (!line || !device)
        return;
    const int count = line->GetCoordsCount();
    // Vertex 0 is read below without a further check, so an empty line must stop here. A line of
    // one vertex gets no stroke but still gets its mark.
    if (count == 0)
        return;
    device->SetPen({m_color, 1, graphics::PenStyle::psSolid, graphics::PenMode::pmCopy});
    device->MoveTo(line->GetX(0), line->GetY(0));
    for (int i = 1; i < count; ++i)
        device->LineTo(line->GetX(i), line->GetY(i));
    if (!m_linePoints)
        return;
    device->SetPen({kMarkColor, 1, graphics::PenStyle::psSolid, graphics::PenMode::pmCopy});
    // The clear brush leaves the squares unfilled, so the line drawn before them stays visible
    // inside.
    device->SetBrush({graphics::clWhite, graphics::BrushStyle::bsClear});
    const double r = device->GetProjection()->GetModelLength(kMarkPixels);
    for (int i = 0; i < count; ++i)
    {
        // The first frame reaches 4.5 pixels from its centre and the others 3. On a closed line,
        // whose last vertex repeats the first, the smaller frame therefore shows inside the
        // larger.
        const double m = i == 0 ? kFirstMarkFactor * r : r;
        const double x = line->GetX(i);
        const double y = line->GetY(i);
        device->Rectangle(x - m, y - m, x + m, y + m);
    }
}

bool TPolyLineElementInterpret::CanUniGoInside(TElement*)
{
    return false;
}
