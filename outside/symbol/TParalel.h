#pragma once

#include "kernel/TTool.h"

#include <cstdint>

class TPolyLineElement;

/**
 * The parallel line tool: `Input` a polyline (any vertex chain), `Distance`, `Side` (1 right of the line's
 * direction, 0 left), `ArcStep` (the spacing of the points that round convex corners, in percent of the distance;
 * 0 mitres them). `DoIt` makes `Output` a new polyline whose vertices are those of the parallel in order
 * (symbol::ParallelLine); it belongs to the caller, who frees it with the tool's other results.
 *
 * Without a vertex chain as input there is no output and `Error` is 1; a distance or arc step that is no finite
 * number gives a copy of the line and `Error` 2.
 */
class TParalel : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TParalel)

    enum ErrorCode : std::int32_t
    {
        NoLine = 1,       ///< the input is no vertex chain
        BadNumbers = 2,   ///< distance or arc step not finite; the output is the line unchanged
    };

    double GetDistance() const { return m_distance; }
    void SetDistance(double distance) { m_distance = distance; }
    std::int32_t GetSide() const { return m_side; }
    /// 0 or 1; other values count as 0, as the editors' byte does.
    void SetSide(std::int32_t side) { m_side = side == 1 ? 1 : 0; }
    double GetArcStep() const { return m_arcStep; }
    void SetArcStep(double arcStep) { m_arcStep = arcStep; }

    void DoIt() override;

    /// The parallel made by the last `DoIt` (its Output); null before one.
    TPolyLineElement* GetParallel() const;

private:
    double m_distance = 0.0;
    std::int32_t m_side = 0;
    double m_arcStep = 0.0;
};
