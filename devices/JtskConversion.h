#pragma once

#include "graphics/GeometryTypes.h"

#include <cstdint>
#include <string>

/**
 * WGS84 positions (latitude and longitude in decimal degrees, as a GPS receiver gives them) and the Czech national
 * plane S-JTSK, both ways.
 *
 * An S-JTSK point is a `TDoubleCoord` whose X member holds the S-JTSK Y (the westward coordinate) and whose Y member
 * holds the S-JTSK X (the southward coordinate), both positive metres inside the country. Map models store these
 * values negated (model x = −Y, model y = −X): callers negate a model point before `JTSKToWGS84` and the result of
 * `WGS84ToJTSK` before they store it.
 *
 * The forward conversion is closed-form (WGS84 geodetic to cartesian, a seven-parameter Helmert shift to the Bessel
 * 1841 datum, one Bowring step back to geodetic, the Křovák conformal conic projection); the inverse searches the
 * forward one and refines what it finds. Nothing keeps state.
 */
namespace devices {

/// The S-JTSK point of a WGS84 position. Outside latitude 40 to 60 or longitude 5 to 25 (the bounds included in
/// the domain) the point becomes (0, 0) and the answer is false; a failed computation answers false too.
bool WGS84ToJTSK(double latitude, double longitude, TDoubleCoord& point);

/**
 * The WGS84 position of an S-JTSK point, found by a shrinking search over the forward conversion (22 passes of four
 * probes from 49° N, 14° E) and then refined by Newton steps on the forward conversion to well below a millimetre.
 * The point (0, 0) gives 0, 0 and false. False, with the search's outputs still written, when the forward
 * conversion of the search's result lies more than 10 m from the point: the search does not reach points far
 * outside the country.
 */
bool JTSKToWGS84(const TDoubleCoord& point, double& latitude, double& longitude);

/// The plane distance of two S-JTSK points in metres; 0 below 0.0001.
double JTSKDistance(const TDoubleCoord& a, const TDoubleCoord& b);

/**
 * An angle in degrees as text: mode 0 degrees and minutes to thousandths ("49° 30,000'"), mode 1 degrees, minutes
 * and seconds to tenths ("49° 30' 45,0''"), rounded before it is split, with the kernel's decimal separator. Any
 * other mode leaves `text` as it was. Answers `text`.
 */
std::string FormatAngleDeg(std::uint8_t mode, std::string& text, double angle);

// --- The steps of the forward conversion, in the order they run ---

/// WGS84 geodetic (radians, metres) to cartesian coordinates in metres.
void WGS84GeodeticToCartesian(double latitude, double longitude, double height, double& x, double& y, double& z);
/// The seven-parameter shift of cartesian coordinates from the WGS84 datum to the Bessel datum.
void HelmertWGS84ToBessel(double x, double y, double z, double& xb, double& yb, double& zb);
/// Cartesian coordinates to Bessel geodetic (radians, metres) by one Bowring step.
void CartesianToBesselGeodetic(double x, double y, double z, double& latitude, double& longitude, double& height);
/// WGS84 latitude, longitude (degrees) and height (metres) to the Bessel ones, in place; false, with the arguments
/// unchanged, when the computation fails.
bool WGS84ToBesselGeodetic(double& latitude, double& longitude, double& height);
/// The same at height 0; the height is dropped.
bool WGS84ToBesselLatLon(double& latitude, double& longitude);
/// The Křovák projection of a Bessel position (degrees); false when the computation fails.
bool BesselToJTSK(double latitude, double longitude, TDoubleCoord& point);

} // namespace devices
