#pragma once

#include "processing/TCheckSpaceEntity.h"

#include <cstdint>
#include <string>

class TPolyElement;

/// The failure codes of the checks of one object's geometry: the base plus the State of the failure.
enum TGeometricCheckFailure : std::int32_t
{
    chk_PolyAngle = 5000,       ///< + State: an angle at a vertex below (1) or above (2) the range, or within it (3)
    chk_PolyDistance = 5010,    ///< + State: a segment length out of the range, or within it with OutSide
    chk_AreaPointInside = 6000, ///< + 1: the label point of an area lies outside it
};

/**
 * The angles at the vertices of a line or an area, in radians (0 to π; 0 where a neighbour coincides with the
 * vertex), against [MinValue, MaxValue]. A line is examined at its inner vertices; an area at every vertex of its
 * outer ring in the order 1, 2, …, N−1, 0 and then of each hole, a multi-part area part by part, each part
 * followed by its holes. A ring that ends on a copy of its first vertex (as shapefile rings do) is examined without
 * that copy, so the first vertex is measured between its true neighbours. A ring of fewer than 3 vertices is not
 * examined. Each fault is reported at its vertex,
 * named by the angle; without FullCheck a ring stops at its first fault, but the other rings are still examined.
 */
class TCheckPolyAngle : public TCheckSpaceEntitySingleValue
{
public:
    QUORDA_ELEMENT_CLASS(TCheckPolyAngle)

    /// chk_PolyAngle + State.
    std::int32_t GetFailureCode() override;
    /// The angle and the place ("Úhel 12,50°, souřadnice [x; y]") while Error is above 0.
    std::string GetErrorMsg() override;
    /// "Úhel 12,50°": the angle in degrees to two places.
    std::string ValueText() override;
    bool Test() override;
    bool TestsGeometryOnly() const override { return true; }

private:
    /// Examines one ring (or a line, `closed` false); false when it reported a fault.
    bool TestRing(const TPolyElement& ring, bool closed);
};

/**
 * The lengths of the segments of a line or of an area's outer ring (no closing segment, also where the ring repeats
 * its first vertex at its end; no holes) against
 * [MinValue, MaxValue]. A fault is reported at the segment's first vertex, named by the length; without FullCheck
 * the test ends at the first fault.
 */
class TCheckPolyDistance : public TCheckSpaceEntitySingleValue
{
public:
    QUORDA_ELEMENT_CLASS(TCheckPolyDistance)

    /// chk_PolyDistance + State.
    std::int32_t GetFailureCode() override;
    /// "Hodnota: " value " sour:" position text while Error is above 0.
    std::string GetErrorMsg() override;
    /// The length to the centimetre.
    std::string ValueText() override;
    bool Test() override;
    bool TestsGeometryOnly() const override { return true; }
};

/**
 * Whether an area's label point (its reference point) lies inside the area: inside the outer ring and in no hole;
 * for a multi-part area, inside one of the parts. A point outside fails with 6001, reported at the point and
 * named " X: " x " Y: " y.
 */
class TCheckAreaPointInside : public TCheckSpaceEntity
{
public:
    QUORDA_ELEMENT_CLASS(TCheckAreaPointInside)

    /// chk_AreaPointInside + State.
    std::int32_t GetFailureCode() override;
    std::string GetErrorMsg() override;
    bool Test() override;
    bool TestsGeometryOnly() const override { return true; }
    /// One point is looked at: every test sees the whole object.
    bool TestedWhole(bool) override { return true; }
};
