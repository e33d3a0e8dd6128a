/*
 * Decides which area geometries are worth drawing and paints them part by part. QProcessBefore
 * sifts out what is too small or out of view, and Process then splits a multi-area into parts and
 * draws the rings of each. The outline variant inherits the sifting and replaces only the
 * painting. Both set the device's pen and brush as they go and leave the last ones in place.
 */
#include "mapdoc/interprets/TAreaElementInterpret.h"

#include "device/TDevice.h"
#include "kernel/PropInfo.h"
#include "mapdoc/interprets/TGeometryAreaElementInterpret.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TAreaElement.h"
#include "space/TPolyLineAreaElement.h"

#include <exception>

namespace {

constexpr kernel::PropInfo kAreaElementProperties[] = {
    kernel::Property<&TAreaElementInterpret::GetColor, &TAreaElementInterpret::SetColor>("Color"),
    kernel::Property<&TAreaElementInterpret::GetMultiColor, &TAreaElementInterpret::SetMultiColor>("MultiColor"),
};

// Red: the low byte of a colour holds red, as the default colours in the header show.
constexpr graphics::Color kCrossColor = 0x0000FF;
/// Half the arms of the reference cross, in model units.
constexpr double kCrossHalf = 5.0;

graphics::Pen SolidPen(graphics::Color color)
{
    return {color, 1, graphics::PenStyle::psSolid, graphics::PenMode::pmCopy};
}

/// The parts of a multi-area, or the area itself.
std::vector<TAreaElement*> PartsOf(TAreaElement& area)
{
    // Tests the exact class, so the cast below is valid and anything else counts as a single part.
    // Null parts are left out, so callers need not test for them.
    if (&area.ClassType() != &TMultiAreaElement::StaticClass())
        return {&area};
    std::vector<TAreaElement*> parts;
    const auto& multi = static_cast<const TMultiAreaElement&>(area);
    for (int i = 0; i < multi.ElementsCount(); ++i)
        if (TAreaElement* part = multi.GetAreaElement(i))
            parts.push_back(part);
    return parts;
}

/// Fills or strokes the rings of `part` with the device's pen and brush; an area pieced of line chains through a
/// plain copy of its rings.
void DrawRings(TDevice& device, TAreaElement& part)
{
    // The class test justifies the static cast further down. The plain copy lives only until the
    // end of this function, and when none can be made nothing is drawn.
    if (!part.Is<TPolyLineAreaElement>())
    {
        device.PolyPolygon(&part);
        return;
    }
    kernel::ElementPtr<TAreaElement> plain(static_cast<TPolyLineAreaElement&>(part).CreateAreaElement());
    if (plain)
        device.PolyPolygon(plain.get());
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TAreaElementInterpret, TRectInterpret, kAreaElementProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TAreaAsLineInterpret, TAreaElementInterpret);

bool TAreaElementInterpret::IsItsClass(const kernel::ElementClass& cls)
{
    return cls.InheritsFrom(TAreaElement::StaticClass());
}

bool TAreaElementInterpret::QGoInside(TElement*)
{
    // Process reaches the parts of a multi-area itself; walking inside as well would hand them
    // over a second time.
    return false;
}

bool TAreaElementInterpret::QProcessBefore(TElement* element)
{
    try
    {
        // The null tests come first because the measuring calls need real objects. An area whose
        // measuring throws is treated as not to be drawn.
        auto* area = dynamic_cast<TAreaElement*>(element);
        const TDevice* device = GetDevice();
        return area && device && mapdoc::IsLargeEnough(*device, *area) && IsInView(*area);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

void TAreaElementInterpret::Process(TElement* element)
{
    auto* area = dynamic_cast<TAreaElement*>(element);
    TDevice* device = GetDevice();
    if (!area || !device)
        return;
    // Chosen once from the whole area, so all parts of a multi-area share one fill.
    const bool multi = &area->ClassType() == &TMultiAreaElement::StaticClass();
    const graphics::Color fill = multi ? m_multiColor : m_color;
    for (TAreaElement* part : PartsOf(*area))
    {
        // The reference point of the part as it is, a pieced area's included.
        const double x = part->GetRefX();
        const double y = part->GetRefY();
        // Brush and pen are set again for each part, because the cross leaves its red pen behind
        // and the next outline would be drawn with it.
        device->SetBrush({fill, graphics::BrushStyle::bsSolid});
        device->SetPen(SolidPen(graphics::clBlack));
        DrawRings(*device, *part);
        // The cross comes after the fill so that it lies on top. For a reference point at x = 100
        // its horizontal arm runs from 95 to 105.
        device->SetPen(SolidPen(kCrossColor));
        device->MoveTo(x - kCrossHalf, y);
        device->LineTo(x + kCrossHalf, y);
        device->MoveTo(x, y - kCrossHalf);
        device->LineTo(x, y + kCrossHalf);
    }
}

bool TAreaElementInterpret::CanUniGoInside(TElement*)
{
    return false;
}

void TAreaAsLineInterpret::Process(TElement* element)
{
    auto* area = dynamic_cast<TAreaElement*>(element);
    TDevice* device = GetDevice();
    if (!area || !device)
        return;
    for (TAreaElement* part : PartsOf(*area))
    {
        // The try sits inside the loop, so a failing part is noted and the remaining ones are
        // still drawn.
        try
        {
            // The clear brush leaves the inside unpainted. Color serves for parts of a multi-area
            // too; MultiColor is not used here.
            device->SetBrush({GetColor(), graphics::BrushStyle::bsClear});
            device->SetPen(SolidPen(GetColor()));
            DrawRings(*device, *part);
        }
        catch (const std::exception&)
        {
            device->NoteUndrawn();
            platform::Notify().Beep();
        }
    }
}
