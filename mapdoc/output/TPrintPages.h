#pragma once

#include "graphics/TRectEntity.h"
#include "kernel/Ref.h"

#include <cstdint>

class TDevice;
class TDrawRectangle;

/**
 * How a desktop (the Area) lies on printer pages: the desktop is printed at PrintScale (sheet units per metre of
 * paper) over a grid of Rows × Columns pages of the Device's paper, neighbours overlapping by Overlap metres of
 * paper. The page rectangles (in sheet units, drawn with a black frame on white) are the children of the owned
 * child Pages; the layout's own extent is their union. Centered moves the grid so that its centre is the area's.
 *
 * The grid: a page step of (paper − Overlap) × PrintScale each way; a column or row is added for a remainder of
 * more than 0.001 of a step, so a desktop that is a whole number of pages wide does not get an empty page for a
 * rounding error. SinglePage lays out one page only.
 *
 * A layout without an area or a device has no pages. So has one whose overlap leaves no paper to print on (paper
 * minus Overlap at or below 0), or whose grid would exceed kMaxPages: such a grid would be negative, endless or too
 * large to hold.
 */
class TPrintPages : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TPrintPages)

    /// The most pages a layout holds; a finer grid lays out none.
    static constexpr std::int64_t kMaxPages = 10000;

    void Destroy() override;

    // --- Virtual slots added by the layout, in slot order ---
    /// Frees every page rectangle.
    virtual void ClearPages();
    /// Moves every page by the distance from the own extent's centre to the area's, then recomputes the extents.
    virtual void CenterPages();

    TRectEntity* GetArea() const { return m_area.Get(); }
    /// Stores the area (not owned) and lays the pages out anew.
    void SetArea(TRectEntity* area);
    /// 1 when 0 or less was set.
    double GetPrintScale() const { return m_printScale; }
    /// Stores the scale (0 or less as 1) and lays the pages out anew.
    void SetPrintScale(double scale);
    TDevice* GetDevice() const { return m_device.Get(); }
    /// Stores the device whose paper is used (not owned) and lays the pages out anew.
    void SetDevice(TDevice* device);
    double GetOverlap() const { return m_overlap; }
    /// Stores the overlap in metres of paper and lays the pages out anew.
    void SetOverlap(double overlap);
    bool GetCentered() const { return m_centered; }
    /// Lays the pages out anew only when the value changes.
    void SetCentered(bool centered);
    bool GetSinglePage() const { return m_singlePage; }
    /// Only stores the flag: the next layout uses it.
    void SetSinglePage(bool singlePage) { m_singlePage = singlePage; }
    std::int32_t GetRows() const { return m_rows; }
    std::int32_t GetColumns() const { return m_columns; }

    /// The child holding the page rectangles, created when first needed.
    TRectEntity* GetPages();
    int PageCount() const;
    /// The page rectangle at `index` (from 0); null outside the pages.
    TDrawRectangle* Page(int index) const;
    /// Lays the pages out from the current area, device, scale, overlap and flags.
    void RecalculatePages();

private:
    kernel::Ref<TRectEntity> m_area;
    double m_printScale = 1.0;
    kernel::Ref<TDevice> m_device;
    kernel::Ref<TRectEntity> m_pages; ///< a child
    std::int32_t m_rows = 0;
    std::int32_t m_columns = 0;
    double m_overlap = 0.0;
    bool m_centered = false;
    bool m_singlePage = false;
};
