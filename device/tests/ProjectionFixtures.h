#pragma once

#include "device/TPageProjection.h"
#include "device/T_Page.h"

// Pages and projections built the way a device sets them up, for the tests of this library.

namespace fixtures {

/// 96 logical pixels per inch as pixels per metre of paper.
inline constexpr double kPixelsPerMetre96 = 96.0 * 1000.0 / 25.4;

/** A page and a projection derived from it; the projection goes first when the pair dies. */
struct View
{
    kernel::ElementPtr<T_Page> page;
    kernel::ElementPtr<TPageProjection> projection;
};

inline View MakeView(const TRect& rect, double resolution, const TDoubleCoord& center, double scale)
{
    View view{kernel::MakeElement<T_Page>(), kernel::MakeElement<TPageProjection>()};
    view.page->SetRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
    view.page->SetClipRegion(rect);
    view.page->SetResolution(resolution, resolution);
    view.projection->ChangeProjection(center, scale, view.page.get());
    return view;
}

/// A projection whose page pixel equals the rounded model value (factors 1, origin 0, top 0), for rounding tests.
inline View MakeUnitView()
{
    return MakeView({0, 0, 0, 0}, 1.0, {0.0, 0.0}, 1.0);
}

} // namespace fixtures
