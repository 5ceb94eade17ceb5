// Azimuthal equidistant projection on the sphere of the map.
#include "batch/map_projection.h"

#include <cmath>
#include <numbers>

namespace dialgp::batch {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// A longitude folded into (-180, 180].
double FoldLongitude(double degrees) {
  // std::remainder gives -180 to 180 with both ends possible, so the lower end is moved to 180:
  // 190 becomes -170, and 540 becomes first -180, then 180.
  double folded = std::remainder(degrees, 360.0);
  if (folded <= -180.0) folded += 360.0;
  return folded;
}

}  // namespace

// `origin` is the pixel where the centre falls. The centre's sine and cosine are computed once
// here because both directions of the projection use them.
MapProjection::MapProjection(GeoPosition centre, double metresPerPixel, MapPoint origin)
    : centre_(centre),
      metresPerPixel_(metresPerPixel),
      origin_(origin),
      sinCentreLatitude_(std::sin(centre.latitude * kRadiansPerDegree)),
      cosCentreLatitude_(std::cos(centre.latitude * kRadiansPerDegree)) {}

// Turns the position into a unit vector seen from the centre, then lays it out at its true bearing
// and great-circle distance. `Inverse` undoes this.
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
  const double sinDistance = std::hypot(east, north);
  // With both sine and cosine given, atan2 covers the full 0 to pi and stays accurate near the
  // centre and near its antipode, where asin or acos would lose digits.
  const double angle = std::atan2(sinDistance, up);  // the distance from the centre, radians
  double x = 0.0;
  double y = 0.0;
  // A zero sine means no bearing to scale along. At the centre x and y stay 0; at the antipode,
  // which the projection spreads over a whole circle, the point due east is chosen.
  if (sinDistance > 0.0) {
    const double scale = kMapSphereRadius * angle / sinDistance;
    x = east * scale;
    y = north * scale;
  } else if (up < 0.0) {
    x = kMapSphereRadius * std::numbers::pi;
  }
  // Pixel y grows downwards, so north is subtracted.
  return {origin_.x + x / metresPerPixel_, origin_.y - y / metresPerPixel_};
}

std::optional<GeoPosition> MapProjection::Inverse(MapPoint point) const {
  const double x = (point.x - origin_.x) * metresPerPixel_;
  const double y = (origin_.y - point.y) * metresPerPixel_;
  const double rho = std::hypot(x, y);
  const double angle = rho / kMapSphereRadius;
  // Half the sphere's circumference is the farthest any ground lies from the centre; pixels beyond
  // that show no position.
  if (angle > std::numbers::pi) return std::nullopt;
  // Returning here avoids dividing by a zero `rho` below.
  if (rho == 0.0) return centre_;
  const double sinAngle = std::sin(angle);
  const double cosAngle = std::cos(angle);
  const double sinLatitude =
      cosAngle * sinCentreLatitude_ + y * sinAngle * cosCentreLatitude_ / rho;
  // Rounding can push the sine just past 1 or -1, where asin would give NaN.
  const double latitude = std::asin(std::fmax(-1.0, std::fmin(1.0, sinLatitude)));
  const double longitude = std::atan2(
      x * sinAngle, rho * cosCentreLatitude_ * cosAngle - y * sinCentreLatitude_ * sinAngle);
  return GeoPosition{latitude / kRadiansPerDegree,
                     FoldLongitude(centre_.longitude + longitude / kRadiansPerDegree)};
}

// Adds up unit vectors instead of averaging degrees, so that longitudes 170 and -170 on the
// equator meet at the 180 degree meridian and not at 0.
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
  // Vectors that cancel, such as two antipodal positions, leave only rounding noise as a
  // direction, so the first position is taken. The limit grows with the number of positions, as
  // the noise does.
  if (length < 1e-9 * static_cast<double>(positions.size())) return positions.front();
  const double horizontal = std::hypot(sumX, sumY);
  // atan2 needs only the ratio of its arguments, so the sum is not normalised. Straight over a
  // pole the longitude is set to 0.
  return {std::atan2(sumZ, horizontal) / kRadiansPerDegree,
          horizontal > 0.0 ? std::atan2(sumY, sumX) / kRadiansPerDegree : 0.0};
}

}  // namespace dialgp::batch
