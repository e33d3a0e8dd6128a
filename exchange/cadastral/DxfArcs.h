#pragma once

#include "exchange/cadastral/CadastralArcs.h"

#include <vector>

namespace cadastral {

/// The most vertices one arc of a drawing gets, whatever its radius and sweep.
inline constexpr int kMaxDxfArcVertices = 10000;

/**
 * The angular step of a drawing's arc of that radius: its chords depart at most `deviation` drawing units from the
 * arc and lie at most π/20 (9 degrees) apart; a sweep of `sweep` radians never takes more than `kMaxDxfArcVertices`
 * steps. Not finite when the radius or the sweep is not.
 */
double DxfArcStep(double radius, double sweep, double deviation = kArcChordDeviation);

/**
 * The vertices strictly between two vertices of a polyline whose segment bulges (the tangent of a quarter of the
 * included angle; positive turns counter-clockwise), at the arc step of its radius and evenly spread. Empty for a
 * straight segment: a bulge of 0, coinciding ends, or values that give no finite arc.
 *
 * The step is the same in every drawing: a cadastral drawing's parcel areas must not depend on how far the drawing
 * reaches. What a drawing of huge arcs costs is bounded by the vertex budgets, not by a coarser step.
 */
std::vector<ArcPoint> BulgeVertices(const ArcPoint& from, const ArcPoint& to, double bulge);

} // namespace cadastral
