/*
 * Keeps a view (centre, scale, page) and converts between model coordinates and page pixels. The
 * setters of the page projection funnel into ChangeProjection, which stores the view and derives
 * the factors, OriginX and TopY from the page's resolution and centre pixel. The conversions read
 * only those derived values, so a changed page takes effect only when a setter runs again.
 * SetModelView works the other way round, finding the scale and centre for a wanted rectangle
 * before handing them to ChangeProjection.
 */
#include "device/TPageProjection.h"

#include "device/DeviceErrors.h"
#include "device/T_Page.h"
#include "graphics/TCoordinate.h"
#include "graphics/TRectangle.h"
#include "kernel/ComponentRecords.h"
#include "kernel/PropInfo.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr kernel::PropInfo kProjectionProperties[] = {
    kernel::Property<&TProjection::GetScale, &TProjection::SetScale>("Scale"),
    kernel::Property<&TProjection::GetAngle, &TProjection::SetAngle>("Angle"),
    kernel::Property<&TProjection::GetRotateCenter_X, &TProjection::SetRotateCenter_X>("RotateCenter_X"),
    kernel::Property<&TProjection::GetRotateCenter_Y, &TProjection::SetRotateCenter_Y>("RotateCenter_Y"),
    kernel::Property<&TProjection::GetVirtualScale, &TProjection::SetVirtualScale>("VirtualScale"),
    kernel::Property<&TProjection::GetCenter_X, &TProjection::SetCenterX>("Center_X"),
    kernel::Property<&TProjection::GetCenter_Y, &TProjection::SetCenterY>("Center_Y"),
    kernel::ReadOnly<&TProjection::GetIsOK>("IsOK"),
    kernel::ReadOnly<&TProjection::GetModelMinX>("ModelMinX"),
    kernel::ReadOnly<&TProjection::GetModelMinY>("ModelMinY"),
    kernel::ReadOnly<&TProjection::GetModelMaxX>("ModelMaxX"),
    kernel::ReadOnly<&TProjection::GetModelMaxY>("ModelMaxY"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TProjection, TOwnerElement, kProjectionProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TPageProjection, TProjection);

namespace {

constexpr double kDefaultVirtualScale = 5000.0;
constexpr double kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr double kInt32Min = std::numeric_limits<std::int32_t>::min();

// The pixel that the view centre falls on. Halves truncate toward zero. On the whole page the position is counted
// from column 0 and row 0: the page rectangle's Left and Top are not added.
TPoint CenterPixel(const T_Page& page)
{
    const auto half = [](std::int32_t low, std::int32_t high) {
        return static_cast<std::int64_t>((static_cast<std::int64_t>(high) - low) / 2);
    };
    if (page.GetClipOn() && page.GetCenterOnClip())
    {
        const TRect& clip = page.GetClipRegion();
        // Left and Top are added back because the clip may start anywhere on the page: from 100 to
        // 301 the half is 201 / 2 = 100, so the centre is column 200.
        return {static_cast<std::int32_t>(clip.Left + half(clip.Left, clip.Right)),
                static_cast<std::int32_t>(clip.Top + half(clip.Top, clip.Bottom))};
    }
    const TRect& rect = page.GetPageRect();
    // Half of a 33-bit difference may still exceed 32 bits; such a page is unusable anyway, so it saturates.
    const auto saturate = [](std::int64_t value) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                                  std::numeric_limits<std::int32_t>::max()));
    };
    return {saturate(half(rect.Left, rect.Right)), saturate(half(rect.Top, rect.Bottom))};
}

// Rounded half to even; false when the result does not fit 32 bits (or is no number).
bool RoundToInt32(double value, std::int32_t& result)
{
    const double rounded = std::nearbyint(value);
    // Written as a negated range test because comparisons with NaN are false; testing for "below
    // or above" would let NaN through to the cast, which is undefined for it. The result is left
    // untouched on failure, which GetPagePoint relies on.
    if (!(rounded >= kInt32Min && rounded <= kInt32Max))
        return false;
    result = static_cast<std::int32_t>(rounded);
    return true;
}

std::int32_t LengthInPixels(double length, double factor)
{
    std::int32_t result = 0;
    // Ties go to the even pixel: a length of 10 at factor 4 is 2.5 and gives 2, while 14 is 3.5
    // and gives 4.
    if (factor == 0.0 || !RoundToInt32(length / factor, result))
        return 0;
    return result;
}

} // namespace

// --- TProjection ---

double TProjection::GetVirtualScale()
{
    // The default is written into the field, which is why this getter is not const. A projection
    // saved before the first read still streams 0.
    if (m_virtualScale == 0.0)
        m_virtualScale = kDefaultVirtualScale;
    return m_virtualScale;
}

void TProjection::SetAngle(double angle)
{
    m_angle = angle;
    // (0, 0) stands for "not set yet", so only the first rotation picks up the view centre; later
    // calls keep that point even after the view has moved. If the view centre is itself (0, 0),
    // the next call tries again.
    if (m_rotateCenterX == 0.0 && m_rotateCenterY == 0.0)
    {
        m_rotateCenterX = m_centerX;
        m_rotateCenterY = m_centerY;
    }
}

bool TProjection::GetIsOK() const
{
    return (m_centerX != 0.0 || m_centerY != 0.0) && m_scale > 0.0 && m_scale < 1e30;
}

void TProjection::Assign(const TElement* source)
{
    if (!source || !source->Is<TProjection>())
        return;
    const auto& projection = static_cast<const TProjection&>(*source);
    // The setters are virtual, so a page projection first derives factors from its own page; the
    // source's factors stored below then replace them and hold until the next setter. If the
    // target's page has resolution 0, this first call throws and nothing further is copied.
    SetCenterPoint({projection.m_centerX, projection.m_centerY});
    SetScale(projection.m_scale);
    m_virtualScale = projection.m_virtualScale == 0.0 ? kDefaultVirtualScale : projection.m_virtualScale;
    m_factorMax = projection.m_factorMax;
    m_factorX = projection.m_factorX;
    m_factorY = projection.m_factorY;
    m_originX = projection.m_originX;
    m_topY = projection.m_topY;
}

void TProjection::Save(kernel::ComponentWriter& writer)
{
    TOwnerElement::Save(writer);
    // The order of these eight values is the record format. Load reads the same list, so both must
    // change together.
    for (double value : {m_centerX, m_centerY, m_scale, m_virtualScale, m_factorX, m_factorY, m_factorMax, m_originX})
        kernel::WriteRawDouble(writer, value);
}

void TProjection::Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements)
{
    TOwnerElement::Load(reader, elements);
    for (double* field :
         {&m_centerX, &m_centerY, &m_scale, &m_virtualScale, &m_factorX, &m_factorY, &m_factorMax, &m_originX})
        *field = kernel::ReadRawDouble(reader);
}

// --- TPageProjection: model to page ---

TPoint TPageProjection::GetPagePoint(double x, double y) const
{
    TPoint point;
    if (m_factorX == 0.0 || m_factorY == 0.0)
        return point;
    // A failed X returns before Y is tried, giving (0, 0); a failed Y keeps the X already found.
    if (!RoundToInt32((x - m_originX) / m_factorX, point.X))
        return point;
    RoundToInt32((m_topY - y) / m_factorY, point.Y);
    return point;
}

TRect TPageProjection::GetPageRect(double minX, double minY, double maxX, double maxY) const
{
    return {GetPageX(minX), GetPageY(maxY), GetPageX(maxX), GetPageY(minY)};
}

std::int32_t TPageProjection::GetPageLength(double length) const
{
    return LengthInPixels(length, m_factorY);
}

std::int32_t TPageProjection::GetPageLengthHoriz1(double length) const
{
    return LengthInPixels(length, m_factorX);
}

std::int32_t TPageProjection::GetPageLengthVert1(double length) const
{
    return LengthInPixels(length, m_factorY);
}

// --- Page to model ---

T2DCoordinate* TPageProjection::GetModelPointElement(double px, double py) const
{
    return kernel::NewElement<T2DCoordinate>(GetModelX(px), GetModelY(py));
}

TDoubleRect TPageProjection::GetModelRect(double left, double top, double right, double bottom) const
{
    return {GetModelX(left), GetModelY(bottom), GetModelX(right), GetModelY(top)};
}

TDoubleRect TPageProjection::GetModelView()
{
    if (!m_page)
        return {};
    const TRect& rect = m_page->GetPageRect();
    return GetModelRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
}

TDoubleRect TPageProjection::GetCLipModelView()
{
    if (!m_page || !m_page->GetClipOn())
        return GetModelView();
    const TRect& clip = m_page->GetClipRegion();
    return GetModelRect(clip.Left, clip.Top, clip.Right, clip.Bottom);
}

// --- The view ---

void TPageProjection::ChangeProjection(const TDoubleCoord& center, double scale, T_Page* page)
{
    m_centerX = center.X;
    m_centerY = center.Y;
    m_scale = scale;
    m_page = page;
    if (!page)
        return;
    const TPoint centerPixel = CenterPixel(*page);
    // Checked after the view is stored but before any factor changes, so on a throw the previous
    // factors stay in force beside the new centre, scale and page. Load depends on this to keep
    // its streamed factors.
    if (page->GetHRes() == 0.0 || page->GetVRes() == 0.0)
        throw EZeroDivide();
    // Resolution is in pixels per metre of paper: scale 1000 at 4000 pixels per metre makes one
    // pixel 0.25 model units.
    m_factorX = scale / page->GetHRes();
    m_factorY = scale / page->GetVRes();
    m_factorMax = m_factorX < m_factorY ? m_factorY : m_factorX;
    // Chosen so that the view centre lands on the centre pixel. With centre (1000, 500), factors
    // of 2 and centre pixel (160, 120), OriginX is 1000 - 320 = 680 and TopY is 500 + 240 = 740;
    // back again, (1000 - 680) / 2 = 160 and (740 - 500) / 2 = 120.
    m_originX = m_centerX - centerPixel.X * m_factorX;
    m_topY = m_centerY + centerPixel.Y * m_factorY;
}

void TPageProjection::SetPage(T_Page* page)
{
    ChangeProjection({m_centerX, m_centerY}, m_scale, page);
}

void TPageProjection::SetCenterPoint(const TDoubleCoord& center)
{
    ChangeProjection(center, m_scale, m_page);
}

void TPageProjection::SetCenterX(double x)
{
    ChangeProjection({x, m_centerY}, m_scale, m_page);
}

void TPageProjection::SetCenterY(double y)
{
    ChangeProjection({m_centerX, y}, m_scale, m_page);
}

void TPageProjection::SetScale(double scale)
{
    ChangeProjection({m_centerX, m_centerY}, scale, m_page);
}

void TPageProjection::ChangeProjectionByRect(const TDoubleRect& rect, T_Page* page)
{
    // The page must be set first, since SetModelView measures the rectangle against the stored
    // page. A page without resolution raises EZeroDivide here, before any fitting.
    SetPage(page);
    SetModelView(rect);
}

void TPageProjection::ChangeProjectionByRectangle(const TRectangle* rectangle, T_Page* page)
{
    SetPage(page);
    if (rectangle)
        SetModelView(rectangle->GetDoubleRect());
}

void TPageProjection::ChangeProjectionSimple(T_Page* page)
{
    m_scale = 1.0;
    m_page = page;
    if (!page)
        return;
    const TPoint centerPixel = CenterPixel(*page);
    if (page->GetHRes() == 0.0 || page->GetVRes() == 0.0)
        throw EZeroDivide();
    m_factorX = 1.0 / page->GetHRes();
    m_factorY = 1.0 / page->GetVRes();
    m_factorMax = m_factorX < m_factorY ? m_factorY : m_factorX;
    // The centre is the centre pixel's own distance in paper metres, which makes OriginX 0 and
    // TopY twice the centre's Y. At 4000 pixels per metre and centre pixel (400, 200), the centre
    // is (0.1, 0.05) and TopY is 0.1, so row 400 lies at model Y 0.
    m_centerX = centerPixel.X * m_factorX;
    m_centerY = centerPixel.Y * m_factorY;
    m_originX = m_centerX - centerPixel.X * m_factorX;
    m_topY = m_centerY + centerPixel.Y * m_factorY;
}

void TPageProjection::SetModelView(const TDoubleRect& rect)
{
    if (!m_page)
        return;
    const TRect& pageRect = m_page->GetPageRect();
    const double width = rect.MaxX - rect.MinX;
    const double height = rect.MaxY - rect.MinY;
    // Each quotient is model size over paper size in metres. A rectangle of 400 by 100 on a page
    // of 800 by 400 pixels at 4000 per metre gives 400 / 0.2 = 2000 and 100 / 0.1 = 1000; the
    // larger is taken, as 1000 would cut off the width. A page size of 0 is not tested beforehand:
    // the division yields infinity or NaN, which the check below refuses.
    const double scaleX = width / (pageRect.Right / m_page->GetHRes());
    const double scaleY = height / (pageRect.Bottom / m_page->GetVRes());
    const double scale = scaleX > scaleY ? scaleX : scaleY;
    const TDoubleCoord center{rect.MinX + width / 2.0, rect.MinY + height / 2.0};
    // A scale of 0 (a rectangle of no size) would collapse every later drawing onto one pixel and every later
    // zoom with it; like a page of no size it is a fit that cannot be made.
    if (!std::isfinite(scaleX) || !std::isfinite(scaleY) || !(scale > 0.0) || !std::isfinite(center.X) ||
        !std::isfinite(center.Y))
        return;
    try
    {
        ChangeProjection(center, scale, m_page);
    }
    catch (const std::exception&)
    {
    }
}

void TPageProjection::SetClipModelView(const TDoubleRect& rect)
{
    // The clip is stored in pixels under the present factors; a later change of centre or scale
    // here does not move it along.
    if (m_page)
        m_page->SetClipRegion(GetPageRect(rect.MinX, rect.MinY, rect.MaxX, rect.MaxY));
}

// --- Stream ---

void TPageProjection::Save(kernel::ComponentWriter& writer)
{
    TProjection::Save(writer);
    SaveElement(m_page, writer);
}

void TPageProjection::Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements)
{
    TProjection::Load(reader, elements);
    T_Page* page = kernel::LoadElementOf<T_Page>(reader, elements);
    if (!page)
        return;
    try
    {
        // This also restores TopY, which the record does not hold.
        SetPage(page);
    }
    catch (const EZeroDivide&)
    {
        // A page saved before its device set it up: the page is kept, the streamed factors stay.
    }
}
