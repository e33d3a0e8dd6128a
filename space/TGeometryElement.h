#pragma once

#include "graphics/TRectEntity.h"

#include <cstdint>
#include <string>

class TDynamicProperties;
class TGeometry;
class TMevraMessage;

/**
 * A map object: a rectangle entity that holds one geometry as a child and borrows its extent, reference point,
 * angle, index and hit tests from it. Map objects of the models, layer records, error elements and overlay results
 * all descend from it.
 *
 * The geometry is the first child of class TGeometry; a field caches it with the child list's version, and a
 * look-up after any change of the list checks it again, so a geometry that left the object by any path (freed by
 * another owner, removed, replaced, the list emptied) is never answered. The geometry may be shared: the map object is
 * one of its owners, and replacing it frees it only when no other owner keeps it. Without a geometry the object answers
 * its own extent and reference point (the inherited extent properties MinX, MinY, Width, Height, AbsRefX, AbsRefY then
 * work on them), its hit tests fail, and Angle and GIndex read 0 and ignore writes.
 *
 * Division: when the geometry is cut (message 64 from the geometry, Data = the new piece), the object copies
 * itself (same class, stored properties) around the new piece and posts 64 with the copy to its own owners, then
 * pumps the queue so they adopt it before the cutting tool goes on. An object without owners makes no copy
 * (nobody would adopt it); a copy that no owner adopted is dropped again, leaving the piece to its other holders.
 *
 * `NextGeometry` adds a geometry: a descendant that holds several parts (`MultiElement`) gathers them in a geometry
 * of its `MultiElementClass`; any other object takes the added geometry as its only one.
 *
 * Its component-stream record is the rectangle entity's (the extent written is the geometry's).
 */
class TGeometryElement : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TGeometryElement)

    /// The geometry child; null without one.
    TGeometry* GetGeometry() const;
    /**
     * Releases the current geometry (freed when no other owner keeps it, else only detached) and, for a non-null
     * geometry, drops the object's own extent and reference point and takes the geometry as child. Setting the
     * current geometry again changes nothing.
     */
    void SetGeometry(TGeometry* geometry);
    bool GetNoGeometry() const { return GetGeometry() == nullptr; }

    double GetAngle() const;
    void SetAngle(double angle);
    std::int32_t GetGIndex() const;
    void SetGIndex(std::int32_t index);

    // --- Virtual slots added by the map object, in slot order ---
    /// The object number in its block's attribute register; −1 here.
    virtual std::int32_t GetSpaceID() const;
    /// −1 here.
    virtual std::int32_t GetGroup() const;
    /// Ignored here.
    virtual void SetGroup(std::int32_t group);
    /// Whether the object gathers added geometries as parts of one; false here.
    virtual bool GetMultiElement() const;
    /// The geometry class that gathers the parts; null here.
    virtual const kernel::ElementClass* GetMultiElementClass() const;
    /// Splits the object around the new piece of its divided geometry (see the class comment).
    virtual void on_tm_DivideGeometry(TMevraMessage*& msg, bool& handled);
    /// Gives a fresh copy of this object what the copy of stored properties does not; nothing here.
    virtual void AfterCopy(TGeometryElement* copy);
    /// The write of `NextGeometry`: takes the geometry as the only one, or as a further part of a multi-part
    /// object. Null, and the current geometry itself, are ignored.
    virtual void AddGeometry(TGeometry* geometry);
    /// The geometry's simple geometry hit at the point; null without geometry.
    virtual TGeometry* GetSimpleGeometryByXY(double x, double y, double tolerance);

    // --- Overrides ---
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;
    /// The geometry for "GEOMETRY" in any case, else the child of that name.
    TElement* FindElementName(const std::string& name) const override;
    TRectangle* GetRect() const override;
    void SetRect(TRectangle* rect) override;
    T2DCoordinate* GetRefCoordinate() const override;
    void SetRefCoordinate(T2DCoordinate* coordinate) override;
    bool IsOverRegionEx(double x1, double y1, double x2, double y2) override;
    bool IsHit(const TCoordinate* coordinate, double tolerance) override;
    bool IsHitByXY(double x, double y, double tolerance) override;
    /// Grows the own extent by the children only while there is no geometry.
    void Update() override;

protected:
    /// The extent and reference point are the geometry's: a change made through the object is the geometry's
    /// edit.
    void ExtentChanged() override;

private:
    mutable TGeometry* m_geometry = nullptr;     ///< cache of the geometry child
    mutable std::uint64_t m_geometryVersion = 0; ///< the child-list version the cache was checked at
};

/**
 * A map object with a set of run-time named values (a TDynamicProperties child, created by whoever fills it, for
 * instance an importer): reading a property by name answers the published property and, when that text is empty,
 * the set's value; writing one writes the published property when the class has one of that name, else the set's
 * value (created in the set when missing). Without a set nothing is stored for names that are not published, so
 * objects without attributes carry no set at all.
 *
 * A division gives the copy its own copy of the set.
 */
class TPropertyGeometryElement : public TGeometryElement
{
public:
    QUORDA_ELEMENT_CLASS(TPropertyGeometryElement)

    /// The set child; null without one.
    TDynamicProperties* GetProperties() const;
    /// Replaces the set (the old one freed when no other owner keeps it, else detached) and adds the new one.
    void SetProperties(TDynamicProperties* properties);
    bool GetNoProperties() const { return GetProperties() == nullptr; }

    bool HasPropertyByName(const std::string& name) override;
    std::string GetPropertyStringByName(const std::string& name) override;
    void SetPropertyStringByName(const std::string& name, const std::string& text) override;
    void AfterCopy(TGeometryElement* copy) override;

private:
    mutable TDynamicProperties* m_properties = nullptr; ///< cache of the set child
    mutable std::uint64_t m_propertiesVersion = 0;      ///< the child-list version the cache was checked at
};
