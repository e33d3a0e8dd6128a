/*
 * Keeps a set of child desktops as pages, where a page's number is its child index plus one. One
 * reference, m_actualPage, is the shared state: the neighbour getters all start from it, step one
 * page size from its centre and ask PageNumberAt which page lies there. FillNumbers walks the
 * pages, makes each one current in turn and writes the results into that page's texts. Numbers are
 * worked out on demand and not stored, so after pages are moved or deleted the texts are stale
 * until FillNumbers runs again.
 */
#include "mapdoc/interprets/TMultiPageDesktop.h"

#include "graphics/TText.h"
#include "kernel/PropInfo.h"
#include "mapdoc/interprets/TDesktop.h"

#include <algorithm>

namespace {

// The write-only entries act as commands: writing one selects a page, deletes a page or renumbers
// them all. The read-only numbers are computed afresh at each read from the current page and the
// page positions.
constexpr kernel::PropInfo kMultiPageDesktopProperties[] = {
    kernel::Property<&TMultiPageDesktop::GetActualPage, &TMultiPageDesktop::SetActualPage>("ActualPage"),
    kernel::WriteOnly<&TMultiPageDesktop::SetFIndPageNumber>("FIndPageNumber"),
    kernel::ReadOnly<&TMultiPageDesktop::GetActualNumber>("ActualNumber"),
    kernel::ReadOnly<&TMultiPageDesktop::GetActualLeftNumber>("ActualLeftNumber"),
    kernel::ReadOnly<&TMultiPageDesktop::GetActualRightNumber>("ActualRightNumber"),
    kernel::ReadOnly<&TMultiPageDesktop::GetActualTopNumber>("ActualTopNumber"),
    kernel::ReadOnly<&TMultiPageDesktop::GetActualBottomNumber>("ActualBottomNumber"),
    kernel::WriteOnly<&TMultiPageDesktop::SetPageNumberToDelete>("PageNumberToDelete"),
    kernel::Property<&TMultiPageDesktop::GetOverlap, &TMultiPageDesktop::SetOverlap>("Overlap"),
    kernel::Property<&TMultiPageDesktop::GetRealOverlap, &TMultiPageDesktop::SetRealOverlap>("RealOverlap"),
    kernel::Property<&TMultiPageDesktop::GetNumberTextName, &TMultiPageDesktop::SetNumberTextName>("NumberTextName"),
    kernel::Property<&TMultiPageDesktop::GetLeftNumberTextName, &TMultiPageDesktop::SetLeftNumberTextName>(
        "LeftNumberTextName"),
    kernel::Property<&TMultiPageDesktop::GetRightNumberTextName, &TMultiPageDesktop::SetRightNumberTextName>(
        "RightNumberTextName"),
    kernel::Property<&TMultiPageDesktop::GetTopNumberTextName, &TMultiPageDesktop::SetTopNumberTextName>(
        "TopNumberTextName"),
    kernel::Property<&TMultiPageDesktop::GetBottomNumberTextName, &TMultiPageDesktop::SetBottomNumberTextName>(
        "BottomNumberTextName"),
    kernel::Property<&TMultiPageDesktop::GetNoNumberText, &TMultiPageDesktop::SetNoNumberText>("NoNumberText"),
    kernel::WriteOnly<&TMultiPageDesktop::SetFillNumbers>("FillNumbers"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMultiPageDesktop, TRectEntity, kMultiPageDesktopProperties);

TDesktop* TMultiPageDesktop::Page(std::int32_t number) const
{
    if (number < 1 || number > PageCount())
        return nullptr;
    // A child that is no desktop still takes up its number, so callers must expect null inside the
    // valid range as well.
    TElement* child = Get(number - 1);
    return child && child->Is<TDesktop>() ? static_cast<TDesktop*>(child) : nullptr;
}

TDesktop* TMultiPageDesktop::GetActualPage() const
{
    TDesktop* page = m_actualPage.Get();
    // The reference may still point to a desktop that is no longer a child here; the index check
    // keeps such a page from being reported as current.
    return page && IndexOf(page) >= 0 ? page : nullptr;
}

void TMultiPageDesktop::SetFIndPageNumber(std::int32_t number)
{
    // This test has to come first, because std::clamp with an upper bound of 0 below the lower
    // bound of 1 is undefined.
    if (PageCount() == 0)
    {
        m_actualPage.Reset();
        return;
    }
    // With 4 pages, 0 selects page 1 and 9 selects page 4.
    m_actualPage = Page(std::clamp<std::int32_t>(number, 1, PageCount()));
}

std::int32_t TMultiPageDesktop::GetActualNumber() const
{
    TDesktop* page = GetActualPage();
    return page ? IndexOf(page) + 1 : 0;
}

std::int32_t TMultiPageDesktop::PageNumberAt(double x, double y) const
{
    // Edges count as inside, so where pages touch or overlap the lowest number wins.
    for (std::int32_t number = 1; number <= PageCount(); ++number)
        if (const TDesktop* page = Page(number))
            if (x >= page->GetMinX() && x <= page->GetMaxX() && y >= page->GetMinY() && y <= page->GetMaxY())
                return number;
    return 0;
}

std::int32_t TMultiPageDesktop::NeighbourNumber(int dx, int dy) const
{
    const TDesktop* page = GetActualPage();
    if (!page)
        return 0;
    // For a current page 200 wide centred at x = 100, dx = -1 probes x = -100 and dx = 1 probes x
    // = 300. The probe is the centre of an equally sized page placed edge to edge, so small gaps
    // or overlaps between pages do not change the answer.
    return PageNumberAt(page->GetCenterX() + dx * page->GetWidth(), page->GetCenterY() + dy * page->GetHeight());
}

std::int32_t TMultiPageDesktop::GetActualLeftNumber() const
{
    return NeighbourNumber(-1, 0);
}

std::int32_t TMultiPageDesktop::GetActualRightNumber() const
{
    return NeighbourNumber(1, 0);
}

std::int32_t TMultiPageDesktop::GetActualTopNumber() const
{
    // Model y grows upwards, so the page above is at +1.
    return NeighbourNumber(0, 1);
}

std::int32_t TMultiPageDesktop::GetActualBottomNumber() const
{
    return NeighbourNumber(0, -1);
}

void TMultiPageDesktop::WriteNumber(TDesktop& page, const std::string& textName, std::int32_t number) const
{
    if (textName.empty())
        return;
    TElement* child = page.FindElementName(textName);
    // The neighbour lookups give 0 where no page lies; a page's own number starts at 1 and so
    // never turns into m_noNumberText.
    if (child && child->Is<TText>())
        static_cast<TText*>(child)->SetText(number == 0 ? m_noNumberText : std::to_string(number));
}

void TMultiPageDesktop::FillNumbers()
{
    for (std::int32_t number = 1; number <= PageCount(); ++number)
    {
        TDesktop* page = Page(number);
        if (!page)
            continue;
        // The neighbour getters read m_actualPage, so the page must be current before its texts
        // are written. This replaces whatever page was selected before the call.
        m_actualPage = page;
        page->SetName("Page " + std::to_string(number));
        WriteNumber(*page, m_numberTextName, number);
        WriteNumber(*page, m_leftNumberTextName, GetActualLeftNumber());
        WriteNumber(*page, m_rightNumberTextName, GetActualRightNumber());
        WriteNumber(*page, m_topNumberTextName, GetActualTopNumber());
        WriteNumber(*page, m_bottomNumberTextName, GetActualBottomNumber());
    }
}

void TMultiPageDesktop::SetFillNumbers(bool)
{
    FillNumbers();
}

void TMultiPageDesktop::SetPageNumberToDelete(std::int32_t number)
{
    if (number < 1 || number > PageCount())
        return;
    // Freeing the child shifts the later ones down: after deleting page 2 of 4, the old pages 3
    // and 4 become 2 and 3, and FillNumbers renames them to match. The reference is reset in
    // between, so that no page is current when none are left and the loop does not run.
    FreeElementIndex(number - 1);
    m_actualPage.Reset();
    FillNumbers();
}
