#pragma once

#include <numbers>
#include <vector>

namespace cadastral {

struct ArcPoint
{
    double x = 0;
    double y = 0;
};

/// The most vertices an arc gets per full turn, whatever its radius.
inline constexpr int kMaxArcVerticesPerTurn = 3600;

/// The step the land register's arcs and a drawing's arcs share: a chord departs at most this much (metres or
/// drawing units) from its arc, so a parcel bounded by an arc loses well under a square metre to its chords ...
inline constexpr double kArcChordDeviation = 0.005;
/// ... and its vertices lie at most π/20 (9 degrees) apart, so a small arc keeps its shape.
inline constexpr double kMaxArcStepAngle = std::numbers::pi / 20;

/**
 * The vertices of the circular arc through three points, from the first to the third over the second: the centre
 * where the perpendicular bisectors meet, chords departing at most `chordDeviation` from the arc. The angular step
 * is never zero, negative or not a number, never above `maxStep`, and gives at most `kMaxArcVerticesPerTurn`
 * vertices per full turn, so a huge radius cannot loop. Three points on one straight line (the bisectors do not
 * meet) give the line through them.
 */
std::vector<ArcPoint> ArcThroughThreePoints(const ArcPoint& p1, const ArcPoint& p2, const ArcPoint& p3,
                                            double chordDeviation, double maxStep = std::numbers::pi);

/// The angular step of a chord departing at most `deviation` from an arc of the radius, bounded as above.
double ArcStep(double radius, double deviation);

} // namespace cadastral
