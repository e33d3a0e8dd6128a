/*
 * Holds one GEOS context and builds GEOS geometries in it from the point lists the tests use.
 * Polygon and LineString go through Sequence, which closes rings itself. A returned geometry
 * belongs to the caller and has to be destroyed before this object ends the context.
 */
#pragma once

#include "processing/tests/CheckFixtures.h"

#include <geos_c.h>

#include <vector>

namespace check_fixtures {

/// A GEOS context for one test.
class Geos
{
public:
    Geos() : handle(GEOS_init_r()) {}
    ~Geos() { GEOS_finish_r(handle); }
    Geos(const Geos&) = delete;
    Geos& operator=(const Geos&) = delete;

    GEOSCoordSequence* Sequence(const Points& points, bool closed) const
    {
        const auto n = static_cast<unsigned>(points.size() + (closed ? 1 : 0));
        GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(handle, n, 2);
        for (unsigned i = 0; i < n; ++i)
        {
            // The modulo brings the first point back at the end of a closed ring: with four
            // points, index 4 gives point 0. A closed sequence therefore needs at least one point.
            const auto& [x, y] = points[i % points.size()];
            GEOSCoordSeq_setXY_r(handle, sequence, i, x, y);
        }
        return sequence;
    }
    GEOSGeometry* Polygon(const Points& outer, const std::vector<Points>& holes) const
    {
        std::vector<GEOSGeometry*> rings;
        for (const Points& hole : holes)
            rings.push_back(GEOSGeom_createLinearRing_r(handle, Sequence(hole, true)));
        // The polygon takes over the rings but not the array, so the local vector may go.
        return GEOSGeom_createPolygon_r(handle, GEOSGeom_createLinearRing_r(handle, Sequence(outer, true)),
                                        rings.data(), static_cast<unsigned>(rings.size()));
    }
    GEOSGeometry* LineString(const Points& points) const
    {
        return GEOSGeom_createLineString_r(handle, Sequence(points, false));
    }
    GEOSGeometry* Point(double x, double y) const { return GEOSGeom_createPointFromXY_r(handle, x, y); }

    GEOSContextHandle_t handle;
};

} // namespace check_fixtures
