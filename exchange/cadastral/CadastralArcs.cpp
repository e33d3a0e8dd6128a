/*
 * Turns three points into the vertices of a circular arc. The centre comes from the chords'
 * bisectors, the three angles around it are put in counter-clockwise order, and the arc is then
 * walked in steps whose size follows from the permitted chord deviation. Points that give no
 * usable circle come back unchanged.
 */
#include "exchange/cadastral/CadastralArcs.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace cadastral {

namespace {

constexpr double kTurn = 2 * std::numbers::pi;

double Normalised(double angle)
{
    angle = std::fmod(angle, kTurn);
    return angle < 0 ? angle + kTurn : angle;
}

double CounterClockwise(double from, double to)
{
    return Normalised(to - from);
}

} // namespace

double ArcStep(double radius, double deviation)
{
    constexpr double kSmallest = kTurn / kMaxArcVerticesPerTurn;
    double step = std::numbers::pi;
    if (radius > 0 && std::isfinite(radius))
    {
        // Half the step has the cosine (r − d) / r: radius 100 and deviation 0.005 give 0.99995,
        // so a step of about 0.02 radians.
        const double cosine = (radius - deviation) / radius;
        step = cosine >= 1 ? 0 : cosine <= -1 ? std::numbers::pi : 2 * std::acos(cosine);
    }
    // The negated comparison also catches a step that is not a number, which `step < kSmallest`
    // would let through.
    if (!(step >= kSmallest))
        step = kSmallest;
    return step;
}

std::vector<ArcPoint> ArcThroughThreePoints(const ArcPoint& p1, const ArcPoint& p2, const ArcPoint& p3,
                                            double chordDeviation, double maxStep)
{
    // The bisectors: midpoint m and direction d (the segment turned by 90°) of each chord.
    const double m1x = (p1.x + p2.x) / 2;
    const double m1y = (p1.y + p2.y) / 2;
    const double d1x = -(p2.y - p1.y);
    const double d1y = p2.x - p1.x;
    const double m2x = (p2.x + p3.x) / 2;
    const double m2y = (p2.y + p3.y) / 2;
    const double d2x = -(p3.y - p2.y);
    const double d2y = p3.x - p2.x;
    const double denominator = d1x * d2y - d1y * d2x;
    const double scale = std::hypot(d1x, d1y) * std::hypot(d2x, d2y);
    // Divided by `scale` the denominator is the sine of the angle between the chords, so the
    // tolerance does not depend on their length. Coinciding neighbours give a scale of 0.
    if (scale == 0 || std::fabs(denominator) <= 1e-12 * scale)
        return {p1, p2, p3};
    const double t = ((m2x - m1x) * d2y - (m2y - m1y) * d2x) / denominator;
    const double cx = m1x + t * d1x;
    const double cy = m1y + t * d1y;
    const double radius = std::hypot(p3.x - cx, p3.y - cy);
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(radius))
        return {p1, p2, p3};
    double a1 = Normalised(std::atan2(p1.y - cy, p1.x - cx));
    const double a2 = Normalised(std::atan2(p2.y - cy, p2.x - cx));
    double a3 = Normalised(std::atan2(p3.y - cy, p3.x - cx));
    // If p3 comes before p2 counter-clockwise from p1, swapping the ends makes the
    // counter-clockwise sweep pass p2.
    if (CounterClockwise(a1, a3) < CounterClockwise(a1, a2))
        std::swap(a1, a3);
    if (a3 < a1)
        a3 += kTurn;
    // The floor under `maxStep` keeps a zero or negative argument from stalling the loop below.
    const double step = std::min(ArcStep(radius, chordDeviation), std::max(maxStep, kTurn / kMaxArcVerticesPerTurn));
    std::vector<ArcPoint> vertices;
    for (double a = a1; a < a3; a += step)
        vertices.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    vertices.push_back({cx + radius * std::cos(a3), cy + radius * std::sin(a3)});
    return vertices;
}

} // namespace cadastral
