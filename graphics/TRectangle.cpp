/*
 * Keeps a bounding rectangle in two corner objects and derives sizes, centre and overlap from
 * them. Every bound is written through GetMin or GetMax, which make a missing corner first, while
 * the const readers take a missing corner as 0. The growing calls compare each point with the
 * stored bounds, so Create or Reset has to run first; otherwise the origin counts as part of the
 * extent. Width and height are not stored: setting one moves the maximum corner.
 */
#include "graphics/TRectangle.h"

#include "graphics/ElementPool.h"
#include "graphics/TCoordinate.h"
#include "kernel/PropInfo.h"
#include "platform/ComponentStream.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Stored inverted, so the first point wins both comparisons in UpdateByXY: x = 5 lowers the
// minimum from 1e30 and raises the maximum from −1e30. kEmptyMin is also the magnitude limit in
// IsValid.
constexpr double kEmptyMin = 1e30;
constexpr double kEmptyMax = -1e30;

// Height before width: read back in this order, both place the maximum corner where the bounds already put it.
constexpr kernel::PropInfo kRectangleProperties[] = {
    kernel::Property<&TRectangle::GetMinX, &TRectangle::SetMinX>("MinX"),
    kernel::Property<&TRectangle::GetMinY, &TRectangle::SetMinY>("MinY"),
    kernel::Property<&TRectangle::GetMaxX, &TRectangle::SetMaxX>("MaxX"),
    kernel::Property<&TRectangle::GetMaxY, &TRectangle::SetMaxY>("MaxY"),
    kernel::Property<&TRectangle::GetHeight, &TRectangle::SetHeight>("Height"),
    kernel::Property<&TRectangle::GetWidth, &TRectangle::SetWidth>("Width"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TRectangle, TElement, kRectangleProperties);

QUORDA_DEFINE_POOLED_ALLOCATION(TRectangle)

void TRectangle::Create()
{
    TElement::Create();
    Reset();
}

void TRectangle::Create(const TDoubleRect& rect)
{
    TElement::Create();
    SetMinX(rect.MinX);
    SetMinY(rect.MinY);
    SetMaxX(rect.MaxX);
    SetMaxY(rect.MaxY);
}

void TRectangle::Destroy()
{
    // Each field is cleared before its corner is freed, so it never points at freed memory.
    kernel::Free(std::exchange(m_min, nullptr));
    kernel::Free(std::exchange(m_max, nullptr));
    TElement::Destroy();
}

TRectangle* TRectangle::CreateDuplicate() const
{
    // Assign is virtual, so a derived class with more state than the bounds has to override it to
    // have that state duplicated.
    auto* duplicate = static_cast<TRectangle*>(ClassType().CreateInstance());
    if (duplicate)
        duplicate->Assign(this);
    return duplicate;
}

void TRectangle::Assign(const TElement* source)
{
    const auto* other = dynamic_cast<const TRectangle*>(source);
    if (!other || other == this)
        return;
    // Values are copied, not pointers: each rectangle frees its own corners, and a shared one
    // would be freed twice.
    SetMinX(other->GetMinX());
    SetMinY(other->GetMinY());
    SetMaxX(other->GetMaxX());
    SetMaxY(other->GetMaxY());
}

int TRectangle::GetInstanceSize() const
{
    int size = TElement::GetInstanceSize();
    if (m_min)
        size += m_min->GetInstanceSize();
    if (m_max)
        size += m_max->GetInstanceSize();
    return size;
}

void TRectangle::Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements)
{
    TElement::Load(reader, elements);
    // Separate statements fix the read order, which has to match the write order in Save.
    SetMinX(reader.ReadFloat());
    SetMinY(reader.ReadFloat());
    SetMaxX(reader.ReadFloat());
    SetMaxY(reader.ReadFloat());
}

void TRectangle::Save(kernel::ComponentWriter& writer)
{
    TElement::Save(writer);
    writer.WriteFloat(GetMinX());
    writer.WriteFloat(GetMinY());
    writer.WriteFloat(GetMaxX());
    writer.WriteFloat(GetMaxY());
}

TElement* TRectangle::CreateEnvelope()
{
    return CreateDuplicate();
}

// --- Corners ---

T2DCoordinate* TRectangle::GetMin()
{
    // The caller gets the live corner, still owned here; writing through it changes the bounds
    // without a Sort.
    if (!m_min)
        m_min = kernel::NewElement<T2DCoordinate>();
    return m_min;
}

T2DCoordinate* TRectangle::GetMax()
{
    if (!m_max)
        m_max = kernel::NewElement<T2DCoordinate>();
    return m_max;
}

void TRectangle::SetMin(T2DCoordinate* corner)
{
    // Passing the corner already held frees nothing but still sorts. With a maximum of (5, 4), a
    // new minimum of (8, 1) ends as minimum (5, 1) and maximum (8, 4), so the given object may be
    // changed.
    if (corner != m_min)
        kernel::Free(std::exchange(m_min, corner));
    Sort();
}

void TRectangle::SetMax(T2DCoordinate* corner)
{
    if (corner != m_max)
        kernel::Free(std::exchange(m_max, corner));
    Sort();
}

void TRectangle::Sort()
{
    if (!m_min || !m_max)
        return;
    // The axes are ordered separately, and only values are swapped, so each corner object keeps
    // its role. A NaN compares false and leaves its axis alone.
    if (m_max->GetX() < m_min->GetX())
    {
        const double x = m_min->GetX();
        m_min->SetX(m_max->GetX());
        m_max->SetX(x);
    }
    if (m_max->GetY() < m_min->GetY())
    {
        const double y = m_min->GetY();
        m_min->SetY(m_max->GetY());
        m_max->SetY(y);
    }
}

void TRectangle::Reset()
{
    // Existing corners are overwritten, not replaced, so pointers from GetMin and GetMax stay
    // good.
    SetMinX(kEmptyMin);
    SetMinY(kEmptyMin);
    SetMaxX(kEmptyMax);
    SetMaxY(kEmptyMax);
}

bool TRectangle::IsValid() const
{
    // A rectangle with both corners missing reads as the point (0, 0) and so counts as valid.
    const double minX = GetMinX();
    const double minY = GetMinY();
    const double maxX = GetMaxX();
    const double maxY = GetMaxY();
    // Written so that a NaN bound makes the rectangle invalid.
    return minX <= maxX && minY <= maxY && std::abs(minX) < kEmptyMin && std::abs(minY) < kEmptyMin &&
           std::abs(maxX) < kEmptyMin && std::abs(maxY) < kEmptyMin;
}

// --- Bounds ---

void TRectangle::SetMinX(double x)
{
    GetMin()->SetX(x);
}

void TRectangle::SetMinY(double y)
{
    GetMin()->SetY(y);
}

void TRectangle::SetMaxX(double x)
{
    GetMax()->SetX(x);
}

void TRectangle::SetMaxY(double y)
{
    GetMax()->SetY(y);
}

double TRectangle::GetWidth() const
{
    return GetMaxX() - GetMinX();
}

double TRectangle::GetHeight() const
{
    return GetMaxY() - GetMinY();
}

void TRectangle::SetWidth(double w)
{
    // The minimum stays fixed: MinX 10 and w 5 give MaxX 15. A negative w leaves the bounds
    // inverted.
    SetMaxX(GetMinX() + w);
}

void TRectangle::SetHeight(double h)
{
    SetMaxY(GetMinY() + h);
}

double TRectangle::Dimension() const
{
    return std::max(GetWidth(), GetHeight());
}

TDoubleCoord TRectangle::GetCenter() const
{
    // Adding half the extent to the minimum avoids summing two large bounds of the same sign,
    // which could overflow. An empty rectangle gives (0, 0).
    return {GetMinX() + (GetMaxX() - GetMinX()) / 2, GetMinY() + (GetMaxY() - GetMinY()) / 2};
}

TDoubleRect TRectangle::GetDoubleRect() const
{
    return {GetMinX(), GetMinY(), GetMaxX(), GetMaxY()};
}

TDoubleRect TRectangle::AsDoubleRect() const
{
    return {GetMinX() - 10, GetMinY() - 10, GetMaxX() + 10, GetMaxY() + 10};
}

// --- Growing and moving ---

void TRectangle::UpdateByXY(double x, double y)
{
    T2DCoordinate* min = GetMin();
    T2DCoordinate* max = GetMax();
    // Minimum and maximum are tested independently, not with else, because the first point after
    // Reset must set both.
    if (min->GetX() > x)
        min->SetX(x);
    if (x > max->GetX())
        max->SetX(x);
    if (min->GetY() > y)
        min->SetY(y);
    if (y > max->GetY())
        max->SetY(y);
}

void TRectangle::UpdateByCoordinate(const TCoordinate* coordinate)
{
    if (coordinate)
        UpdateByXY(coordinate->GetX(), coordinate->GetY());
}

void TRectangle::UpdateByDoubleRect(const TDoubleRect& rect)
{
    UpdateByXY(rect.MinX, rect.MinY);
    UpdateByXY(rect.MaxX, rect.MaxY);
}

void TRectangle::UpdateByRectangle(const TRectangle* other)
{
    // The ±1e30 bounds of an empty rectangle would otherwise stretch this one to the limits.
    if (!other || !other->IsValid())
        return;
    UpdateByXY(other->GetMinX(), other->GetMinY());
    UpdateByXY(other->GetMaxX(), other->GetMaxY());
}

void TRectangle::Move(double dx, double dy)
{
    SetMinX(GetMinX() + dx);
    SetMaxX(GetMaxX() + dx);
    SetMinY(GetMinY() + dy);
    SetMaxY(GetMaxY() + dy);
}

void TRectangle::Grow(double dx, double dy)
{
    double w = GetWidth() + dx;
    double h = GetHeight() + dy;
    if (w < 0)
        w = 0;
    if (h < 0)
        h = 0;
    // The sizes grow from the fixed minimum, then the move shares the growth out: 0..10 with dx 4
    // becomes 0..14, then −2..12.
    SetWidth(w);
    SetHeight(h);
    Move(dx / -2, dy / -2);
}

void TRectangle::GrowbyKoef(double k)
{
    // Nothing here raises: IEEE arithmetic gives infinities where the platform's floating-point unit would have
    // raised an overflow, and the rectangle takes them as it takes any value.
    const double w = GetWidth();
    const double h = GetHeight();
    // With k = 2 a width of 10 grows by (20 − 10) / 2 = 5, so 0..10 becomes −2.5..12.5; k = 1
    // changes nothing.
    Grow((k * w - w) / 2, (k * h - h) / 2);
}

bool TRectangle::IsOverlap(const TRectangle* other) const
{
    // 0..5 and 5..9 overlap at 5. An empty rectangle overlaps no valid one, since its minimum of
    // 1e30 exceeds every valid maximum.
    return other && GetMinX() <= other->GetMaxX() && GetMaxX() >= other->GetMinX() && GetMinY() <= other->GetMaxY() &&
           GetMaxY() >= other->GetMinY();
}
