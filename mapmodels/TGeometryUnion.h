#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"
#include "space/TGeometry.h"

#include <string>

/**
 * A tool that combines `Geometry1` and `Geometry2` into a new geometry. The result is the Output, held as a child of
 * the tool (a new result frees or lets go the previous one), so a caller that keeps it adds it to its own entity
 * before freeing the tool. Positional parameter 1 is `Geometry1`, 2 `Geometry2`.
 *
 * Error codes: 1 not two areas of a supported class, 2 a geometry missing, 3 areas of different classes, 4 no
 * boundary line in common, 5 no built area at the first area's reference point, 6 not supported for these
 * geometries.
 */
class TGeometryTool : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TGeometryTool)
public:
    TGeometry* GetGeometry1() const { return m_geometry1.Get(); }
    void SetGeometry1(TGeometry* geometry) { m_geometry1 = geometry; }
    TGeometry* GetGeometry2() const { return m_geometry2.Get(); }
    void SetGeometry2(TGeometry* geometry) { m_geometry2 = geometry; }

    /// Holds the result as a child, freeing or letting go the previous one.
    void SetOutput(TElement* output) override;
    std::string NumberToPropertyName(int number) override;

    // --- Virtual slots added by the geometry tool ---
    /// Sets Error for the inputs and answers whether the operation can run; here it never can (Error 1).
    virtual bool CheckGeometries();

private:
    kernel::Ref<TGeometry> m_geometry1;
    kernel::Ref<TGeometry> m_geometry2;
};

/**
 * Merges two neighbouring areas bounded by shared lines: the lines the second area shares with the first (found by
 * identity) are dropped, and the area built from the remaining lines around the first area's reference point is
 * the Output. Plain areas are not supported (Error 6). The input areas are left as they are.
 */
class TGeometryUnion : public TGeometryTool
{
public:
    QUORDA_ELEMENT_CLASS(TGeometryUnion)
public:
    bool CheckGeometries() override;
    void DoIt() override;
};

/** The difference of two geometries; not supported (Error 6). */
class TGeometryDifference : public TGeometryTool
{
public:
    QUORDA_ELEMENT_CLASS(TGeometryDifference)
public:
    void DoIt() override;
};

/** The intersection of two geometries; not supported (Error 6). */
class TGeometryIntersection : public TGeometryTool
{
public:
    QUORDA_ELEMENT_CLASS(TGeometryIntersection)
public:
    void DoIt() override;
};

namespace mapmodels {

/// The geometry tools by name, in their registration order.
void RegisterGeometryTools();

} // namespace mapmodels
