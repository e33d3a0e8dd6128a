#pragma once

#include "kernel/TTool.h"

/**
 * Finds the sharp breaks inside lines: every interior vertex whose inner angle between its two segments is not
 * above `Angle` (radians; 0 stands for 135°) becomes a TSingularity in the Output (a new rectangle entity when
 * none is set), with the line, the vertex index and position, the angle and a ±1 extent around the vertex.
 *
 * With `NoBorderPoints` the first and last interior vertices are left out when they lie closer than
 * `BorderLength` (0 stands for 10) to the line's own end: a short hook at a line's end is how lines meet their
 * neighbours, not a drawing fault.
 *
 * Input is an entity of polylines or geometry elements; `Error` 1 without an entity.
 */
class TFindSingularities : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TFindSingularities)
public:
    double GetAngle() const { return m_angle; }
    void SetAngle(double value) { m_angle = value; }
    bool GetNoBorderPoints() const { return m_noBorderPoints; }
    void SetNoBorderPoints(bool value) { m_noBorderPoints = value; }
    double GetBorderLength() const { return m_borderLength; }
    void SetBorderLength(double value) { m_borderLength = value; }

    void DoIt() override;

private:
    double m_angle = 0.0;
    bool m_noBorderPoints = false;
    double m_borderLength = 0.0;
};
