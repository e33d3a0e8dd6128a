/*
 * Computes the grid of page rectangles that covers an area and keeps them in one container child.
 * The setters for area, scale, device and overlap end in RecalculatePages, which discards the old
 * pages and builds new ones from the current fields, so the setters may be called in any order.
 * While the area or device is missing, the grid stays empty.
 */
#include "mapdoc/output/TPrintPages.h"

#include "device/TDevice.h"
#include "graphics/TDrawRectangle.h"

#include <cmath>

QUORDA_DEFINE_ELEMENT_CLASS(TPrintPages, TRectEntity);

namespace {

/// Pages of `step` needed for `length`: whole steps, and one more for a remainder above 0.001 of a step. −1 when
/// the count is no finite number.
double PagesFor(double length, double step)
{
    const double steps = length / step;
    if (!std::isfinite(steps))
        return -1;
    // For example, 2.3 steps give 3 pages and 2.0005 steps give 2. A length of 0 gives no page.
    const double whole = std::trunc(steps);
    return steps - whole > 0.001 ? whole + 1 : whole;
}

} // namespace

void TPrintPages::Destroy()
{
    m_pages.Reset();
    TRectEntity::Destroy();
}

TRectEntity* TPrintPages::GetPages()
{
    TRectEntity* pages = m_pages.Get();
    // A container that is no longer a child is replaced by a new one, as is a missing one.
    if (!pages || IndexOf(pages) < 0)
    {
        pages = kernel::NewElement<TRectEntity>();
        AddElement(pages);
        m_pages = pages;
    }
    return pages;
}

int TPrintPages::PageCount() const
{
    // Reads the reference directly, since GetPages would create the container just to count it.
    const TRectEntity* pages = m_pages.Get();
    return pages ? pages->ElementsCount() : 0;
}

TDrawRectangle* TPrintPages::Page(int index) const
{
    const TRectEntity* pages = m_pages.Get();
    if (!pages || index < 0 || index >= pages->ElementsCount())
        return nullptr;
    return dynamic_cast<TDrawRectangle*>(pages->Get(index));
}

void TPrintPages::ClearPages()
{
    if (TRectEntity* pages = m_pages.Get())
    {
        pages->FreeAll();
        pages->ResetAndUpdate();
    }
}

void TPrintPages::CenterPages()
{
    TRectEntity* area = m_area.Get();
    TRectEntity* pages = m_pages.Get();
    if (!area || !pages || PageCount() == 0)
        return;
    // The layout's own extent must be up to date here, or the shift is wrong. With the area's
    // centre at 250 and the grid's at 300, dx is -50.
    const double dx = area->GetCenterX() - GetCenterX();
    const double dy = area->GetCenterY() - GetCenterY();
    for (int i = 0; i < pages->ElementsCount(); ++i)
        if (auto* page = dynamic_cast<TRectEntity*>(pages->Get(i)))
            page->Move(dx, dy);
    pages->ResetAndUpdate();
    ResetAndUpdate();
}

void TPrintPages::SetArea(TRectEntity* area)
{
    m_area = area;
    RecalculatePages();
}

void TPrintPages::SetPrintScale(double scale)
{
    // NaN also fails this comparison and becomes 1.
    m_printScale = scale > 0 ? scale : 1.0;
    RecalculatePages();
}

void TPrintPages::SetDevice(TDevice* device)
{
    m_device = device;
    RecalculatePages();
}

void TPrintPages::SetOverlap(double overlap)
{
    m_overlap = overlap;
    RecalculatePages();
}

void TPrintPages::SetCentered(bool centered)
{
    if (centered == m_centered)
        return;
    m_centered = centered;
    RecalculatePages();
}

void TPrintPages::RecalculatePages()
{
    // Old pages and counts go before the checks, so an early return leaves an empty layout and not
    // a stale one.
    ClearPages();
    ResetAndUpdate();
    m_rows = 0;
    m_columns = 0;
    TRectEntity* area = m_area.Get();
    TDevice* device = m_device.Get();
    if (!area || !device)
        return;
    const double paperWidth = device->GetRealWidth() - m_overlap;
    const double paperHeight = device->GetRealHeight() - m_overlap;
    // The negated form also rejects NaN, which a plain test for 0 or less would let through.
    if (!(paperWidth > 0) || !(paperHeight > 0))
        return;
    const double pw = paperWidth * m_printScale;
    const double ph = paperHeight * m_printScale;
    double columns = 1;
    double rows = 1;
    if (!m_singlePage)
    {
        columns = PagesFor(area->GetMaxX() - area->GetMinX(), pw);
        rows = PagesFor(area->GetMaxY() - area->GetMinY(), ph);
        // The limit is tested on doubles because a huge count would not fit the std::int32_t casts
        // below.
        if (columns < 0 || rows < 0 || columns * rows > static_cast<double>(kMaxPages))
            return;
    }
    m_columns = static_cast<std::int32_t>(columns);
    m_rows = static_cast<std::int32_t>(rows);
    TRectEntity* pages = GetPages();
    for (std::int32_t r = 0; r < m_rows; ++r)
        for (std::int32_t c = 0; c < m_columns; ++c)
        {
            auto* page = kernel::NewElement<TDrawRectangle>();
            // With no overlap, paper 0.2 wide and scale 1000, pw is 200. An area from 0 to 500
            // needs 2.5 steps, so three pages start at 0, 200 and 400.
            const double minX = area->GetMinX() + c * pw - m_overlap;
            const double minY = area->GetMinY() + r * ph - m_overlap;
            page->SetByDoubleRect({minX, minY, minX + pw + m_overlap, minY + ph + m_overlap});
            page->SetPenColor(graphics::clBlack);
            page->SetPenStyle(graphics::PenStyle::psSolid);
            page->SetBrushColor(graphics::clWhite);
            page->SetBrushStyle(graphics::BrushStyle::bsSolid);
            pages->AddAndUpdateRect(page);
        }
    // Updates the layout's extent from the new pages, which CenterPages then measures from.
    ResetAndUpdate();
    if (m_centered)
        CenterPages();
}
