// The reference ellipsoid of the chosen datum, with the terms of its geodesic, and the datum
// table.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "geodesy/geodesic_inverse.h"

namespace dialgp {

// An ellipsoid and the multiples of its flattening that the geodesic inverse needs, all
// derived once from the two semi-axes: an immutable value, as GeographicLib's Geodesic object
// is, so that whoever converts on it holds one value and may share it freely.
class Ellipsoid {
 public:
  // No ellipsoid yet: both axes zero.
  Ellipsoid() = default;
  // a and b are the semi-major and semi-minor axes in metres.
  Ellipsoid(double semiMajorAxis, double semiMinorAxis)
      : a_(semiMajorAxis),
        b_(semiMinorAxis),
        e2_(1.0 - (semiMinorAxis * semiMinorAxis) / (semiMajorAxis * semiMajorAxis)),
        terms_(semiMajorAxis, semiMinorAxis) {}

  double semiMajorAxis() const noexcept { return a_; }
  double semiMinorAxis() const noexcept { return b_; }
  // 1 - (b*b)/(a*a).
  double eccentricitySquared() const noexcept { return e2_; }

  // The geodesic inverse on this ellipsoid (GeodesicInverse): distance in metres, azimuth at
  // point 1 pointing directly away from point 2. Radians, north and WEST positive.
  void Inverse(double lat1, double lon1, double lat2, double lon2, double& distance,
               double& azimuth) const {
    GeodesicInverse(terms_, lat1, lon1, lat2, lon2, distance, azimuth);
  }
  // The distance and the direction at point 2 in which it grows (GeodesicInverseArrival).
  [[nodiscard]] GeodesicArrival InverseArrival(double lat1, double lon1, double lat2,
                                               double lon2) const {
    return GeodesicInverseArrival(terms_, lat1, lon1, lat2, lon2);
  }

 private:
  double a_ = 0.0;
  double b_ = 0.0;
  double e2_ = 0.0;
  EllipsoidTerms terms_;
};

struct Datum {
  std::int32_t number;               // the answer that selects it
  std::string_view name;
  std::string_view transmitterFile;  // in the current directory, trailing point included
  double semiMajorAxis;
  double semiMinorAxis;
};

inline constexpr std::array<Datum, 3> kDatums{{
    {1, "WGS-72", "FWGS72.", 6378135.0, 6356750.52},
    {2, "NAD", "FNAD.", 6378206.4, 6356583.8},
    {3, "WGS-84", "FWGS84.", 6378137.0, 6356752.3142},
}};

// The ellipsoid of a datum of the table.
inline Ellipsoid EllipsoidOf(const Datum& datum) {
  return Ellipsoid(datum.semiMajorAxis, datum.semiMinorAxis);
}

}  // namespace dialgp
