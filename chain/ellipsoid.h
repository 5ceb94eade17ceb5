// The reference ellipsoid of the chosen datum, with the terms of its geodesic, and the datum
// table.
#pragma once

#include <array>
#include <cstddef>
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
  // The same with either end's latitude already on the auxiliary sphere (Reduced).
  void Inverse(const ReducedLatitude& beta1, double lon1, const ReducedLatitude& beta2,
               double lon2, double& distance, double& azimuth) const {
    GeodesicInverse(terms_, beta1, lon1, beta2, lon2, distance, azimuth);
  }
  // The distance and the direction at point 2 in which it grows (GeodesicInverseArrival).
  [[nodiscard]] GeodesicArrival InverseArrival(double lat1, double lon1, double lat2,
                                               double lon2) const {
    return GeodesicInverseArrival(terms_, lat1, lon1, lat2, lon2);
  }
  [[nodiscard]] GeodesicArrival InverseArrival(const ReducedLatitude& beta1, double lon1,
                                               const ReducedLatitude& beta2, double lon2) const {
    return GeodesicInverseArrival(terms_, beta1, lon1, beta2, lon2);
  }
  // A latitude (radians) on this ellipsoid's auxiliary sphere, for the inverses above.
  [[nodiscard]] ReducedLatitude Reduced(double latitude) const { return terms_.Reduced(latitude); }
  [[nodiscard]] ReducedLatitude Reduced(double sinLatitude, double cosLatitude) const {
    return terms_.Reduced(sinLatitude, cosLatitude);
  }

 private:
  double a_ = 0.0;
  double b_ = 0.0;
  double e2_ = 0.0;
  EllipsoidTerms terms_;
};

// The datums of the transmitter files, as the code tells them apart.
enum class DatumId { Wgs72, Nad, Wgs84 };

// Everything that names a datum or follows from it, in one row of the table.
struct Datum {
  DatumId id;
  std::int32_t number;               // the dialogue's answer that selects it
  std::string_view name;             // as the dialogue offers it and the coverage map names it
  std::string_view option;           // as --datum and the page's requests name it
  std::string_view displayName;      // as the page shows it
  std::string_view transmitterFile;  // in the current directory, trailing point included
  double semiMajorAxis;
  double semiMinorAxis;
};

inline constexpr std::array<Datum, 3> kDatums{{
    {DatumId::Wgs72, 1, "WGS-72", "wgs72", "WGS 72", "FWGS72.", 6378135.0, 6356750.52},
    {DatumId::Nad, 2, "NAD", "nad", "NAD", "FNAD.", 6378206.4, 6356583.8},
    {DatumId::Wgs84, 3, "WGS-84", "wgs84", "WGS 84", "FWGS84.", 6378137.0, 6356752.3142},
}};

// Each datum's row stands at the place of its id.
static_assert([] {
  for (std::size_t i = 0; i < kDatums.size(); ++i) {
    if (static_cast<std::size_t>(kDatums[i].id) != i) return false;
  }
  return true;
}());

[[nodiscard]] constexpr const Datum& DatumOf(DatumId id) {
  return kDatums[static_cast<std::size_t>(id)];
}

// The datum of the batch commands and the page when none is named.
inline constexpr DatumId kDefaultDatum = DatumId::Wgs84;

// The ellipsoid of a datum of the table.
inline Ellipsoid EllipsoidOf(const Datum& datum) {
  return Ellipsoid(datum.semiMajorAxis, datum.semiMinorAxis);
}

}  // namespace dialgp
