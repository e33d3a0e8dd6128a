#include "linenet/TAnalDevice.h"

#include "device/TPageProjection.h"
#include "device/T_Page.h"

#include <algorithm>

QUORDA_DEFINE_ELEMENT_CLASS(TAnalDevice, TCanvasDevice);

namespace {

/// 200 dots per inch as pixels per metre of paper.
constexpr double kPixelsPerMetre = 200 * 1000 / 25.4;

} // namespace

void TAnalDevice::SetupPage(TElement*)
{
    T_Page* page = GetPage();
    if (!page)
    {
        page = kernel::NewElement<T_Page>();
        AddElement(page);
        UsePageAndProjection(page, GetProjection());
    }
    m_pageSize = std::max(m_pageSize, kMinPageSize);
    // The page rectangle as well as the clip: fitting a model rectangle into the page measures the page.
    page->SetRect(0, 0, m_pageSize, m_pageSize);
    page->SetClipRegion(TRect{0, 0, m_pageSize, m_pageSize});
    page->SetResolution(kPixelsPerMetre, kPixelsPerMetre);
    TPageProjection* projection = GetProjection();
    if (projection)
        projection->ChangeProjection({projection->GetCenter_X(), projection->GetCenter_Y()}, projection->GetScale(),
                                     page);
}
