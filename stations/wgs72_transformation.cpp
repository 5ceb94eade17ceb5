// The WGS 84 to WGS 72 datum shift through geocentric coordinates.
//
// phi latitude, lambda longitude (radians, east positive), h ellipsoidal height; X Y Z
// geocentric cartesian coordinates in metres; e2 the eccentricity squared, N the radius of
// curvature in the prime vertical.
#include "stations/wgs72_transformation.h"

#include <cmath>

namespace dialgp {
namespace {

// The datums' own ellipsoids, as the transformation defines them by a and 1/f.
struct ReferenceEllipsoid {
  double a;
  double inverseFlattening;
  double EccentricitySquared() const {
    const double f = 1.0 / inverseFlattening;
    return f * (2.0 - f);
  }
};
constexpr ReferenceEllipsoid kWgs84Ellipsoid{6378137.0, 298.257223563};
constexpr ReferenceEllipsoid kWgs72Ellipsoid{6378135.0, 298.26};

// EPSG:1238, WGS 72 to WGS 84, position-vector convention.
constexpr double kShiftZ = 4.5;                // metres
constexpr double kRotationZArcSeconds = 0.554;
constexpr double kScalePartsPerMillion = 0.219;

struct Geocentric {
  double x;
  double y;
  double z;
};

Geocentric ToGeocentric(const ReferenceEllipsoid& ellipsoid, double phi, double lambda) {
  const double e2 = ellipsoid.EccentricitySquared();
  const double sinPhi = std::sin(phi);
  const double n = ellipsoid.a / std::sqrt(1.0 - e2 * sinPhi * sinPhi);
  return {n * std::cos(phi) * std::cos(lambda), n * std::cos(phi) * std::sin(lambda),
          n * (1.0 - e2) * sinPhi};
}

// Latitude by fixed-point iteration on phi = atan(Z / (p (1 - e2 N / (N + h)))); ten passes
// bring it far below a millimetre at any height near the surface.
GeoPosition ToGeographic(const ReferenceEllipsoid& ellipsoid, const Geocentric& point) {
  const double e2 = ellipsoid.EccentricitySquared();
  const double p = std::hypot(point.x, point.y);
  double phi = std::atan2(point.z, p * (1.0 - e2));
  for (int pass = 0; pass < 10; ++pass) {
    const double sinPhi = std::sin(phi);
    const double n = ellipsoid.a / std::sqrt(1.0 - e2 * sinPhi * sinPhi);
    const double h = p / std::cos(phi) - n;
    phi = std::atan2(point.z, p * (1.0 - e2 * n / (n + h)));
  }
  return {phi / kRadiansPerDegree, std::atan2(point.y, point.x) / kRadiansPerDegree};
}

}  // namespace

GeoPosition Wgs84ToWgs72(GeoPosition wgs84) {
  const Geocentric p84 = ToGeocentric(kWgs84Ellipsoid, wgs84.latitude * kRadiansPerDegree,
                                      wgs84.longitude * kRadiansPerDegree);
  // Forward (WGS 72 to WGS 84): P84 = T + (1 + s) R P72 with the small-angle rotation
  // R = [[1, -rz, 0], [rz, 1, 0], [0, 0, 1]]. Inverted as PROJ inverts it: P72 = R' (P84 - T)
  // / (1 + s), R' the transpose.
  const double rz = kRotationZArcSeconds / 3600.0 * kRadiansPerDegree;
  const double scale = 1.0 + kScalePartsPerMillion * 1e-6;
  const double z = p84.z - kShiftZ;
  const Geocentric p72{(p84.x + rz * p84.y) / scale, (p84.y - rz * p84.x) / scale, z / scale};
  return ToGeographic(kWgs72Ellipsoid, p72);
}

}  // namespace dialgp
