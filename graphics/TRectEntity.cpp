/*
 * Keeps an axis-aligned extent and a reference point stored as fractions of the extent's size, and
 * keeps the two consistent while either is edited. Setters write to the owned rectangle or
 * coordinate, created on first access, and then call ExtentChanged so that descendants can react.
 * Relative reference setters slide the extent under a fixed point, while absolute ones rewrite the
 * fraction under a fixed extent; the size setters build on the latter. Growth runs from the
 * children into the extent, and a caller who wants it to shrink has to reset it first. The stream
 * functions carry the four bounds after the base class's record.
 */
#include "graphics/TRectEntity.h"

#include "graphics/ExtentPrefetch.h"
#include "graphics/GrowingBounds.h"
#include "graphics/TCoordinate.h"
#include "graphics/TRectangle.h"
#include "kernel/ClassMemo.h"
#include "kernel/CzechCollation.h"
#include "kernel/PropInfo.h"
#include "platform/ComponentStream.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

// In this order, and only the stored ones travel in the object-model stream: Index, MinX, MinY, Width, Height,
// AbsRefX, AbsRefY. Read back on a fresh entity they set the minimum corner, then the size (the reference point
// still at the minimum corner), and last the reference point without moving the extent.
constexpr kernel::PropInfo kRectEntityProperties[] = {
    kernel::Property<&TRectEntity::GetIndex, &TRectEntity::SetIndex>("Index"),
    kernel::Property<&TRectEntity::GetMinX, &TRectEntity::SetMinX>("MinX").StoresZero(),
    kernel::Property<&TRectEntity::GetMinY, &TRectEntity::SetMinY>("MinY").StoresZero(),
    kernel::Property<&TRectEntity::GetMaxX, &TRectEntity::SetMaxX>("MaxX").NotStored(),
    kernel::Property<&TRectEntity::GetMaxY, &TRectEntity::SetMaxY>("MaxY").NotStored(),
    kernel::ReadOnly<&TRectEntity::GetIsValid>("IsValid"),
    kernel::Property<&TRectEntity::GetWidth, &TRectEntity::SetWidth>("Width").StoresZero(),
    kernel::Property<&TRectEntity::GetHeight, &TRectEntity::SetHeight>("Height").StoresZero(),
    kernel::ReadOnly<&TRectEntity::GetCenterX>("CenterX"),
    kernel::ReadOnly<&TRectEntity::GetCenterY>("CenterY"),
    kernel::Property<&TRectEntity::GetRefX, &TRectEntity::SetRefX>("X").NotStored(),
    kernel::Property<&TRectEntity::GetRefY, &TRectEntity::SetRefY>("Y").NotStored(),
    kernel::Property<&TRectEntity::GetRelRefX, &TRectEntity::SetRelRefX>("RelRefX").NotStored(),
    kernel::Property<&TRectEntity::GetRelRefY, &TRectEntity::SetRelRefY>("RelRefY").NotStored(),
    kernel::Property<&TRectEntity::GetDeltaRefX, &TRectEntity::SetDeltaRefX>("DeltaRefX").NotStored(),
    kernel::Property<&TRectEntity::GetDeltaRefY, &TRectEntity::SetDeltaRefY>("DeltaRefY").NotStored(),
    kernel::Property<&TRectEntity::GetRefX, &TRectEntity::SetAbsRefX>("AbsRefX").StoresZero(),
    kernel::Property<&TRectEntity::GetRefY, &TRectEntity::SetAbsRefY>("AbsRefY").StoresZero(),
    kernel::Property<&TRectEntity::GetHorizAllign, &TRectEntity::SetHorizAllign>("HorizAllign").NotStored(),
    kernel::Property<&TRectEntity::GetVertAllign, &TRectEntity::SetVertAllign>("VertAllign").NotStored(),
    kernel::Property<&TRectEntity::GetRefPosition, &TRectEntity::SetRefPosition>("RefPosition").NotStored(),
    kernel::WriteOnly<&TRectEntity::DoDeltaX>("DeltaX"),
    kernel::WriteOnly<&TRectEntity::DoDeltaY>("DeltaY"),
    kernel::WriteOnly<&TRectEntity::PUpdateNoReset>("UpdateNoReset"),
    kernel::WriteOnly<&TRectEntity::UpdateRect>("UpdateByElement"),
};

// Far above kTinySize, so an exact zero size, once replaced by this, passes the division guards
// below. What those guards still stop is a positive size under 1e-20 or a negative one.
constexpr double kZeroSize = 0.00001;
constexpr double kTinySize = 1e-20;

struct RefRow
{
    double x;
    double y;
};

// Positions 1..9: left column bottom to top, then the centre column, then the right one.
constexpr std::array<RefRow, 9> kRefPositions{{
    {0, 0},
    {0, 0.5},
    {0, 1},
    {0.5, 0},
    {0.5, 0.5},
    {0.5, 1},
    {1, 0},
    {1, 0.5},
    {1, 1},
}};

double Guarded(double size)
{
    return size == 0 ? kZeroSize : size;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TRectEntity, TOwnerEntity, kRectEntityProperties);

// --- Virtual slots ---

void TRectEntity::SetMinX(double x)
{
    GetRect()->SetMinX(x);
    ExtentChanged();
}

void TRectEntity::SetMinY(double y)
{
    GetRect()->SetMinY(y);
    ExtentChanged();
}

void TRectEntity::SetRefPosition(TRefPosition position)
{
    if (position < 1 || position > 9)
        return;
    // The range test above has to come first: position 0 would turn into a huge unsigned index
    // here. Position 8 takes row 7, the fractions (1, 0.5), which is the middle of the right edge.
    const RefRow& row = kRefPositions[static_cast<std::size_t>(position - 1)];
    SetRelRefCoords(row.x, row.y);
}

// Const, yet it may allocate: the pointer is mutable and the first read on a fresh entity creates
// the extent. Code that must not create one has to read m_rect directly, as GetInstanceSize does.
TRectangle* TRectEntity::GetRect() const
{
    if (!m_rect)
        m_rect = kernel::NewElement<TRectangle>();
    return m_rect;
}

void TRectEntity::SetRect(TRectangle* rect)
{
    // Handing back the rectangle already held must not free it, hence the test. In the other case
    // the new pointer is in place before the old object is freed, so the member never points at
    // freed memory. Callers holding an earlier GetRect result lose it here.
    if (rect != m_rect)
        kernel::Free(std::exchange(m_rect, rect));
    ExtentChanged();
}

T2DCoordinate* TRectEntity::GetRefCoordinate() const
{
    if (!m_refCoordinate)
        m_refCoordinate = kernel::NewElement<T2DCoordinate>();
    return m_refCoordinate;
}

// Ownership works as in SetRect. The change is reported although the extent stays where it is,
// because the absolute reference point is derived from these fractions.
void TRectEntity::SetRefCoordinate(T2DCoordinate* coordinate)
{
    if (coordinate != m_refCoordinate)
        kernel::Free(std::exchange(m_refCoordinate, coordinate));
    ExtentChanged();
}

bool TRectEntity::IsOverRegionEx(double x1, double y1, double x2, double y2)
{
    return IsOverRegion(x1, y1, x2, y2);
}

bool TRectEntity::IsHit(const TCoordinate* coordinate, double)
{
    return coordinate && PointIsInside(coordinate->GetX(), coordinate->GetY());
}

bool TRectEntity::IsHitByXY(double x, double y, double)
{
    return PointIsInside(x, y);
}

void TRectEntity::Update()
{
    // A few children are read as they come; many (a selection, a layer) through staged fetches of their extents.
    constexpr int kFetchedFrom = 64;
    const int n = ElementsCount();
    if (n < kFetchedFrom)
        for (int i = 0; i < n; ++i)
            UpdateRectQuietly(Get(i));
    else
    {
        // The children are gathered first so that the prefetcher can look at elements ahead of the
        // one being processed.
        std::vector<TElement*> children(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            children[static_cast<std::size_t>(i)] = Get(i);
        // Children are mostly of one class: its record is walked once, not once per child. The bounds grow in
        // plain values and are written back once (and before any child that is not a rectangle entity, which
        // grows the extent itself).
        ExtentPrefetcher prefetcher(children);
        kernel::ClassMemo rectEntity(TRectEntity::StaticClass());
        TRectangle* rect = GetRect();
        // Starts from the current extent, so this path adds to the existing bounds just as the
        // child-by-child path does.
        GrowingBounds bounds(*rect);
        for (std::size_t k = 0; k < children.size(); ++k)
        {
            prefetcher.Step(k);
            TElement* child = children[k];
            if (child && rectEntity.Is(*child))
                bounds.GrowBy(*static_cast<const TRectEntity*>(child)->GetRect());
            else
            {
                bounds.StoreInto(*rect);
                UpdateRectQuietly(child);
                bounds = GrowingBounds(*rect);
            }
        }
        // Writes back what was gathered since the last store; without it, growth from the trailing
        // rectangle entities would be lost.
        bounds.StoreInto(*rect);
    }
    // One report for the whole run, made even when there are no children.
    ExtentChanged();
}

// Needed after a child was removed or became smaller, since Update alone keeps the old bounds. The
// reset on the rectangle itself reports nothing; the report comes from Update, which is virtual,
// so a descendant's own way of growing is used here too.
void TRectEntity::ResetAndUpdate()
{
    GetRect()->Reset();
    Update();
}

void TRectEntity::Assign(const TElement* source)
{
    const auto* other = dynamic_cast<const TRectEntity*>(source);
    if (!other)
        return;
    m_index = other->m_index;
    // The duplicate is made before SetRect frees the old extent, so assigning an entity to itself
    // works.
    SetRect(other->GetRect()->CreateDuplicate());
}

void TRectEntity::ExtentChanged()
{
}

// --- Overrides ---

void TRectEntity::Destroy()
{
    // The entity part first: freeing children may pump messages, and handlers may still ask this entity for its
    // extent; freed before, it would be created again and lost.
    TOwnerEntity::Destroy();
    // Each member is cleared before its object is freed, so code reached during the free finds
    // null and not a dangling pointer.
    kernel::Free(std::exchange(m_rect, nullptr));
    kernel::Free(std::exchange(m_refCoordinate, nullptr));
}

// Tests the members directly, because going through the getters would create the very objects
// being measured.
int TRectEntity::GetInstanceSize() const
{
    int size = TOwnerEntity::GetInstanceSize();
    if (m_rect)
        size += m_rect->GetInstanceSize();
    if (m_refCoordinate)
        size += m_refCoordinate->GetInstanceSize();
    return size;
}

// The read order must match Save: the base record, then MinX, MinY, MaxX, MaxY. The values go
// straight into the rectangle, past the virtual setters, so that ExtentChanged runs once, with all
// four bounds in place.
void TRectEntity::Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements)
{
    TOwnerEntity::Load(reader, elements);
    TRectangle* rect = GetRect();
    rect->SetMinX(reader.ReadFloat());
    rect->SetMinY(reader.ReadFloat());
    rect->SetMaxX(reader.ReadFloat());
    rect->SetMaxY(reader.ReadFloat());
    ExtentChanged();
}

void TRectEntity::Save(kernel::ComponentWriter& writer)
{
    TOwnerEntity::Save(writer);
    // GetRect supplies an empty extent when there is none, so the record has four floats in every
    // case and Load needs no presence flag.
    const TRectangle* rect = GetRect();
    writer.WriteFloat(rect->GetMinX());
    writer.WriteFloat(rect->GetMinY());
    writer.WriteFloat(rect->GetMaxX());
    writer.WriteFloat(rect->GetMaxY());
}

TElement* TRectEntity::CreateEnvelope()
{
    // The base class decides which object is made; the bounds are copied only if it turns out to
    // be a rectangle entity, and anything else is returned as it came. The copy goes to the
    // envelope's rectangle directly, so its ExtentChanged is not called.
    TElement* envelope = TOwnerEntity::CreateEnvelope();
    if (auto* entity = dynamic_cast<TRectEntity*>(envelope))
        entity->GetRect()->Assign(GetRect());
    return envelope;
}

// --- Extent ---

double TRectEntity::GetMinX() const
{
    return GetRect()->GetMinX();
}

double TRectEntity::GetMinY() const
{
    return GetRect()->GetMinY();
}

double TRectEntity::GetMaxX() const
{
    return GetRect()->GetMaxX();
}

double TRectEntity::GetMaxY() const
{
    return GetRect()->GetMaxY();
}

void TRectEntity::SetMaxX(double x)
{
    GetRect()->SetMaxX(x);
    ExtentChanged();
}

void TRectEntity::SetMaxY(double y)
{
    GetRect()->SetMaxY(y);
    ExtentChanged();
}

// With the setters defined here, ExtentChanged runs four times, the first three with a mix of old
// and new edges. An override must cope with such intermediate extents.
void TRectEntity::SetByDoubleRect(const TDoubleRect& rect)
{
    SetMinX(rect.MinX);
    SetMinY(rect.MinY);
    SetMaxX(rect.MaxX);
    SetMaxY(rect.MaxY);
}

bool TRectEntity::GetIsValid() const
{
    return GetRect()->IsValid();
}

double TRectEntity::GetWidth() const
{
    return Guarded(GetRect()->GetWidth());
}

double TRectEntity::GetHeight() const
{
    return Guarded(GetRect()->GetHeight());
}

// Bypasses the zero guard, so a single point gives 0 here while GetWidth gives 0.00001.
double TRectEntity::GetMaxLength() const
{
    const TRectangle* rect = GetRect();
    return std::max(rect->GetWidth(), rect->GetHeight());
}

double TRectEntity::GetCenterX() const
{
    return GetRect()->GetCenter().X;
}

double TRectEntity::GetCenterY() const
{
    return GetRect()->GetCenter().Y;
}

void TRectEntity::Move(double dx, double dy)
{
    GetRect()->Move(dx, dy);
    ExtentChanged();
}

// A property write that acts as a command: writing 2 twice moves the extent by 4.
void TRectEntity::DoDeltaX(double d)
{
    Move(d, 0);
}

void TRectEntity::DoDeltaY(double d)
{
    Move(0, d);
}

void TRectEntity::SetWidth(double w)
{
    // Read before the width changes, because the reference point is computed from the width. With
    // the extent 10..30 and fraction 0.5 it is 20; after SetWidth(40) the extent is 10..50 and the
    // fraction becomes (20 - 10) / 40 = 0.25, so the point is still at 20.
    const double refX = GetRefX();
    GetRect()->SetWidth(w);
    SetAbsRefX(refX); // tells of the change
}

void TRectEntity::SetHeight(double h)
{
    const double refY = GetRefY();
    GetRect()->SetHeight(h);
    SetAbsRefY(refY); // tells of the change
}

// --- Reference point ---

double TRectEntity::GetRelRefX() const
{
    return GetRefCoordinate()->GetX();
}

double TRectEntity::GetRelRefY() const
{
    return GetRefCoordinate()->GetY();
}

void TRectEntity::SetRelRefX(double fraction)
{
    if (fraction == GetRelRefX())
        return;
    // The offset has to be taken before the fraction is replaced; the difference is how far the
    // extent must slide. For 10..30 going from fraction 0 to 0.5 the offsets are 0 and 10, so the
    // extent moves by -10 to 0..20 and the reference point stays at 10.
    const double before = GetDeltaRefX();
    GetRefCoordinate()->SetX(fraction);
    Move(before - GetDeltaRefX(), 0);
}

void TRectEntity::SetRelRefY(double fraction)
{
    if (fraction == GetRelRefY())
        return;
    const double before = GetDeltaRefY();
    GetRefCoordinate()->SetY(fraction);
    Move(0, before - GetDeltaRefY());
}

void TRectEntity::SetRelRefCoords(double fx, double fy)
{
    // Returns only if both fractions match; a change in one is enough to go on. Both axes are then
    // moved in a single Move, which gives one change report where two separate setters would give
    // two.
    if (fx == GetRelRefX() && fy == GetRelRefY())
        return;
    const double beforeX = GetDeltaRefX();
    const double beforeY = GetDeltaRefY();
    T2DCoordinate* ref = GetRefCoordinate();
    ref->SetX(fx);
    ref->SetY(fy);
    Move(beforeX - GetDeltaRefX(), beforeY - GetDeltaRefY());
}

double TRectEntity::GetDeltaRefX() const
{
    return GetWidth() * GetRelRefX();
}

double TRectEntity::GetDeltaRefY() const
{
    return GetHeight() * GetRelRefY();
}

// Turns a distance from the left edge into a fraction: 5 on a width of 20 gives 0.25. As it goes
// through SetRelRefX, the extent slides and the absolute point stays. A negative width, as an
// empty extent has, gives fraction 0.
void TRectEntity::SetDeltaRefX(double d)
{
    const double width = GetWidth();
    SetRelRefX(d != 0 && width >= kTinySize ? d / width : 0);
}

void TRectEntity::SetDeltaRefY(double d)
{
    const double height = GetHeight();
    SetRelRefY(d != 0 && height >= kTinySize ? d / height : 0);
}

double TRectEntity::GetRefX() const
{
    // Uses the guarded width, so a point extent at 5 with fraction 1 reads 5.00001, not 5.
    return GetMinX() + GetWidth() * GetRelRefX();
}

double TRectEntity::GetRefY() const
{
    return GetMinY() + GetHeight() * GetRelRefY();
}

void TRectEntity::SetRefX(double x)
{
    // A valid extent keeps its size and is shifted by the distance still missing. An invalid one
    // has no position to shift from, so it is collapsed onto x, with the fraction left unchanged.
    if (GetIsValid())
    {
        Move(x - GetRefX(), 0);
        return;
    }
    SetMinX(x);
    SetMaxX(x);
}

void TRectEntity::SetRefY(double y)
{
    if (GetIsValid())
    {
        Move(0, y - GetRefY());
        return;
    }
    SetMinY(y);
    SetMaxY(y);
}

void TRectEntity::SetAbsRefX(double x)
{
    const double width = GetWidth();
    // Written to the coordinate directly, since SetRelRefX would slide the extent. The fraction is
    // not limited to 0..1: for 10..30 and x = 40 it becomes 1.5. A zero width divides by 0.00001,
    // and GetRefX multiplies by the same value, so the point still reads back as x, up to
    // rounding.
    GetRefCoordinate()->SetX(width >= kTinySize ? (x - GetMinX()) / width : 0);
    ExtentChanged();
}

void TRectEntity::SetAbsRefY(double y)
{
    const double height = GetHeight();
    GetRefCoordinate()->SetY(height >= kTinySize ? (y - GetMinY()) / height : 0);
    ExtentChanged();
}

std::string TRectEntity::GetHorizAllign() const
{
    const double x = GetRelRefX();
    if (x == 0)
        return "LEFT";
    if (x == 0.5)
        return "CENTER";
    if (x == 1)
        return "RIGHT";
    // The setter does not know this text, so writing a read value back leaves an unusual fraction
    // as it was.
    return "OTHER";
}

std::string TRectEntity::GetVertAllign() const
{
    const double y = GetRelRefY();
    if (y == 0)
        return "DOWN";
    if (y == 0.5)
        return "CENTER";
    if (y == 1)
        return "TOP";
    return "OTHER";
}

void TRectEntity::SetHorizAllign(const std::string& allign)
{
    // Aligning moves the extent, not the reference point: with 10..30 and the reference at the
    // left edge, "RIGHT" gives -10..10 and the point stays at 10.
    if (kernel::SameText(allign, "LEFT"))
        SetRelRefX(0);
    else if (kernel::SameText(allign, "CENTER"))
        SetRelRefX(0.5);
    else if (kernel::SameText(allign, "RIGHT"))
        SetRelRefX(1);
}

void TRectEntity::SetVertAllign(const std::string& allign)
{
    // Fraction 0 is "DOWN" and 1 is "TOP", so the names assume that Y grows upwards.
    if (kernel::SameText(allign, "DOWN"))
        SetRelRefY(0);
    else if (kernel::SameText(allign, "CENTER"))
        SetRelRefY(0.5);
    else if (kernel::SameText(allign, "TOP"))
        SetRelRefY(1);
}

TRefPosition TRectEntity::GetRefPosition() const
{
    const double x = GetRelRefX();
    const double y = GetRelRefY();
    // The inverse of SetRefPosition: (0.5, 1) is found at index 5 and gives position 6. The exact
    // comparison means that a fraction off by a rounding error gives 0.
    for (std::size_t i = 0; i < kRefPositions.size(); ++i)
        if (kRefPositions[i].x == x && kRefPositions[i].y == y)
            return static_cast<TRefPosition>(i + 1);
    return 0;
}

// --- Growing from children ---

void TRectEntity::UpdateRect(TElement* element)
{
    if (!element)
        return;
    UpdateRectQuietly(element);
    ExtentChanged();
}

// Takes a child's extent as it stands and does not update the child, so in a nested tree the inner
// entities have to be brought up to date first.
void TRectEntity::UpdateRectQuietly(TElement* element)
{
    // The class record settles the usual children without a failing dynamic_cast, which compares type names
    // along the whole base chain across the shared libraries. A record's parent is always a C++ base of its
    // class, so the record's yes is the cast's yes; an element whose record answers neither is cast as before.
    // The two classes lie on separate branches of the class tree, so the usual child, a rectangle entity, is asked
    // for first: its record reaches TRectEntity in fewer steps than it would take to rule out TCoordinate.
    if (element->Is<TRectEntity>())
        GetRect()->UpdateByRectangle(static_cast<const TRectEntity*>(element)->GetRect());
    else if (element->Is<TCoordinate>())
        GetRect()->UpdateByCoordinate(static_cast<const TCoordinate*>(element));
    else if (const auto* coordinate = dynamic_cast<const TCoordinate*>(element))
        GetRect()->UpdateByCoordinate(coordinate);
    else if (const auto* entity = dynamic_cast<const TRectEntity*>(element))
        GetRect()->UpdateByRectangle(entity->GetRect());
}

void TRectEntity::AddAndUpdateRect(TElement* element)
{
    // Growing by the new element alone avoids a pass over all the children. ExtentChanged runs
    // before the element is added, so an override that walks the children does not see it yet.
    UpdateRect(element);
    AddElement(element);
}

// True only grows the extent and, unlike ResetAndUpdate, keeps the old bounds. The reset branch
// reports the change itself, because Reset on the rectangle does not.
void TRectEntity::PUpdateNoReset(bool update)
{
    if (update)
        Update();
    else
    {
        GetRect()->Reset();
        ExtentChanged();
    }
}

// --- Tests ---

bool TRectEntity::IsInsideRegion(double x1, double y1, double x2, double y2) const
{
    // The corners are not put in order: with x1 greater than x2 no valid extent can pass.
    const TRectangle* rect = GetRect();
    return rect->GetMinX() >= x1 && rect->GetMaxX() <= x2 && rect->GetMinY() >= y1 && rect->GetMaxY() <= y2;
}

bool TRectEntity::RegionIsInside(double x1, double y1, double x2, double y2) const
{
    // The caller must pass ordered corners here as well, since swapped ones can pass wrongly: the
    // extent 0..10 satisfies both X tests for x1 = 20, x2 = 5.
    const TRectangle* rect = GetRect();
    return rect->GetMinX() <= x1 && rect->GetMaxX() >= x2 && rect->GetMinY() <= y1 && rect->GetMaxY() >= y2;
}

bool TRectEntity::PointIsInside(double x, double y) const
{
    const TRectangle* rect = GetRect();
    return rect->GetMinX() <= x && x <= rect->GetMaxX() && rect->GetMinY() <= y && y <= rect->GetMaxY();
}

TDoubleRect TRectEntity::InterSectByRect(const TRectangle* other) const
{
    if (!other)
        return {};
    const TRectangle* rect = GetRect();
    TDoubleRect result;
    result.MinX = std::max(rect->GetMinX(), other->GetMinX());
    result.MaxX = std::min(rect->GetMaxX(), other->GetMaxX());
    // Equal limits count as a miss: 0..10 against 5..20 gives 5..10, but against 10..20 both
    // limits are 10 and the result is all zeros. A real intersection has a positive width and
    // height, so it cannot be mistaken for that.
    if (result.MinX >= result.MaxX)
        return {};
    result.MinY = std::max(rect->GetMinY(), other->GetMinY());
    result.MaxY = std::min(rect->GetMaxY(), other->GetMaxY());
    if (result.MinY >= result.MaxY)
        return {};
    return result;
}
