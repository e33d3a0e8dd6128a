#pragma once

#include "space/TPolyElement.h"

#include <cstddef>
#include <cstdint>

class THolesEntity;

/**
 * An area: the vertex chain is the outer ring, closed implicitly from the last vertex back to the first (a
 * repeated first vertex adds a zero-length edge and changes nothing). The holes are the children of a separate
 * THolesEntity held in a field (not as a child), each a TAreaElement marked IsHole; the area frees that entity
 * when it dies, and a holes entity that dies first is forgotten by its area.
 *
 * WholeArea is the signed area of the outer ring (its last result kept as SavedArea); Area subtracts the absolute
 * area of every hole and keeps the ring's sign, so a counter-clockwise ring with holes grows more negative.
 * FixedArea and FixedAreaIndex are an area value imposed from outside (an official parcel area) and the kind of
 * that value; nothing here computes them.
 *
 * A point is inside when the even-odd test puts it inside the outer ring (a point on an edge is not) and in no
 * hole. A hit needs the whole tolerance square inside the extent as well.
 *
 * ResetIDs marks the holes entity with ID −2, the sign for the object-model writer to write it inline at the Holes
 * property. Component-stream record: the geometry's, then IsHole as a Boolean, FixedArea as a float and
 * FixedAreaIndex as an integer; the holes travel in the record of their THolesEntity, which names its area.
 */
class TAreaElement : public TPolyElement
{
public:
    QUORDA_ELEMENT_CLASS(TAreaElement)

    THolesEntity* GetHoles() const { return m_holes; }
    /// Takes `holes` as the holes entity (the previous one is let go, not freed) and makes this area its
    /// OwnerArea; an area that held it before lets it go. Ignored when this area is itself one of the holes (at
    /// any depth), which would make the area free itself.
    void SetHoles(THolesEntity* holes);
    bool GetIsHole() const { return m_isHole; }
    void SetIsHole(bool isHole) { m_isHole = isHole; }
    /// For a hole, the OwnerArea of the first holes entity among its owners; null otherwise.
    TAreaElement* GetHoleOwnerArea() const;
    /// The signed area of the outer ring, also kept as SavedArea; 0 without a first vertex (SavedArea unchanged).
    double GetWholeArea();
    double GetSavedArea() const { return m_savedArea; }
    void SetFixedArea(double area) { m_fixedArea = area; }
    /// Keeps the low byte, as the byte property it is.
    void SetFixedAreaIndex(std::int32_t index) { m_fixedAreaIndex = static_cast<std::uint8_t>(index); }

    // --- Virtual slots added by the area, in slot order ---
    virtual double GetFixedArea() const;
    virtual std::int32_t GetFixedAreaIndex() const;
    /// Whether all parts share one FixedAreaIndex; true for a single area.
    virtual bool GetSameFAI() const;
    /// The even-odd test of the point against the outer ring; a point on an edge is not inside.
    virtual bool XYIsInsideNoHoles(double x, double y) const;

    // --- Holes ---
    /// Adds a hole (creating the holes entity with the first one), growing the holes entity's extent, and marks it
    /// IsHole. Null, this area and an area that holds this one among its holes are ignored.
    void AddHole(TAreaElement* hole);
    /// The first hole whose extent contains the point (bounds included) and whose ring contains it; null when
    /// none.
    TAreaElement* GetHoleByXY(double x, double y) const;
    /// Inside the outer ring and in no hole.
    bool XYIsInside(double x, double y) const;

    // --- Overrides ---
    void Destroy() override;
    /// The entity's reset, then the holes entity's, which then gets ID −2.
    void ResetIDs() override;
    /// The extent contains the tolerance square around the point and the point is inside.
    bool IsHitByXY(double x, double y, double tolerance) override;
    /// The latest stamp of the area and its holes; a hole added to or taken from the holes entity moves the
    /// area's own stamp.
    std::uint64_t GetEditStamp() const override;
    /// WholeArea minus the absolute WholeArea of every hole.
    double GetArea() override;
    void Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements) override;
    void Save(kernel::ComponentWriter& writer) override;

    /// Areas are made and freed by the hundred thousand (every import, every reconstruction): they come from a
    /// pool of their own.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;

private:
    friend class THolesEntity;

    /// True when `area` is this area or lies among its holes at any depth.
    bool HoldsArea(const TAreaElement* area) const;

    THolesEntity* m_holes = nullptr;
    /// The holes entity's child-list version when the stamp last looked: holes come and go through that entity's
    /// own list, which tells the area nothing, so the stamp catches up when it is read.
    mutable std::uint64_t m_holesVersionSeen = 0;
    double m_savedArea = 0.0;
    double m_fixedArea = 0.0;
    std::uint8_t m_fixedAreaIndex = 0;
    bool m_isHole = false;
};

/**
 * An area of several parts, its children (areas). Area and FixedArea are the sums over the parts; a point hits
 * it when the extent contains the tolerance square and some part is hit.
 */
class TMultiAreaElement : public TAreaElement
{
public:
    QUORDA_ELEMENT_CLASS(TMultiAreaElement)

    /// Part `index`; null out of range or for a child that is not an area.
    TAreaElement* GetAreaElement(int index) const;

    double GetArea() override;
    double GetFixedArea() const override;
    /// 0 without parts, else the first part's.
    std::int32_t GetFixedAreaIndex() const override;
    /// True when every part that is an area has the first part's FixedAreaIndex (true without parts).
    bool GetSameFAI() const override;
    /// The first part's simple geometry hit at the point, in child order.
    TGeometry* GetSimpleGeometryByXY(double x, double y, double tolerance) override;
    bool IsHitByXY(double x, double y, double tolerance) override;
    /// The latest stamp of the area, its holes and its parts.
    std::uint64_t GetEditStamp() const override;
};

/**
 * The holes of an area: its children are the hole areas; OwnerArea points back at the area whose Holes field
 * holds this entity (the area owns the entity, so the pointer never dangles: an area that dies frees its holes
 * entity, and one that lets it go clears the pointer).
 *
 * Component-stream record: the rectangle entity's, then a reference to OwnerArea. It follows the area in the
 * stream: loading it hands it to the area (SetHoles), and an abandoned load that frees it first leaves the area
 * without holes rather than with a dangling field.
 */
class THolesEntity : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(THolesEntity)

    TAreaElement* GetOwnerArea() const { return m_ownerArea; }
    /// Makes `area` the area whose holes this entity holds (through its SetHoles, so both sides agree); null makes
    /// the current area let it go.
    void SetOwnerArea(TAreaElement* area);

    void Destroy() override;
    void Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements) override;
    void Save(kernel::ComponentWriter& writer) override;

private:
    friend class TAreaElement;

    TAreaElement* m_ownerArea = nullptr;
};
