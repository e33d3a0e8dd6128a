#pragma once

#include "exchange/cadastral/CadastralArcs.h"

#include <vector>

namespace cadastral {

/// The most vertices one arc of a drawing gets, whatever its radius and sweep.
inline constexpr int kMaxDxfArcVertices = 10000;

/**
 * How far an arc's chords may depart from it in a drawing of that extent (the larger side of its bounds, not
 * finite or 0 when unknown) holding an arc of that radius: 0.005 drawing units, or a hundred-thousandth of the
 * larger of the extent and the arc's diameter when that is more. An arc of a million units then takes some
 * hundreds of vertices instead of thousands, a difference no view of such a drawing shows.
 */
double DxfChordDeviation(double radius, double extent);

/**
 * The angular step of a drawing's arc of that radius: its chords depart at most `deviation` drawing units from the
 * arc and lie at most π/20 (9 degrees) apart; a sweep of `sweep` radians never takes more than `kMaxDxfArcVertices`
 * steps. Not finite when the radius or the sweep is not.
 */
double DxfArcStep(double radius, double sweep, double deviation = kArcChordDeviation);

/**
 * The vertices strictly between two vertices of a polyline whose segment bulges (the tangent of a quarter of the
 * included angle; positive turns counter-clockwise), at the arc step of its radius in a drawing of that extent
 * (see DxfChordDeviation) and evenly spread. Empty for a straight segment: a bulge of 0, coinciding ends, or values
 * that give no finite arc.
 */
std::vector<ArcPoint> BulgeVertices(const ArcPoint& from, const ArcPoint& to, double bulge, double extent = 0);

} // namespace cadastral
