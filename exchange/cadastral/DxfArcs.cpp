/*
 * Splits the arcs of a drawing into chords. A bulge and its two end points are turned into centre,
 * radius and signed sweep, and the sweep is divided into equal steps no wider than the arc step
 * allows.
 */
#include "exchange/cadastral/DxfArcs.h"

#include <algorithm>
#include <cmath>

namespace cadastral {

double DxfArcStep(double radius, double sweep, double deviation)
{
    const double ratio = (radius - deviation) / radius;
    // A ratio outside (−1, 1), or one that is not a number, has no usable arc cosine and takes the
    // widest step.
    double step = ratio > -1 && ratio < 1 ? 2 * std::acos(ratio) : kMaxArcStepAngle;
    step = std::min(step, kMaxArcStepAngle);
    // Applied last, so the vertex limit wins over the deviation.
    return std::max(step, std::fabs(sweep) / kMaxDxfArcVertices);
}

std::vector<ArcPoint> BulgeVertices(const ArcPoint& from, const ArcPoint& to, double bulge)
{
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double chord = std::hypot(dx, dy);
    if (bulge == 0 || !std::isfinite(bulge) || !(chord > 0) || !std::isfinite(chord))
        return {};
    const double sweep = 4 * std::atan(bulge); // signed, below a full turn
    const double radius = chord / (2 * std::sin(std::fabs(sweep) / 2));
    // The centre lies on the chord's perpendicular bisector, at the sagitta's complement from the chord's middle.
    const double toCentre = radius * std::cos(sweep / 2) * (bulge > 0 ? 1 : -1);
    // (−dy, dx) points to the left of the chord, where a positive bulge has its centre. Beyond a
    // half turn the cosine is negative and moves the centre across.
    const double cx = (from.x + to.x) / 2 - dy / chord * toCentre;
    const double cy = (from.y + to.y) / 2 + dx / chord * toCentre;
    const double step = DxfArcStep(radius, sweep);
    if (!std::isfinite(radius) || !std::isfinite(cx) || !std::isfinite(cy) || !(step > 0))
        return {};
    // The small allowance keeps rounding from adding a step. A bulge of 1 over a chord of 2 sweeps
    // π at π/20, so 20 steps and 19 inner vertices.
    const int steps = static_cast<int>(std::ceil(std::fabs(sweep) / step - 1e-9));
    const double start = std::atan2(from.y - cy, from.x - cx);
    std::vector<ArcPoint> vertices;
    for (int i = 1; i < steps; ++i)
    {
        const double a = start + sweep * i / steps;
        vertices.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    return vertices;
}

} // namespace cadastral
