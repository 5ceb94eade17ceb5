// Azimuthal equidistant projection on the sphere of the map.
#include "map/map_projection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace dialgp {
namespace {

// A longitude folded into (-180, 180].
double FoldLongitude(double degrees) {
  // remainder gives -180 to 180 with both ends possible, so the lower end is moved to the upper:
  // 190 becomes -170, and 540 becomes -180, then 180.
  double folded = std::remainder(degrees, 360.0);
  if (folded <= -180.0) folded += 360.0;
  return folded;
}

}  // namespace

// The centre's sine and cosine are kept because Forward and Inverse both need them for each point.
// metresPerPixel must not be zero, since Forward divides by it.
MapProjection::MapProjection(GeoPosition centre, double metresPerPixel, MapPoint origin)
    : centre_(centre),
      metresPerPixel_(metresPerPixel),
      origin_(origin),
      sinCentreLatitude_(std::sin(centre.latitude * kRadiansPerDegree)),
      cosCentreLatitude_(std::cos(centre.latitude * kRadiansPerDegree)) {}

MapPoint MapProjection::Forward(GeoPosition position) const {
  const double latitude = position.latitude * kRadiansPerDegree;
  const double longitude = (position.longitude - centre_.longitude) * kRadiansPerDegree;
  const double sinLatitude = std::sin(latitude);
  const double cosLatitude = std::cos(latitude);
  // The position's unit vector in the centre's frame: east, north and up.
  const double east = cosLatitude * std::sin(longitude);
  const double north =
      cosCentreLatitude_ * sinLatitude - sinCentreLatitude_ * cosLatitude * std::cos(longitude);
  const double up =
      sinCentreLatitude_ * sinLatitude + cosCentreLatitude_ * cosLatitude * std::cos(longitude);
  // The length of the horizontal part is the sine of the angle from the centre and up is its
  // cosine. atan2 of the two stays accurate near the centre and near the antipode, where acos of
  // up alone would lose digits.
  const double sinDistance = std::hypot(east, north);
  const double angle = std::atan2(sinDistance, up);  // the distance from the centre, radians
  double x = 0.0;
  double y = 0.0;
  if (sinDistance > 0.0) {
    // Stretches the horizontal vector from length sin(angle) to the arc length on the ground,
    // keeping its direction. A place 90 degrees away has sine 1 and lands about 10,007.6 km out.
    // At the centre itself this division would be 0 / 0, so x and y stay 0.
    const double scale = kMapSphereRadius * angle / sinDistance;
    x = east * scale;
    y = north * scale;
  } else if (up < 0.0) {
    x = kMapSphereRadius * std::numbers::pi;
  }
  // North is up on the ground but pixel y grows downwards, hence the minus; Inverse mirrors it.
  return {origin_.x + x / metresPerPixel_, origin_.y - y / metresPerPixel_};
}

std::optional<GeoPosition> MapProjection::Inverse(MapPoint point) const {
  const double x = (point.x - origin_.x) * metresPerPixel_;
  const double y = (origin_.y - point.y) * metresPerPixel_;
  const double rho = std::hypot(x, y);
  const double angle = rho / kMapSphereRadius;
  if (angle > std::numbers::pi) return std::nullopt;
  // Must come before the divisions by rho below.
  if (rho == 0.0) return centre_;
  const double sinAngle = std::sin(angle);
  const double cosAngle = std::cos(angle);
  const double sinLatitude =
      cosAngle * sinCentreLatitude_ + y * sinAngle * cosCentreLatitude_ / rho;
  // Rounding can push the sine slightly past 1 near a pole, where asin would give NaN.
  const double latitude = std::asin(std::fmax(-1.0, std::fmin(1.0, sinLatitude)));
  // This is the longitude relative to the centre's, so the sum may pass the date line and is
  // folded: centre 170 plus 30 gives 200, returned as -160.
  const double longitude = std::atan2(
      x * sinAngle, rho * cosCentreLatitude_ * cosAngle - y * sinCentreLatitude_ * sinAngle);
  return GeoPosition{latitude / kRadiansPerDegree,
                     FoldLongitude(centre_.longitude + longitude / kRadiansPerDegree)};
}

// Interpolates between the two unit vectors on the sphere and projects each step with Forward, so
// the line curves as the projection bends it.
std::vector<MapPoint> MapProjection::GreatCircle(GeoPosition a, GeoPosition b) const {
  const auto unit = [](GeoPosition p) {
    const double latitude = p.latitude * kRadiansPerDegree;
    const double longitude = p.longitude * kRadiansPerDegree;
    return std::array<double, 3>{std::cos(latitude) * std::cos(longitude),
                                 std::cos(latitude) * std::sin(longitude), std::sin(latitude)};
  };
  const std::array<double, 3> u = unit(a);
  const std::array<double, 3> v = unit(b);
  // Rounding may take the product of two equal unit vectors just above 1, outside the domain of
  // acos.
  const double dot = std::clamp(u[0] * v[0] + u[1] * v[1] + u[2] * v[2], -1.0, 1.0);
  const double angle = std::acos(dot);
  const MapPoint from = Forward(a);
  const MapPoint to = Forward(b);
  // Steps come from the straight pixel distance between the ends: 100 pixels give 12 steps and 13
  // points. Ends closer than 8 pixels still get one step, so both are returned.
  const auto steps =
      std::clamp(static_cast<int>(std::hypot(to.x - from.x, to.y - from.y) / 8.0), 1, 400);
  std::vector<MapPoint> points;
  for (int k = 0; k <= steps; ++k) {
    const double t = static_cast<double>(k) / steps;
    double wa = 1.0 - t;
    double wb = t;
    // For nearly coincident ends sin(angle) approaches zero as a divisor, and the plain linear
    // weights serve as well.
    if (angle > 1e-9) {
      wa = std::sin((1.0 - t) * angle) / std::sin(angle);
      wb = std::sin(t * angle) / std::sin(angle);
    }
    const double x = wa * u[0] + wb * v[0];
    const double y = wa * u[1] + wb * v[1];
    const double z = wa * u[2] + wb * v[2];
    // Both atan2 calls depend only on the vector's direction, so it needs no scaling to unit
    // length.
    points.push_back(Forward({std::atan2(z, std::hypot(x, y)) / kRadiansPerDegree,
                                          std::atan2(y, x) / kRadiansPerDegree}));
  }
  return points;
}

// Adding vectors instead of averaging degrees keeps the date line harmless: longitudes 179 and
// -179 on the equator meet at the date line, not at 0. The sum is not divided by the count, as
// only its direction is used.
GeoPosition MapProjection::MiddleOf(std::span<const GeoPosition> positions) {
  double sumX = 0.0;
  double sumY = 0.0;
  double sumZ = 0.0;
  for (const GeoPosition& position : positions) {
    const double latitude = position.latitude * kRadiansPerDegree;
    const double longitude = position.longitude * kRadiansPerDegree;
    sumX += std::cos(latitude) * std::cos(longitude);
    sumY += std::cos(latitude) * std::sin(longitude);
    sumZ += std::sin(latitude);
  }
  const double length = std::sqrt(sumX * sumX + sumY * sumY + sumZ * sumZ);
  if (positions.empty()) return {};
  // The limit grows with the count because length belongs to the sum, not the mean. Two opposite
  // places on the equator cancel out, and the first is returned.
  if (length < 1e-9 * static_cast<double>(positions.size())) return positions.front();
  const double horizontal = std::hypot(sumX, sumY);
  return {std::atan2(sumZ, horizontal) / kRadiansPerDegree,
          horizontal > 0.0 ? std::atan2(sumY, sumX) / kRadiansPerDegree : 0.0};
}

std::optional<PlaneBox> ExtentOf(const MapProjection& projection,
                                 std::span<const GeoPosition> places,
                                 std::optional<PlaneBox> box) {
  for (const GeoPosition& place : places) {
    const MapPoint p = projection.Forward(place);
    // The first place seeds the box with itself; starting from a zero box would wrongly take in
    // the plane's origin. A box passed in must come from the same projection, as its numbers are
    // compared directly.
    if (!box) box = PlaneBox{p.x, p.y, p.x, p.y};
    box->left = std::min(box->left, p.x);
    box->top = std::min(box->top, p.y);
    box->right = std::max(box->right, p.x);
    box->bottom = std::max(box->bottom, p.y);
  }
  return box;
}

}  // namespace dialgp
