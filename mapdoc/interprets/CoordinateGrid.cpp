/*
 * Draws coordinate grids, either crosses or full lines, over the model rectangle that the device's
 * page shows. The base interpret takes that rectangle when a drawing starts, and the two derived
 * ones use it in Process to check the spacing, set the pen and step through the multiples of the
 * spacing. The order matters: the rectangle must be taken before the check, and the check must
 * pass before any stepping, since the loops rely on a positive spacing to end.
 */
#include "mapdoc/interprets/CoordinateGrid.h"

#include "device/TDevice.h"
#include "device/TPageProjection.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <cmath>

namespace {

// Step can only be written: it fills both Width and Height, which may differ afterwards, so there
// is no single value to read back.
constexpr kernel::PropInfo kCrossProperties[] = {
    kernel::Property<&TCross::GetWidth, &TCross::SetWidth>("Width"),
    kernel::Property<&TCross::GetHeight, &TCross::SetHeight>("Height"),
    kernel::WriteOnly<&TCross::SetStep>("Step"),
    kernel::Property<&TCross::GetSize, &TCross::SetSize>("Size"),
    kernel::Property<&TCross::GetColor, &TCross::SetColor>("Color"),
    kernel::Property<&TCross::GetPenWidth, &TCross::SetPenWidth>("PenWidth"),
};

constexpr kernel::PropInfo kLinesProperties[] = {
    kernel::Property<&TLines::GetWidth, &TLines::SetWidth>("Width"),
    kernel::Property<&TLines::GetHeight, &TLines::SetHeight>("Height"),
    kernel::Property<&TLines::GetColor, &TLines::SetColor>("Color"),
    kernel::Property<&TLines::GetPenWidth, &TLines::SetPenWidth>("PenWidth"),
};

/// The first grid coordinate of a run: the multiple of `spacing` nearest the start toward zero.
double FirstOf(double start, double spacing)
{
    // With a spacing of 5, a start of 12.3 gives 10, one step before the rectangle, and -12.3
    // gives -10, already inside it. The spacing must not be zero, which CheckSpacing rules out
    // beforehand.
    return std::trunc(start / spacing) * spacing;
}

void SetGridPen(TDevice& device, graphics::Color color, double modelWidth)
{
    // The pen set here carries a width of 1, so the width in model units has to be given after it.
    device.SetPen({color, 1, graphics::PenStyle::psSolid, graphics::PenMode::pmCopy});
    device.SetPenWidth(modelWidth);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCross, TElement, kCrossProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TLines, TElement, kLinesProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TGridInterpret, TInterpret);
QUORDA_DEFINE_ELEMENT_CLASS(TInterpretKrizku, TGridInterpret);
QUORDA_DEFINE_ELEMENT_CLASS(TLinesInterpret, TGridInterpret);

void TCross::SetStep(double value)
{
    m_width = value;
    m_height = value;
}

// --- TGridInterpret ---

void TGridInterpret::TakeShownRect()
{
    // Without a device or a projection the rectangle taken last stays in force.
    TDevice* device = GetDevice();
    if (device && device->GetProjection())
        m_shown = device->GetProjection()->GetModelView();
}

void TGridInterpret::Reset(TDevice* device)
{
    TInterpret::Reset(device);
    // A universal interpret hands grids over without running this interpret's DoIt: the rectangle is taken here
    // as well, or grids in a script would be drawn over a stale page.
    TakeShownRect();
}

void TGridInterpret::DoIt()
{
    // Has to come before the base walk, whose Process calls measure and draw against this
    // rectangle.
    TakeShownRect();
    TInterpret::DoIt();
}

bool TGridInterpret::CheckSpacing(const TElement& grid, double width, double height) const
{
    // Written so that a spacing that is no number fails as well.
    const bool fits = width > 0.0 && height > 0.0 && (m_shown.MaxX - m_shown.MinX) / width <= kMaxSteps &&
                      (m_shown.MaxY - m_shown.MinY) / height <= kMaxSteps;
    // Zero and negative spacings are refused before the division is reached. Across 5000 units a
    // spacing of 5 gives exactly 1000 steps and passes, while 4 gives 1250 and is refused.
    if (!fits)
        platform::Notify().ShowInformation("Objekt " + grid.ClassName() + ":" + grid.GetName() +
                                           " má vzhledem k zobrazované ploše nevhodně nastavenou šířku či výšku");
    return fits;
}

// --- TInterpretKrizku ---

bool TInterpretKrizku::IsItsClass(const kernel::ElementClass& cls)
{
    return cls.InheritsFrom(TCross::StaticClass());
}

bool TInterpretKrizku::QProcessBefore(TElement* element)
{
    // Compares the exact class, so a class derived from TCross is turned away here although
    // IsItsClass accepts it.
    return element && &element->ClassType() == &TCross::StaticClass();
}

void TInterpretKrizku::Process(TElement* element)
{
    auto* cross = dynamic_cast<TCross*>(element);
    TDevice* device = GetDevice();
    if (!cross || !device)
        return;
    const double width = cross->GetWidth();
    const double height = cross->GetHeight();
    // A zero spacing would make every coordinate below not a number. No comparison with the
    // maximum would then hold, and the loops would never end.
    if (!CheckSpacing(*cross, width, height))
        return;
    const TDoubleRect& shown = GetShownRect();
    // Each arm reaches this far from the centre: a Size of 10 gives 5 to either side. The value
    // stays readable through GetHalfSize after the drawing.
    m_halfSize = cross->GetSize() / 2.0;
    SetGridPen(*device, cross->GetColor(), cross->GetPenWidth());
    const double half = m_halfSize;
    // Counted steps rather than repeated addition, so the last cross is not lost to a rounding drift.
    const double firstX = FirstOf(shown.MinX, width);
    const double firstY = FirstOf(shown.MinY, height);
    // For a rectangle from 12.3 to 27 and a spacing of 5, the crosses stand at 10, 15, 20 and 25,
    // and 30 ends the loop. The step limit holds for each direction separately, so a grid can
    // still come to about a million crosses.
    for (long i = 0;; ++i)
    {
        const double x = firstX + static_cast<double>(i) * width;
        if (x > shown.MaxX)
            break;
        for (long j = 0;; ++j)
        {
            const double y = firstY + static_cast<double>(j) * height;
            if (y > shown.MaxY)
                break;
            device->MoveTo(x - half, y);
            device->LineTo(x + half, y);
            device->MoveTo(x, y - half);
            device->LineTo(x, y + half);
        }
    }
    // Pending messages are handled once per grid, after the last stroke, not between crosses.
    kernel::PumpMessages();
}

// --- TLinesInterpret ---

bool TLinesInterpret::IsItsClass(const kernel::ElementClass& cls)
{
    return cls.InheritsFrom(TLines::StaticClass());
}

bool TLinesInterpret::QProcessBefore(TElement* element)
{
    // The exact class again: elements of classes derived from TLines are not drawn here.
    return element && &element->ClassType() == &TLines::StaticClass();
}

void TLinesInterpret::Process(TElement* element)
{
    auto* lines = dynamic_cast<TLines*>(element);
    TDevice* device = GetDevice();
    if (!lines || !device)
        return;
    const double width = lines->GetWidth();
    const double height = lines->GetHeight();
    if (!CheckSpacing(*lines, width, height))
        return;
    const TDoubleRect& shown = GetShownRect();
    SetGridPen(*device, lines->GetColor(), lines->GetPenWidth());
    const double firstX = FirstOf(shown.MinX, width);
    for (long i = 0;; ++i)
    {
        const double x = firstX + static_cast<double>(i) * width;
        if (x > shown.MaxX)
            break;
        // Each line runs from edge to edge of the shown rectangle, so the two directions need
        // separate loops instead of nested ones, and the number of strokes is the sum of both step
        // counts, not their product.
        device->MoveTo(x, shown.MinY);
        device->LineTo(x, shown.MaxY);
    }
    const double firstY = FirstOf(shown.MinY, height);
    for (long j = 0;; ++j)
    {
        const double y = firstY + static_cast<double>(j) * height;
        if (y > shown.MaxY)
            break;
        device->MoveTo(shown.MinX, y);
        device->LineTo(shown.MaxX, y);
    }
    kernel::PumpMessages();
}
