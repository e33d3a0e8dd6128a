#pragma once

#include "graphics/TRectEntity.h"

#include <cstdint>
#include <string>

class TMevraMessage;

namespace space {

/// The next value of the process-wide sequence of geometry edit stamps (never 0; any thread).
std::uint64_t NextEditStamp();

/// The largest of `stamp` and the edit stamps of the children of `parts` that are geometries.
std::uint64_t LatestEditStamp(const TEntity& parts, std::uint64_t stamp);

} // namespace space

/** The message codes of the spatial package. */
enum TSpaceMessageCode : int
{
    /// A geometry was cut in two: Sender is the old geometry, which keeps the end part, Data the new geometry
    /// with the beginning part. Posted to the old geometry's owners, which adopt the new one.
    tm_DivideGeometry = 64,
};

/**
 * The base of every vector geometry: a rectangle entity (extent, reference point, ordered children) that map
 * objects, layers, register slots and quad-tree leaves share as a child; the owner rules free it with its last
 * owner.
 *
 * `IsDone` is the processed mark of walks and has no storage of its own: it is true exactly when the element ID
 * is not −1, so walks that mark visits in the ID change it. `Angle` is the label direction (radians); while a
 * polyline is divided it also tells the owners whether the new piece runs the same way as the old one (0) or the
 * opposite way. `GIndex` is an integer tag importers and checks attach.
 *
 * A geometry hits a point when the point lies closer than |tolerance| to the reference point; descendants refine
 * the test. Message tm_DivideGeometry (64) that the entity's own handling leaves unhandled goes to
 * on_tm_DivideGeometry, which does nothing here.
 *
 * Edit stamp: every change a geometry makes through its own operations (vertices, parts, holes, extent, reference
 * point, angle, text) moves its stamp to the next value of one process-wide sequence, so a check that remembers
 * the stamp it saw knows without looking again whether the geometry changed since. A vertex moved through its
 * coordinate's own SetX is not seen until the geometry hears of it (RecalculateRect, which editors and tools call
 * after such a change, or MarkEdited). Composed geometries (areas with holes, multi-part areas, pieced lines and
 * areas) answer the latest stamp of themselves and their parts.
 *
 * Component-stream record: the rectangle entity's, then Angle as a float and GIndex as an integer.
 */
class TGeometry : public TRectEntity
{
public:
    QUORDA_ELEMENT_CLASS(TGeometry)

    bool GetIsDone() const { return GetID() != -1; }
    void SetIsDone(bool done) { SetID(done ? 0 : -1); }
    double GetAngle() const { return m_angle; }
    void SetAngle(double angle)
    {
        m_angle = angle;
        MarkEdited();
    }
    std::int32_t GetGIndex() const { return m_gIndex; }
    void SetGIndex(std::int32_t index) { m_gIndex = index; }

    /// True when no child of this geometry that is a geometry has `geometry` among its owners: the two share no
    /// sub-geometry. True for a geometry without children and for null.
    bool IsIsolatedFrom(const TGeometry* geometry) const;

    // --- Virtual slots added by the geometry, in slot order ---
    /// Reacts to the division of a geometry this one holds (message 64); nothing here.
    virtual void on_tm_DivideGeometry(TMevraMessage*& msg, bool& handled);
    /// The simple geometry hit at the point: this geometry when IsHitByXY holds, else null.
    virtual TGeometry* GetSimpleGeometryByXY(double x, double y, double tolerance);
    /// The edit stamp (see the class comment): 0 for a geometry never changed since it was made; composed
    /// geometries answer the largest stamp among themselves and their parts.
    virtual std::uint64_t GetEditStamp() const;

    /// Moves the edit stamp: for code that changed the geometry through its parts' own operations.
    void MarkEdited();

    // --- Overrides ---
    void HandleMessage(TMevraMessage*& msg, bool& handled) override;
    /// False for null, else IsHitByXY at the coordinate.
    bool IsHit(const TCoordinate* coordinate, double tolerance) override;
    /// The reference point lies closer than |tolerance|.
    bool IsHitByXY(double x, double y, double tolerance) override;
    void Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements) override;
    void Save(kernel::ComponentWriter& writer) override;

protected:
    void ExtentChanged() override;

private:
    double m_angle = 0.0;
    std::int32_t m_gIndex = 0;
    std::uint64_t m_editStamp = 0;
};

/**
 * A plain collection of geometries (its children). When one of them is divided the collection takes the new piece
 * as a further child. Not registered by name itself; its four kinds are.
 */
class TGeometryString : public TGeometry
{
public:
    QUORDA_ELEMENT_CLASS(TGeometryString)

    /// Adds the message's Data (the new piece) to the children.
    void on_tm_DivideGeometry(TMevraMessage*& msg, bool& handled) override;
};

/** A collection of point geometries. */
class TPointString : public TGeometryString
{
public:
    QUORDA_ELEMENT_CLASS(TPointString)
};

/** A collection of text geometries. */
class TTextString : public TGeometryString
{
public:
    QUORDA_ELEMENT_CLASS(TTextString)
};

/** A collection of polyline geometries. */
class TPolyLineString : public TGeometryString
{
public:
    QUORDA_ELEMENT_CLASS(TPolyLineString)
};

/** A collection of area geometries. */
class TAreaString : public TGeometryString
{
public:
    QUORDA_ELEMENT_CLASS(TAreaString)
};

/**
 * A point geometry: its extent is the point, so setting MinX (MinY) sets MaxX (MaxY) as well. It is hit within
 * the tolerance of its reference point.
 */
class TPointElement : public TGeometry
{
public:
    QUORDA_ELEMENT_CLASS(TPointElement)

    void SetMinX(double x) override;
    void SetMinY(double y) override;
};

/**
 * A text geometry: the text and, through the extent, the box it occupies. A point hits it when it lies in the
 * extent, bounds included; the tolerance plays no part.
 *
 * Component-stream record: the geometry's, then Text as a string.
 */
class TTextElement : public TGeometry
{
public:
    QUORDA_ELEMENT_CLASS(TTextElement)

    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text)
    {
        m_text = text;
        MarkEdited();
    }

    bool IsHitByXY(double x, double y, double tolerance) override;
    void Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements) override;
    void Save(kernel::ComponentWriter& writer) override;

private:
    std::string m_text;
};
