// The projection of the coverage map: azimuthal equidistant on a sphere, about a centre chosen
// for the chain, so that a chain anywhere on the globe, a pole or the date line among its
// stations, is drawn with the same small distortion near its middle.
#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "geodesy/geo_position.h"

namespace dialgp {

// A point of the picture in pixels: x to the right, y down.
struct MapPoint {
  double x = 0.0;
  double y = 0.0;
};

// A rectangle of the plane of a projection.
struct PlaneBox {
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;
  // The longer of its sides.
  double span() const { return std::max(right - left, bottom - top); }
};

// The mean radius of the earth, metres: the sphere of the picture.
inline constexpr double kMapSphereRadius = 6371008.8;

// Every distance from the centre is drawn true to scale, and every direction from it true;
// across the directions from the centre the scale grows slowly with the distance from it
// (by 0.4 % at 1000 km, 1.6 % at 2000 km).
class MapProjection {
 public:
  // The centre is drawn at `origin`, and a metre along the ground from it is
  // 1 / metresPerPixel pixels.
  MapProjection(GeoPosition centre, double metresPerPixel, MapPoint origin);

  const GeoPosition& centre() const { return centre_; }
  double metresPerPixel() const { return metresPerPixel_; }
  const MapPoint& origin() const { return origin_; }

  // Where a position is drawn. The centre's antipode, which has no one place, is drawn on the
  // circle it fills, to the right of the centre.
  MapPoint Forward(GeoPosition position) const;
  // The position drawn at a point; nullopt for a point beyond the antipode's circle.
  std::optional<GeoPosition> Inverse(MapPoint point) const;

  // The points of the great circle from a to b as drawn, some 8 pixels apart (400 at most).
  std::vector<MapPoint> GreatCircle(GeoPosition a, GeoPosition b) const;

  // The middle of some positions: the direction of the mean of their unit vectors, or the
  // first position when that mean is nearly zero (positions spread evenly round the globe).
  static GeoPosition MiddleOf(std::span<const GeoPosition> positions);

 private:
  GeoPosition centre_;
  double metresPerPixel_;
  MapPoint origin_;
  double sinCentreLatitude_;
  double cosCentreLatitude_;
};

// The smallest box that holds `box` (where given) and the places on `projection`; none when
// there is neither.
std::optional<PlaneBox> ExtentOf(const MapProjection& projection,
                                 std::span<const GeoPosition> places,
                                 std::optional<PlaneBox> box = std::nullopt);

}  // namespace dialgp
