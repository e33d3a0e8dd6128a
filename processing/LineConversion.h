#pragma once

#include "kernel/TTool.h"

#include <cstdint>
#include <string>

/**
 * Thins the polylines of the Input layer (the lines of its Dunel line objects, and bare polylines) in place: walking
 * back from the end, the vertices that lie within `Tolerance` of the straight line between the kept ones go; the
 * first and last vertex always stay. `Tolerance` not above 0 means 0.001. Areas that share a thinned line follow
 * it; the line, and each area that owns it, recompute their extent (and the line its label point), so trees, picking
 * and re-checks see the thinned shape.
 */
class TGeneralizeLines : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TGeneralizeLines)

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;

    double GetTolerance() const { return m_tolerance; }
    void SetTolerance(double tolerance) { m_tolerance = tolerance; }
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }

    /// The smallest tolerance: what a tolerance of 0 or below stands for.
    static constexpr double kSmallestTolerance = 0.001;

private:
    double m_tolerance = 0;
    std::string m_comment;
};

/**
 * Turns the line symbol of each Dunel line object of the Input (`Symbol` above 0) into a Dunel point object at the
 * line's reference point: its symbol (`Znacka`) is the line's symbol, its colour the line's, its kind `Group`, and
 * it points across the line (the line's angle + π/2). The points go to the given Output, or to a new point
 * collection that the tool keeps as its child.
 */
class TExtractSymbolsFromLines : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TExtractSymbolsFromLines)

    void DoIt() override;

    std::int32_t GetGroup() const { return m_group; }
    void SetGroup(std::int32_t group) { m_group = group; }

private:
    std::int32_t m_group = 0;
};
