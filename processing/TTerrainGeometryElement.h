#pragma once

#include "space/TGeometryElement.h"

#include <cstdint>

/**
 * A terrain triangle: a map object whose area's first three vertices carry heights (3-D coordinates). Writing
 * `Calculate` computes its slope (radians, 0 .. π/2), its orientation (the downhill direction, radians
 * counter-clockwise from east, 0 ≤ value < 2π) and its height range; any geometry that is not such an area gives
 * zeros. A triangle whose heights agree within 1e-4 is flat: slope and orientation 0.
 *
 * The slope is measured along the line of steepest descent: through the middle vertex runs the level line (to the
 * point of equal height on the opposite edge), and the outer vertex that differs more from the middle one falls
 * perpendicularly onto it.
 */
class TTerrainGeometryElement : public TPropertyGeometryElement
{
public:
    QUORDA_ELEMENT_CLASS(TTerrainGeometryElement)

    std::int32_t GetColor() const { return m_color; }
    void SetColor(std::int32_t color) { m_color = color; }
    /// Any value recomputes the results from the geometry.
    void SetCalculate(bool);
    double GetSlope() const { return m_slope; }
    void SetSlope(double slope) { m_slope = slope; }
    double GetOrientation() const { return m_orientation; }
    void SetOrientation(double orientation) { m_orientation = orientation; }
    double GetSlope_DEG() const;
    void SetSlope_DEG(double degrees);
    double GetOrientation_DEG() const;
    void SetOrientation_DEG(double degrees);
    double GetMinZ() const { return m_minZ; }
    void SetMinZ(double z) { m_minZ = z; }
    double GetMaxZ() const { return m_maxZ; }
    void SetMaxZ(double z) { m_maxZ = z; }
    /// The middle of the height range (not the mean of the vertices).
    double GetZ() const { return (m_minZ + m_maxZ) / 2; }

    /// The flat test's height tolerance.
    static constexpr double kFlat = 1e-4;

private:
    double m_orientation = 0;
    double m_maxZ = 0;
    double m_slope = 0;
    double m_minZ = 0;
    std::int32_t m_color = 0;
};
