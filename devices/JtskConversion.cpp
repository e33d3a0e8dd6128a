#include "devices/JtskConversion.h"

#include "kernel/NumberText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace devices {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// WGS84 ellipsoid.
constexpr double kWgsA = 6378137.0;
constexpr double kWgsBOverA = 0.9966471893352525;

// The shift to the Bessel datum: scale, rotations (radians) and translations (metres).
constexpr double kHelmertScale = 0.999996457;
constexpr double kRotationX = 2.423200589058494e-5;
constexpr double kRotationY = 7.692829566373673e-6;
constexpr double kRotationZ = 2.550653257685380e-5;
constexpr double kShiftX = -570.69;
constexpr double kShiftY = -85.69;
constexpr double kShiftZ = -462.84;

// Bessel 1841 ellipsoid; a/b is kept as its own constant, as the published computation has it.
constexpr double kBesselA = 6377397.15508;
constexpr double kBesselBOverA = 0.9966572268184174;
constexpr double kBesselAOverB = 1.0033539847919968;

// The Křovák projection.
constexpr double kKrovakE = 0.081696831215303;
constexpr double kKrovakAlpha = 1.000597498371542;
constexpr double kKrovakK = 1.00685001861538;
constexpr double kKrovakN = 0.97992470462083;
constexpr double kKrovakRho = 12310230.12797036;

// The search of the inverse.
constexpr double kStartLatitude = 49.0;
constexpr double kStartLongitude = 14.0;
constexpr double kStartStep = 5.0;
constexpr double kStepShrink = 0.55;
constexpr double kLeastStep = 0.00001;
constexpr int kProbeLimit = 1000;
constexpr double kFailedProbeError = 1e32;
/// How far the forward conversion of a found position may lie from the point sought.
constexpr double kFoundTolerance = 10.0;

// The refinement of a found position. The search ends with steps of 1e-5 degrees and leaves the estimate several
// millionths of a degree (up to a metre) off, too coarse for the six decimals written; Newton steps on the forward
// conversion bring it to well below a millimetre.
constexpr int kRefineStepLimit = 6;
/// The difference step of the derivatives in degrees, about a decimetre on the ground.
constexpr double kDerivativeStep = 1e-6;
/// A distance in metres below which the position is not refined further.
constexpr double kRefinedDistance = 1e-6;

bool AllFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

/// The decimal text of `format` (one real) with the kernel's decimal separator.
std::string RealWithSeparator(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    std::string text = buffer;
    std::replace(text.begin(), text.end(), '.', kernel::DecimalSeparator);
    return text;
}

/// The position near (latitude, longitude) whose forward conversion is `point`, by Newton steps with derivatives
/// taken by central differences. Keeps the closest position reached; a failed conversion ends the steps.
void RefineFoundPosition(const TDoubleCoord& point, double& latitude, double& longitude)
{
    TDoubleCoord reached;
    if (!WGS84ToJTSK(latitude, longitude, reached))
        return;
    double distance = std::hypot(reached.X - point.X, reached.Y - point.Y);
    for (int step = 0; step < kRefineStepLimit && distance > kRefinedDistance; ++step)
    {
        TDoubleCoord north;
        TDoubleCoord south;
        TDoubleCoord east;
        TDoubleCoord west;
        if (!WGS84ToJTSK(latitude + kDerivativeStep, longitude, north) ||
            !WGS84ToJTSK(latitude - kDerivativeStep, longitude, south) ||
            !WGS84ToJTSK(latitude, longitude + kDerivativeStep, east) ||
            !WGS84ToJTSK(latitude, longitude - kDerivativeStep, west))
            return;
        const double xByLatitude = (north.X - south.X) / (2.0 * kDerivativeStep);
        const double yByLatitude = (north.Y - south.Y) / (2.0 * kDerivativeStep);
        const double xByLongitude = (east.X - west.X) / (2.0 * kDerivativeStep);
        const double yByLongitude = (east.Y - west.Y) / (2.0 * kDerivativeStep);
        const double determinant = xByLatitude * yByLongitude - xByLongitude * yByLatitude;
        if (!std::isfinite(determinant) || determinant == 0.0)
            return;
        const double dx = point.X - reached.X;
        const double dy = point.Y - reached.Y;
        const double nextLatitude = latitude + (dx * yByLongitude - dy * xByLongitude) / determinant;
        const double nextLongitude = longitude + (xByLatitude * dy - yByLatitude * dx) / determinant;
        TDoubleCoord nextReached;
        if (!WGS84ToJTSK(nextLatitude, nextLongitude, nextReached))
            return;
        const double nextDistance = std::hypot(nextReached.X - point.X, nextReached.Y - point.Y);
        if (!(nextDistance < distance))
            return;
        latitude = nextLatitude;
        longitude = nextLongitude;
        reached = nextReached;
        distance = nextDistance;
    }
}

/// The Křovák projection of the Bessel position whose latitude has the sine `s`, at the longitude `lambda`
/// (radians); false when the computation fails. (1 + s)² / (1 − s²) is taken as (1 + s) / (1 − s), so the
/// conformal latitude needs one power.
bool KrovakOfSine(double s, double lambda, TDoubleCoord& point)
{
    const double w = kKrovakK * std::exp(kKrovakAlpha * (kKrovakE * std::log((1.0 - kKrovakE * s) / (1.0 + kKrovakE * s)) +
                                                         std::log((1.0 + s) / (1.0 - s))));
    const double sinU = (w - 1.0) / (w + 1.0);
    const double cosU = std::sqrt(1.0 - sinU * sinU);
    const double a = kKrovakAlpha * lambda;
    const double cosA = std::cos(a);
    const double sinA = std::sin(a);
    const double cosV = 0.907424504992097 * cosA + 0.420215144586493 * sinA;
    const double sinV = 0.420215144586493 * cosA - 0.907424504992097 * sinA;
    const double sinS = 0.863499969506341 * sinU + 0.504348889819882 * cosU * cosV;
    const double cosS = std::sqrt(1.0 - sinS * sinS);
    const double sinD = sinV * cosU / cosS;
    const double cosD = std::sqrt(1.0 - sinD * sinD);
    const double epsilon = kKrovakN * std::atan(sinD / cosD);
    const double rho = kKrovakRho * std::exp(-kKrovakN * std::log((1.0 + sinS) / cosS));
    const double y = rho * std::sin(epsilon);
    const double x = rho * std::cos(epsilon);
    if (!AllFinite({y, x}))
        return false;
    point = {y, x};
    return true;
}

} // namespace

void WGS84GeodeticToCartesian(double latitude, double longitude, double height, double& x, double& y, double& z)
{
    const double e2 = 1.0 - kWgsBOverA * kWgsBOverA;
    const double sinLatitude = std::sin(latitude);
    const double n = kWgsA / std::sqrt(1.0 - e2 * sinLatitude * sinLatitude);
    x = (n + height) * std::cos(latitude) * std::cos(longitude);
    y = (n + height) * std::cos(latitude) * std::sin(longitude);
    z = ((1.0 - e2) * n + height) * sinLatitude;
}

void HelmertWGS84ToBessel(double x, double y, double z, double& xb, double& yb, double& zb)
{
    xb = kHelmertScale * (x + kRotationZ * y - kRotationY * z) + kShiftX;
    yb = kHelmertScale * (-kRotationZ * x + y + kRotationX * z) + kShiftY;
    zb = kHelmertScale * (kRotationY * x - kRotationX * y + z) + kShiftZ;
}

void CartesianToBesselGeodetic(double x, double y, double z, double& latitude, double& longitude, double& height)
{
    const double e2 = 1.0 - kBesselBOverA * kBesselBOverA;
    const double p = std::sqrt(x * x + y * y);
    const double theta = std::atan(z * kBesselAOverB / p);
    const double sinTheta = std::sin(theta);
    const double cosTheta = std::cos(theta);
    const double t = (z + e2 * kBesselAOverB * kBesselA * sinTheta * sinTheta * sinTheta) /
                     (p - e2 * kBesselA * cosTheta * cosTheta * cosTheta);
    latitude = std::atan(t);
    height = std::sqrt(t * t + 1.0) * (p - kBesselA / std::sqrt((1.0 - e2) * t * t + 1.0));
    longitude = 2.0 * std::atan(y / (p + x));
}

bool WGS84ToBesselGeodetic(double& latitude, double& longitude, double& height)
{
    double x = 0;
    double y = 0;
    double z = 0;
    WGS84GeodeticToCartesian(latitude * kDegree, longitude * kDegree, height, x, y, z);
    double xb = 0;
    double yb = 0;
    double zb = 0;
    HelmertWGS84ToBessel(x, y, z, xb, yb, zb);
    double besselLatitude = 0;
    double besselLongitude = 0;
    double besselHeight = 0;
    CartesianToBesselGeodetic(xb, yb, zb, besselLatitude, besselLongitude, besselHeight);
    if (!AllFinite({besselLatitude, besselLongitude, besselHeight}))
        return false;
    latitude = besselLatitude / kDegree;
    longitude = besselLongitude / kDegree;
    height = besselHeight;
    return true;
}

bool WGS84ToBesselLatLon(double& latitude, double& longitude)
{
    double height = 0;
    return WGS84ToBesselGeodetic(latitude, longitude, height);
}

bool BesselToJTSK(double latitude, double longitude, TDoubleCoord& point)
{
    return KrovakOfSine(std::sin(latitude * kDegree), longitude * kDegree, point);
}

bool WGS84ToJTSK(double latitude, double longitude, TDoubleCoord& point)
{
    if (!(latitude >= 40.0 && latitude <= 60.0 && longitude >= 5.0 && longitude <= 25.0))
    {
        point = {0.0, 0.0};
        return false;
    }
    // The steps below (WGS84GeodeticToCartesian, HelmertWGS84ToBessel, CartesianToBesselGeodetic, BesselToJTSK)
    // in one, by the same formulas: the Bessel angles stay in radians, the height nobody reads is not worked out,
    // and the sine and cosine of an arctangent come from its argument (sin atan u = u / √(1 + u²), cos atan u =
    // 1 / √(1 + u²)).
    const double phiWgs = latitude * kDegree;
    const double lambdaWgs = longitude * kDegree;
    const double sinPhiWgs = std::sin(phiWgs);
    const double cosPhiWgs = std::cos(phiWgs);
    const double wgsE2 = 1.0 - kWgsBOverA * kWgsBOverA;
    const double n = kWgsA / std::sqrt(1.0 - wgsE2 * sinPhiWgs * sinPhiWgs);
    const double x = n * cosPhiWgs * std::cos(lambdaWgs);
    const double y = n * cosPhiWgs * std::sin(lambdaWgs);
    const double z = (1.0 - wgsE2) * n * sinPhiWgs;
    double xb = 0;
    double yb = 0;
    double zb = 0;
    HelmertWGS84ToBessel(x, y, z, xb, yb, zb);

    const double besselE2 = 1.0 - kBesselBOverA * kBesselBOverA;
    const double p = std::sqrt(xb * xb + yb * yb);
    const double u = zb * kBesselAOverB / p;
    const double cosTheta = 1.0 / std::sqrt(1.0 + u * u);
    const double sinTheta = u * cosTheta;
    const double t = (zb + besselE2 * kBesselAOverB * kBesselA * sinTheta * sinTheta * sinTheta) /
                     (p - besselE2 * kBesselA * cosTheta * cosTheta * cosTheta);
    const double s = t / std::sqrt(1.0 + t * t);
    const double lambda = 2.0 * std::atan(yb / (p + xb));

    return KrovakOfSine(s, lambda, point);
}

double JTSKDistance(const TDoubleCoord& a, const TDoubleCoord& b)
{
    const double distance = std::hypot(a.X - b.X, a.Y - b.Y);
    return distance < 0.0001 ? 0.0 : distance;
}

bool JTSKToWGS84(const TDoubleCoord& point, double& latitude, double& longitude)
{
    if (point.X == 0.0 && point.Y == 0.0)
    {
        latitude = 0.0;
        longitude = 0.0;
        return false;
    }
    // Probes in the order they are tried: south-west, south-east, north-west, north-east of the estimate.
    constexpr std::array<std::array<double, 2>, 4> kProbeSigns = {{{-1, -1}, {-1, 1}, {1, -1}, {1, 1}}};
    double estimateLatitude = kStartLatitude;
    double estimateLongitude = kStartLongitude;
    double step = kStartStep;
    int probes = 0;
    do
    {
        std::array<double, 4> errors{};
        for (std::size_t k = 0; k < kProbeSigns.size(); ++k)
        {
            TDoubleCoord probe;
            const bool converted = WGS84ToJTSK(estimateLatitude + kProbeSigns[k][0] * step,
                                               estimateLongitude + kProbeSigns[k][1] * step, probe);
            errors[k] = converted ? JTSKDistance(probe, point) : kFailedProbeError;
        }
        const double least = *std::min_element(errors.begin(), errors.end());
        // Every probe with the least error moves the estimate, so equal errors move it once each.
        for (std::size_t k = 0; k < kProbeSigns.size(); ++k)
        {
            if (errors[k] <= least)
            {
                estimateLatitude += kProbeSigns[k][0] * step / 2.0;
                estimateLongitude += kProbeSigns[k][1] * step / 2.0;
            }
        }
        step *= kStepShrink;
        probes += 4;
    } while (step >= kLeastStep && probes <= kProbeLimit);
    latitude = estimateLatitude;
    longitude = estimateLongitude;
    TDoubleCoord reached;
    const bool converted = WGS84ToJTSK(latitude, longitude, reached);
    const bool found =
        probes < kProbeLimit && converted && std::hypot(reached.X - point.X, reached.Y - point.Y) <= kFoundTolerance;
    // Only a found position is refined, so a refused point keeps the search's outputs and stays refused.
    if (found)
        RefineFoundPosition(point, latitude, longitude);
    return found;
}

std::string FormatAngleDeg(std::uint8_t mode, std::string& text, double angle)
{
    if (mode == 0)
    {
        const double value = std::nearbyint(angle * 60.0 * 1000.0) / 60.0 / 1000.0;
        const double degrees = std::trunc(value);
        const double minutes = std::nearbyint((value - degrees) * 60000.0) / 1000.0;
        text = std::to_string(static_cast<long long>(degrees)) + "° " + RealWithSeparator("%0.3f", minutes) + "'";
    }
    else if (mode == 1)
    {
        const double value = std::nearbyint(angle * 60.0 * 600.0) / 60.0 / 600.0;
        const double degrees = std::trunc(value);
        const double minutes = std::trunc((value - degrees) * 60.0);
        const double sixtieths = value * 60.0;
        const double seconds = std::nearbyint((sixtieths - std::trunc(sixtieths)) * 600.0) / 10.0;
        text = std::to_string(static_cast<long long>(degrees)) + "° " +
               std::to_string(static_cast<long long>(minutes)) + "' " + RealWithSeparator("%0.1f", seconds) + "''";
    }
    return text;
}

} // namespace devices
