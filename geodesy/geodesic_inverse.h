// Distance and direction between two positions on the reference ellipsoid, in closed form.
#pragma once

namespace dialgp {

// The distance between two points and the direction at point 2 in which it grows: the unit
// vector of the geodesic from point 1 continued past point 2, as east and north components.
// Both components are 0 for coincident points.
struct GeodesicArrival {
  double distance = 0.0;  // metres
  double east = 0.0;
  double north = 0.0;
};

// A latitude carried to the auxiliary sphere: the sine and cosine of its reduced latitude,
// all the inverse needs of either end. Worked out once for a position the inverse is asked
// about many times (a station, or a solver's estimate measured to each station), it gives
// the same distances and directions bit for bit as the latitude itself.
struct ReducedLatitude {
  double sine = 0.0;
  double cosine = 1.0;
};

// The multiples of the flattening that the inverse's series needs, derived once from the
// semi-axes. An immutable value, held by the chain model's Ellipsoid, which may be shared
// freely, as nothing changes it after construction.
class EllipsoidTerms {
 public:
  // No ellipsoid yet: every term zero, a sphere of radius zero.
  EllipsoidTerms() = default;
  // a and b are the semi-major and semi-minor axes in metres.
  EllipsoidTerms(double a, double b);

  double semiMinorAxis() const noexcept { return b_; }

  // The latitude (radians, north positive) on the auxiliary sphere of this ellipsoid; or
  // from the latitude's sine and cosine, where they serve more than the inverse.
  [[nodiscard]] ReducedLatitude Reduced(double latitude) const;
  [[nodiscard]] ReducedLatitude Reduced(double sinLatitude, double cosLatitude) const;

 private:
  friend void GeodesicInverse(const EllipsoidTerms& terms, const ReducedLatitude& beta1,
                              double lon1, const ReducedLatitude& beta2, double lon2,
                              double& distance, double& azimuth);
  friend GeodesicArrival GeodesicInverseArrival(const EllipsoidTerms& terms,
                                                const ReducedLatitude& beta1, double lon1,
                                                const ReducedLatitude& beta2, double lon2);
  // What the inverse gives after the distance: the azimuth at point 1, or the direction at
  // point 2.
  enum class Finish { Departure, Arrival };
  template <Finish kFinish>
  void Solve(const ReducedLatitude& beta1, double lon1, const ReducedLatitude& beta2,
             double lon2, double& distance, double& azimuth, double& east, double& north) const;

  double b_ = 0.0;
  double f_ = 0.0;               // 1 - b/a
  double f2_ = 0.0;              // f^2
  double fiveQuarterF2_ = 0.0;   // (5/4) f^2
  double halfF2_ = 0.0;          // f^2 / 2
  double quarterF2_ = 0.0;       // f^2 / 4
  double eighthF2_ = 0.0;        // f^2 / 8
  double sixteenthF2_ = 0.0;     // f^2 / 16
  double fPlusF2_ = 0.0;         // f + f^2
  double onePlusFPlusF2_ = 0.0;  // 1 + f + f^2
  double halfFPlusF2_ = 0.0;     // (f + f^2) / 2
};

// Sodano's non-iterative inverse on the auxiliary sphere, to the second power of the
// flattening, on the ellipsoid of `terms`. Latitudes in radians, north positive; longitudes in
// radians, WEST positive: any finite values, though only a longitude difference within
// +-2*pi folds onto the short way round (the dialogue's typed longitudes reach 999 degrees and
// its estimates stay within +-pi). distance is in metres; azimuth in [0, 2*pi) is the
// direction at point 1, clockwise from north, pointing directly away from point 2.
void GeodesicInverse(const EllipsoidTerms& terms, double lat1, double lon1, double lat2,
                     double lon2, double& distance, double& azimuth);

// The same with either end's latitude already on the auxiliary sphere (terms.Reduced).
void GeodesicInverse(const EllipsoidTerms& terms, const ReducedLatitude& beta1, double lon1,
                     const ReducedLatitude& beta2, double lon2, double& distance,
                     double& azimuth);

// The same inverse giving the distance (bit for bit the distance above) and the direction at
// point 2 in which it grows, for the gradient of a distance at its far end.
[[nodiscard]] GeodesicArrival GeodesicInverseArrival(const EllipsoidTerms& terms, double lat1,
                                                     double lon1, double lat2, double lon2);
[[nodiscard]] GeodesicArrival GeodesicInverseArrival(const EllipsoidTerms& terms,
                                                     const ReducedLatitude& beta1, double lon1,
                                                     const ReducedLatitude& beta2, double lon2);

}  // namespace dialgp
