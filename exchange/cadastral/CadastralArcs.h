#pragma once

#include <vector>

namespace cadastral {

struct ArcPoint
{
    double x = 0;
    double y = 0;
};

/// The most vertices an arc gets per full turn, whatever its radius.
inline constexpr int kMaxArcVerticesPerTurn = 3600;

/**
 * The vertices of the circular arc through three points, from the first to the third over the second: the centre
 * where the perpendicular bisectors meet, chords departing at most `chordDeviation` from the arc. The angular step
 * is never zero, negative or not a number and gives at most `kMaxArcVerticesPerTurn` vertices per full turn, so a
 * huge radius cannot loop. Three points on one straight line (the bisectors do not meet) give the line through them.
 */
std::vector<ArcPoint> ArcThroughThreePoints(const ArcPoint& p1, const ArcPoint& p2, const ArcPoint& p3,
                                            double chordDeviation);

/// The angular step of a chord departing at most `deviation` from an arc of the radius, bounded as above.
double ArcStep(double radius, double deviation);

} // namespace cadastral
