/*
 * Builds GEOS geometries from coordinate spans and measures them, all through one context that
 * lives as long as the Geos object. The builders pass their raw result through Own, which turns a
 * null into an exception and wraps the rest in a handle that frees itself. Each handle keeps a
 * copy of the context handle, so geometries and prepared geometries must be destroyed before the
 * Geos that made them. The measuring methods take raw pointers and leave ownership with the
 * caller.
 */
#pragma once

#include "graphics/GeometryTypes.h"

#include <geos_c.h>

#include <memory>
#include <span>
#include <stdexcept>

namespace graphics::test {

/**
 * A GEOS context for the comparisons of the tests, with owning handles for the geometries it makes. GEOS is the
 * independent reference here; nothing in Tessan uses it.
 */
class Geos
{
public:
    // Carries the context because the reentrant destroy call needs it. A unique_ptr skips its
    // deleter when it holds null, so an empty Geometry never uses the null default.
    struct GeometryDeleter
    {
        GEOSContextHandle_t handle = nullptr;
        void operator()(GEOSGeometry* geometry) const { GEOSGeom_destroy_r(handle, geometry); }
    };
    struct PreparedDeleter
    {
        GEOSContextHandle_t handle = nullptr;
        void operator()(const GEOSPreparedGeometry* prepared) const { GEOSPreparedGeom_destroy_r(handle, prepared); }
    };
    using Geometry = std::unique_ptr<GEOSGeometry, GeometryDeleter>;
    using Prepared = std::unique_ptr<const GEOSPreparedGeometry, PreparedDeleter>;

    Geos() : m_handle(GEOS_init_r()) {}
    ~Geos() { GEOS_finish_r(m_handle); }
    Geos(const Geos&) = delete;
    Geos& operator=(const Geos&) = delete;

    GEOSContextHandle_t Handle() const { return m_handle; }

    // Takes ownership of `geometry`; the caller must not destroy it afterwards.
    Geometry Own(GEOSGeometry* geometry) const
    {
        if (!geometry)
            throw std::runtime_error("GEOS failed");
        return Geometry(geometry, GeometryDeleter{m_handle});
    }

    // The prepared form refers to `geometry` without owning it, so the source must outlive the
    // result.
    Prepared Prepare(const GEOSGeometry* geometry) const
    {
        return Prepared(GEOSPrepare_r(m_handle, geometry), PreparedDeleter{m_handle});
    }

    /// The polygon bounded by the ring, closed here.
    Geometry Polygon(std::span<const TDoubleCoord> ring) const
    {
        // One place more than the ring has points, for the repeated first point that GEOS requires
        // of a closed ring. Callers pass the ring without that repetition.
        GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(m_handle, static_cast<unsigned>(ring.size() + 1), 2);
        for (std::size_t i = 0; i <= ring.size(); ++i)
        {
            // The index wraps on the last pass: with four corners i runs from 0 to 4, and 4 % 4 =
            // 0 gives the first corner again. The ring must hold at least one point.
            const TDoubleCoord& c = ring[i % ring.size()];
            GEOSCoordSeq_setXY_r(m_handle, sequence, static_cast<unsigned>(i), c.X, c.Y);
        }
        // The ring takes over the sequence and the polygon takes over the ring, so only the
        // polygon needs an owner.
        GEOSGeometry* shell = GEOSGeom_createLinearRing_r(m_handle, sequence);
        return Own(GEOSGeom_createPolygon_r(m_handle, shell, nullptr, 0));
    }

    Geometry LineString(std::span<const TDoubleCoord> points) const
    {
        GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(m_handle, static_cast<unsigned>(points.size()), 2);
        for (std::size_t i = 0; i < points.size(); ++i)
            GEOSCoordSeq_setXY_r(m_handle, sequence, static_cast<unsigned>(i), points[i].X, points[i].Y);
        return Own(GEOSGeom_createLineString_r(m_handle, sequence));
    }

    Geometry Point(double x, double y) const { return Own(GEOSGeom_createPointFromXY_r(m_handle, x, y)); }

    Geometry Box(double minX, double minY, double maxX, double maxY) const
    {
        // Counter-clockwise from the lower left: Box(0, 0, 2, 1) gives (0,0), (2,0), (2,1), (0,1),
        // and Polygon closes it.
        const TDoubleCoord corners[] = {{minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY}};
        return Polygon(corners);
    }

    double Area(const GEOSGeometry* geometry) const
    {
        double area = 0.0;
        GEOSArea_r(m_handle, geometry, &area);
        return area;
    }

    double Length(const GEOSGeometry* geometry) const
    {
        double length = 0.0;
        GEOSLength_r(m_handle, geometry, &length);
        return length;
    }

    // Measured between the nearest points of the two, so geometries that touch or overlap are at
    // distance 0.
    double Distance(const GEOSGeometry* a, const GEOSGeometry* b) const
    {
        double distance = 0.0;
        GEOSDistance_r(m_handle, a, b, &distance);
        return distance;
    }

private:
    GEOSContextHandle_t m_handle;
};

} // namespace graphics::test
