#pragma once

#include "graphics/TRectEntity.h"
#include "kernel/Ref.h"

#include <cstdint>
#include <string>

class TDesktop;

/**
 * Several desktops as numbered pages: its children, numbered from 1 in child order. One page is current
 * (`ActualPage`); the numbers of its neighbours are those of the pages that hold the points one page width left
 * and right of its centre and one page height above and below (0 where no page does).
 *
 * `FillNumbers` names every page "Page " + its number and writes its own and its neighbours' numbers into its
 * texts of the names given (`NoNumberText` where there is no neighbour); the last page stays current.
 */
class TMultiPageDesktop : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TMultiPageDesktop)

    /// The current page while it is still one of the pages; null otherwise.
    TDesktop* GetActualPage() const;
    void SetActualPage(TDesktop* page) { m_actualPage = page; }
    /// Selects the page of that number, clamped to the pages (below 1 the first, beyond the count the last); no
    /// current page without pages.
    void SetFIndPageNumber(std::int32_t number);
    std::int32_t GetActualNumber() const;
    std::int32_t GetActualLeftNumber() const;
    std::int32_t GetActualRightNumber() const;
    std::int32_t GetActualTopNumber() const;
    std::int32_t GetActualBottomNumber() const;
    /// Frees the page of that number (1 .. the page count) and numbers the others anew; other numbers are ignored.
    void SetPageNumberToDelete(std::int32_t number);
    double GetOverlap() const { return m_overlap; }
    void SetOverlap(double overlap) { m_overlap = overlap; }
    double GetRealOverlap() const { return m_realOverlap; }
    void SetRealOverlap(double overlap) { m_realOverlap = overlap; }
    const std::string& GetNumberTextName() const { return m_numberTextName; }
    void SetNumberTextName(const std::string& name) { m_numberTextName = name; }
    const std::string& GetLeftNumberTextName() const { return m_leftNumberTextName; }
    void SetLeftNumberTextName(const std::string& name) { m_leftNumberTextName = name; }
    const std::string& GetRightNumberTextName() const { return m_rightNumberTextName; }
    void SetRightNumberTextName(const std::string& name) { m_rightNumberTextName = name; }
    const std::string& GetTopNumberTextName() const { return m_topNumberTextName; }
    void SetTopNumberTextName(const std::string& name) { m_topNumberTextName = name; }
    const std::string& GetBottomNumberTextName() const { return m_bottomNumberTextName; }
    void SetBottomNumberTextName(const std::string& name) { m_bottomNumberTextName = name; }
    const std::string& GetNoNumberText() const { return m_noNumberText; }
    void SetNoNumberText(const std::string& text) { m_noNumberText = text; }
    /// Names and numbers every page; the value written is not used.
    void SetFillNumbers(bool);
    void FillNumbers();

    int PageCount() const { return ElementsCount(); }
    /// The page of that number (from 1); null outside the pages or for a child that is no desktop.
    TDesktop* Page(std::int32_t number) const;
    /// The number of the first page whose rectangle holds the point; 0 when none.
    std::int32_t PageNumberAt(double x, double y) const;

private:
    /// The number of the page at the current page's centre moved by (dx, dy) page sizes; 0 without a current page.
    std::int32_t NeighbourNumber(int dx, int dy) const;
    /// Writes the number into the page's text of that name, when the name is set and the child is a text.
    void WriteNumber(TDesktop& page, const std::string& textName, std::int32_t number) const;

    kernel::Ref<TDesktop> m_actualPage;
    double m_overlap = 0.0;
    double m_realOverlap = 0.0;
    std::string m_numberTextName;
    std::string m_leftNumberTextName;
    std::string m_rightNumberTextName;
    std::string m_topNumberTextName;
    std::string m_bottomNumberTextName;
    std::string m_noNumberText;
};
