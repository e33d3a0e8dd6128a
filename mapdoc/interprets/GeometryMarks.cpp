/*
 * Turns a point or an area into pen strokes and polygon calls on a device, keeping no state
 * between calls. SquareMark replaces the device's pen and does not restore it, so whatever is
 * drawn next gets the solid one.
 */
#include "mapdoc/interprets/GeometryMarks.h"

#include "device/TDevice.h"
#include "space/TAreaElement.h"
#include "space/TPolyLineAreaElement.h"

#include <vector>

namespace mapdoc {

void SquareMark(TDevice& device, double x, double y, double half)
{
    // Works on a copy, or on a default pen when the device has none. With x = 10, y = 20 and half
    // = 3 the frame runs (13, 23), (7, 23), (7, 17), (13, 17) and back.
    graphics::Pen pen = device.GetPen() ? *device.GetPen() : graphics::Pen{};
    pen.style = graphics::PenStyle::psSolid;
    device.SetPen(pen);
    device.MoveTo(x + half, y + half);
    device.LineTo(x - half, y + half);
    device.LineTo(x - half, y - half);
    device.LineTo(x + half, y - half);
    device.LineTo(x + half, y + half);
    device.MoveTo(x, y);
}

void CrossMark(TDevice& device, double x, double y, double arm)
{
    device.MoveTo(x - arm, y);
    device.LineTo(x + arm, y);
    device.MoveTo(x, y - arm);
    device.LineTo(x, y + arm);
}

void PolyPolygonParts(TDevice& device, TAreaElement& area)
{
    std::vector<TAreaElement*> parts;
    // Compares the exact class, which also makes the cast below valid; a class derived from
    // TMultiAreaElement would be drawn as one area.
    if (&area.ClassType() == &TMultiAreaElement::StaticClass())
    {
        const auto& multi = static_cast<const TMultiAreaElement&>(area);
        for (int i = 0; i < multi.ElementsCount(); ++i)
            if (TAreaElement* part = multi.GetAreaElement(i))
                parts.push_back(part);
    }
    else
        parts.push_back(&area);
    for (TAreaElement* part : parts)
    {
        if (auto* pieced = dynamic_cast<TPolyLineAreaElement*>(part))
        {
            // The rings of an area pieced of line chains are filled through a plain copy of them.
            kernel::ElementPtr<TAreaElement> plain(pieced->CreateAreaElement());
            if (plain)
                device.PolyPolygon(plain.get());
            continue;
        }
        device.PolyPolygon(part);
    }
}

} // namespace mapdoc
