/*
 * Implements areas with holes, areas made of several parts, and the entity that holds the holes.
 * An area and its holes entity point at each other, so linking, unlinking, loading and destroying
 * have to keep both pointers in step. Point tests narrow from the extent to the outer ring and
 * then to the holes, while area sums start from the ring and subtract the hole rings. Edit stamps
 * are gathered on demand from the area, its holes and its parts.
 */
#include "space/TAreaElement.h"

#include "graphics/AnalyticGeometry.h"
#include "graphics/ElementPool.h"
#include "kernel/ComponentRecords.h"
#include "kernel/PropInfo.h"
#include "kernel/StreamErrors.h"
#include "platform/ErrorKind.h"

#include <cmath>
#include <string>
#include <utility>

namespace {

// GetFixedArea, GetFixedAreaIndex and GetSameFAI are virtual, so a call through these member
// pointers reaches the overrides of TMultiAreaElement, which registers no table of its own.
constexpr kernel::PropInfo kAreaElementProperties[] = {
    kernel::Property<&TAreaElement::GetHoles, &TAreaElement::SetHoles>("Holes"),
    kernel::Property<&TAreaElement::GetIsHole, &TAreaElement::SetIsHole>("IsHole"),
    kernel::ReadOnly<&TAreaElement::GetHoleOwnerArea>("HoleOwnerArea"),
    kernel::ReadOnly<&TAreaElement::GetWholeArea>("WholeArea"),
    kernel::ReadOnly<&TAreaElement::GetSavedArea>("SavedArea"),
    kernel::ReadOnly<&TAreaElement::GetSameFAI>("SameFAI"),
    kernel::Property<&TAreaElement::GetFixedArea, &TAreaElement::SetFixedArea>("FixedArea"),
    kernel::Property<&TAreaElement::GetFixedAreaIndex, &TAreaElement::SetFixedAreaIndex>("FixedAreaIndex"),
};

constexpr kernel::PropInfo kHolesEntityProperties[] = {
    kernel::ReadOnly<&THolesEntity::GetOwnerArea>("OwnerArea"),
};

// Holes nested deeper than this are taken for a cycle.
constexpr int kHoleDepthLimit = 256;

// Declared ahead because the two searches call each other: an area asks its holes entity, which
// asks its child areas.
bool HolesHold(const THolesEntity* holes, const TAreaElement* area, int depth);

bool AreaHolds(const TAreaElement* holder, const TAreaElement* area, int depth)
{
    // The depth starts at 0 and grows by one per area level, so the search gives up with true at
    // depth 257. SetHoles and AddHole refuse the link on true, so existing cycles end in a refusal
    // instead of endless recursion.
    if (holder == area || depth > kHoleDepthLimit)
        return true;
    return HolesHold(holder->GetHoles(), area, depth + 1);
}

bool HolesHold(const THolesEntity* holes, const TAreaElement* area, int depth)
{
    if (!holes)
        return false;
    for (int i = 0; i < holes->ElementsCount(); ++i)
    {
        const TElement* child = holes->Get(i);
        if (child && child->Is<TAreaElement>() && AreaHolds(static_cast<const TAreaElement*>(child), area, depth))
            return true;
    }
    return false;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TAreaElement, TPolyElement, kAreaElementProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TMultiAreaElement, TAreaElement);
QUORDA_DEFINE_ELEMENT_CLASS(THolesEntity, TRectEntity, kHolesEntityProperties);

QUORDA_DEFINE_POOLED_ALLOCATION(TAreaElement)

// --- TAreaElement ---

bool TAreaElement::HoldsArea(const TAreaElement* area) const
{
    return AreaHolds(this, area, 0);
}

void TAreaElement::SetHoles(THolesEntity* holes)
{
    // Tested before either side is touched, so a refused call leaves the links as they were.
    // Passing the entity already held skips the search and just renews the back pointer and the
    // stamp.
    if (holes != m_holes && HolesHold(holes, this, 0))
        return;
    // The back pointer is cleared only while it still names this area; an entity that already
    // points elsewhere keeps its owner.
    if (m_holes && m_holes != holes && m_holes->m_ownerArea == this)
        m_holes->m_ownerArea = nullptr;
    if (holes)
    {
        // One area owns a holes entity: the one that held it before lets it go.
        TAreaElement* previous = holes->m_ownerArea;
        if (previous && previous != this && previous->m_holes == holes)
            previous->m_holes = nullptr;
        holes->m_ownerArea = this;
    }
    m_holes = holes;
    // Exchanging the whole entity must move the stamp here, because GetEditStamp compares
    // child-list versions, which need not tell one entity from another.
    MarkEdited();
}

TAreaElement* TAreaElement::GetHoleOwnerArea() const
{
    // An area not marked as a hole answers null even when a holes entity is among its owners.
    if (!m_isHole)
        return nullptr;
    const auto* holes = dynamic_cast<const THolesEntity*>(FindOwnerClass(THolesEntity::StaticClass()));
    return holes ? holes->GetOwnerArea() : nullptr;
}

double TAreaElement::GetWholeArea()
{
    bool hasFirst = false;
    const double area = SignedRingSum(true, hasFirst);
    // A ring without a first vertex returns its sum but leaves the last saved area in place.
    if (hasFirst)
        m_savedArea = area;
    return area;
}

double TAreaElement::GetFixedArea() const
{
    return m_fixedArea;
}

std::int32_t TAreaElement::GetFixedAreaIndex() const
{
    return m_fixedAreaIndex;
}

bool TAreaElement::GetSameFAI() const
{
    return true;
}

bool TAreaElement::XYIsInsideNoHoles(double x, double y) const
{
    return InsideTest(space::ChainRing(*this), TDoubleCoord{x, y});
}

void TAreaElement::AddHole(TAreaElement* hole)
{
    // This area is sought inside the hole, not the reverse: the new link runs from this area down
    // to the hole, so a hole that already contains this area would close a cycle.
    if (!hole || AreaHolds(hole, this, 0))
        return;
    if (!m_holes)
    {
        m_holes = kernel::NewElement<THolesEntity>();
        // Linked directly rather than through SetHoles: the new entity is empty and has no earlier
        // owner, so there is nothing to search or release.
        m_holes->m_ownerArea = this;
    }
    m_holes->AddAndUpdateRect(hole);
    hole->SetIsHole(true);
    MarkEdited();
}

TAreaElement* TAreaElement::GetHoleByXY(double x, double y) const
{
    if (!m_holes)
        return nullptr;
    for (int i = 0; i < m_holes->ElementsCount(); ++i)
    {
        TElement* child = m_holes->Get(i);
        if (!child || !child->Is<TAreaElement>())
            continue;
        auto* hole = static_cast<TAreaElement*>(child);
        // The extent test comes first and spares the ring test for distant holes. The hole's own
        // holes are not consulted, so a point on an island within a hole still counts as lying in
        // the hole.
        if (hole->PointIsInside(x, y) && hole->XYIsInsideNoHoles(x, y))
            return hole;
    }
    return nullptr;
}

bool TAreaElement::XYIsInside(double x, double y) const
{
    return XYIsInsideNoHoles(x, y) && !GetHoleByXY(x, y);
}

void TAreaElement::Destroy()
{
    // The field is emptied and the back pointer cleared before the entity is freed, so its Destroy
    // has no area to reach back into.
    if (THolesEntity* holes = std::exchange(m_holes, nullptr))
    {
        holes->m_ownerArea = nullptr;
        kernel::Free(holes);
    }
    TPolyElement::Destroy();
}

void TAreaElement::ResetIDs()
{
    TPolyElement::ResetIDs();
    if (m_holes)
    {
        m_holes->ResetIDs();
        // Set after the reset, so that the reset cannot overwrite it.
        m_holes->SetID(-2);
    }
}

std::uint64_t TAreaElement::GetEditStamp() const
{
    // The version is remembered before marking, so further reads of an unchanged list leave the
    // stamp alone. This const method can write to the area, so concurrent readers need outside
    // locking.
    if (m_holes && m_holes->ChildListVersion() != m_holesVersionSeen)
    {
        m_holesVersionSeen = m_holes->ChildListVersion();
        const_cast<TAreaElement*>(this)->MarkEdited();
    }
    std::uint64_t stamp = TPolyElement::GetEditStamp();
    return m_holes ? space::LatestEditStamp(*m_holes, stamp) : stamp;
}

bool TAreaElement::IsHitByXY(double x, double y, double tolerance)
{
    // The tolerance narrows the target instead of widening it: with an extent of 0 to 10 and a
    // tolerance of 2, a point at x = 9 misses because 11 lies outside.
    return RegionIsInside(x - tolerance, y - tolerance, x + tolerance, y + tolerance) && XYIsInside(x, y);
}

double TAreaElement::GetArea()
{
    double area = GetWholeArea();
    if (!m_holes)
        return area;
    for (int i = 0; i < m_holes->ElementsCount(); ++i)
    {
        TElement* child = m_holes->Get(i);
        // A ring of 100 with holes of 20 and -10 gives 70; a ring of -100 with the same holes
        // gives -130. The holes of a hole are not added back.
        if (child && child->Is<TAreaElement>())
            area -= std::fabs(static_cast<TAreaElement*>(child)->GetWholeArea());
    }
    return area;
}

void TAreaElement::Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements)
{
    TPolyElement::Load(reader, elements);
    m_isHole = reader.ReadBoolean();
    m_fixedArea = reader.ReadFloat();
    // Taken before the read, so the error names the byte where the index starts.
    const std::uint64_t at = reader.Position();
    const std::int32_t index = reader.ReadInteger();
    // Checked before narrowing to a byte, which would turn 256 into 0.
    if (index < 0 || index > 255)
        throw platform::Named<EBadStream>(platform::ErrorKind::Damaged, {},
                                          "Range check error: the fixed area index " + std::to_string(index) +
                                              " is outside 0..255 (at byte " + std::to_string(at) + ")");
    m_fixedAreaIndex = static_cast<std::uint8_t>(index);
}

void TAreaElement::Save(kernel::ComponentWriter& writer)
{
    TPolyElement::Save(writer);
    // The order and types must match Load, which reads these three values in the same sequence.
    writer.WriteBoolean(m_isHole);
    writer.WriteFloat(m_fixedArea);
    writer.WriteInteger(m_fixedAreaIndex);
}

// --- TMultiAreaElement ---

TAreaElement* TMultiAreaElement::GetAreaElement(int index) const
{
    if (index < 0 || index >= ElementsCount())
        return nullptr;
    TElement* child = Get(index);
    return child && child->Is<TAreaElement>() ? static_cast<TAreaElement*>(child) : nullptr;
}

double TMultiAreaElement::GetArea()
{
    double area = 0.0;
    // The own ring and holes of this element do not enter the sum. Parts answer through their
    // virtual GetArea, so an area part counts net of its holes.
    for (int i = 0; i < ElementsCount(); ++i)
        if (TElement* child = Get(i); child && child->Is<TPolyElement>())
            area += static_cast<TPolyElement*>(child)->GetArea();
    return area;
}

double TMultiAreaElement::GetFixedArea() const
{
    double area = 0.0;
    for (int i = 0; i < ElementsCount(); ++i)
        if (const TAreaElement* part = GetAreaElement(i))
            area += part->GetFixedArea();
    return area;
}

std::int32_t TMultiAreaElement::GetFixedAreaIndex() const
{
    if (ElementsCount() == 0)
        return 0;
    const TAreaElement* first = GetAreaElement(0);
    return first ? first->GetFixedAreaIndex() : 0;
}

bool TMultiAreaElement::GetSameFAI() const
{
    if (ElementsCount() == 0)
        return true;
    const std::int32_t first = GetFixedAreaIndex();
    for (int i = 0; i < ElementsCount(); ++i)
        if (const TAreaElement* part = GetAreaElement(i); part && part->GetFixedAreaIndex() != first)
            return false;
    return true;
}

std::uint64_t TMultiAreaElement::GetEditStamp() const
{
    return space::LatestEditStamp(*this, TAreaElement::GetEditStamp());
}

TGeometry* TMultiAreaElement::GetSimpleGeometryByXY(double x, double y, double tolerance)
{
    for (int i = 0; i < ElementsCount(); ++i)
    {
        TElement* child = Get(i);
        if (!child || !child->Is<TGeometry>())
            continue;
        // The child answers through its own override, so a nested multi-part area yields one of
        // its parts rather than itself.
        if (TGeometry* hit = static_cast<TGeometry*>(child)->GetSimpleGeometryByXY(x, y, tolerance))
            return hit;
    }
    return nullptr;
}

bool TMultiAreaElement::IsHitByXY(double x, double y, double tolerance)
{
    // Rejects distant points before the parts are asked. Area parts then apply their own extent
    // and ring tests, so passing here is not yet a hit.
    if (!RegionIsInside(x - tolerance, y - tolerance, x + tolerance, y + tolerance))
        return false;
    for (int i = 0; i < ElementsCount(); ++i)
    {
        TElement* child = Get(i);
        if (child && child->Is<TRectEntity>() && static_cast<TRectEntity*>(child)->IsHitByXY(x, y, tolerance))
            return true;
    }
    return false;
}

// --- THolesEntity ---

void THolesEntity::SetOwnerArea(TAreaElement* area)
{
    // SetHoles may refuse the area, in which case the present owner stays. The last branch covers
    // an owner whose field no longer names this entity: just the back pointer is dropped.
    if (area)
        area->SetHoles(this);
    else if (m_ownerArea && m_ownerArea->m_holes == this)
        m_ownerArea->SetHoles(nullptr);
    else
        m_ownerArea = nullptr;
}

void THolesEntity::Destroy()
{
    // Dying before its area (an abandoned load frees the later record first): the area must not keep the field.
    if (m_ownerArea && m_ownerArea->m_holes == this)
        m_ownerArea->m_holes = nullptr;
    m_ownerArea = nullptr;
    TRectEntity::Destroy();
}

void THolesEntity::Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements)
{
    TRectEntity::Load(reader, elements);
    TAreaElement* area = kernel::LoadElementOf<TAreaElement>(reader, elements);
    if (!area)
        return;
    // SetHoles refuses silently, so comparing the field afterwards is how the load notices a cycle
    // and fails.
    area->SetHoles(this);
    if (area->GetHoles() != this)
        throw platform::Named<EBadStream>(platform::ErrorKind::Damaged, {},
                                          "The holes of a " + area->ClassName() + " hold the area itself (at byte " +
                                              std::to_string(reader.Position()) + ")");
}

void THolesEntity::Save(kernel::ComponentWriter& writer)
{
    TRectEntity::Save(writer);
    SaveElement(m_ownerArea, writer);
}
