// Accuracy of the closed-form geodesic inverse against GeographicLib's exact geodesic, over a
// fixed seeded set of random WGS-84 lines in distance bands.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <GeographicLib/Geodesic.hpp>
#include <gtest/gtest.h>

#include "geodesy/geodesic_inverse.h"
#include "tests/geodesy/geodesy_test_constants.h"

namespace dialgp {
namespace {

using testing::kDegreesPerRadian;
using testing::kRadiansPerDegree;
using testing::kWgs84A;
using testing::kWgs84B;

// Lines per band: enough to reach the band's worst cases within a few tenths of what a million
// lines show, few enough for a sanitizer build.
constexpr int kLinesPerBand = 50000;

// Uniform double in [0, 1) from the top 53 bits, so that the lines are the same with every
// standard library (the distributions of <random> are not specified bit for bit).
double Uniform(std::mt19937_64& engine) {
  return static_cast<double>(engine() >> 11) * 0x1.0p-53;
}

struct Band {
  std::string name;
  double shortest;  // metres
  double longest;
  double distanceBound;  // metres, largest error allowed; NaN asserts finite results only
  double azimuthBound;   // degrees
  std::uint64_t seed;
};

struct Errors {
  double distance = 0.0;  // metres
  double azimuth = 0.0;   // degrees
  double arrival = 0.0;   // degrees, the direction at point 2
  bool allFinite = true;
  bool sameDistance = true;  // the arrival form gives the distance bit for bit
};

// Lines from a point uniform on the ellipsoid's sphere of latitudes, in a uniform direction,
// of a length uniform in the band; point 2 comes from the exact direct problem, and the exact
// inverse gives the reference distance and direction.
Errors MeasureBand(const Band& band, int lines) {
  const GeographicLib::Geodesic& exact = GeographicLib::Geodesic::WGS84();
  std::mt19937_64 engine(band.seed);
  const EllipsoidTerms wgs84(kWgs84A, kWgs84B);
  Errors worst;
  for (int i = 0; i < lines; ++i) {
    const double lat1 = std::asin(2.0 * Uniform(engine) - 1.0) * kDegreesPerRadian;
    const double lonEast1 = 360.0 * Uniform(engine) - 180.0;
    const double towards = 360.0 * Uniform(engine) - 180.0;
    const double length = band.shortest + (band.longest - band.shortest) * Uniform(engine);
    double lat2 = 0.0;
    double lonEast2 = 0.0;
    exact.Direct(lat1, lonEast1, towards, length, lat2, lonEast2);
    double exactDistance = 0.0;
    double exactTowards = 0.0;
    double exactAtPoint2 = 0.0;
    exact.Inverse(lat1, lonEast1, lat2, lonEast2, exactDistance, exactTowards, exactAtPoint2);

    // The routine takes west-positive longitudes and gives the direction away from point 2.
    double distance = 0.0;
    double away = 0.0;
    GeodesicInverse(wgs84, lat1 * kRadiansPerDegree, -lonEast1 * kRadiansPerDegree,
                    lat2 * kRadiansPerDegree, -lonEast2 * kRadiansPerDegree, distance, away);
    if (!std::isfinite(distance) || !std::isfinite(away)) {
      worst.allFinite = false;
      continue;
    }
    double azimuthError = std::fabs(std::remainder(
        away * kDegreesPerRadian - (exactTowards + 180.0), 360.0));
    worst.distance = std::max(worst.distance, std::fabs(distance - exactDistance));
    worst.azimuth = std::max(worst.azimuth, azimuthError);

    const GeodesicArrival arrival =
        GeodesicInverseArrival(wgs84, lat1 * kRadiansPerDegree, -lonEast1 * kRadiansPerDegree,
                               lat2 * kRadiansPerDegree, -lonEast2 * kRadiansPerDegree);
    worst.sameDistance = worst.sameDistance && arrival.distance == distance;
    const double arrivalDegrees = std::atan2(arrival.east, arrival.north) * kDegreesPerRadian;
    worst.arrival = std::max(
        worst.arrival, std::fabs(std::remainder(arrivalDegrees - exactAtPoint2, 360.0)));
  }
  return worst;
}

// The bounds sit just above the worst errors of a million lines per band. Past 15000 km the
// second-order series leaves its range (tens of metres, and hundreds of kilometres on nearly
// antipodal lines near the equator), so there only finite results are asserted.
TEST(GeodesicInverseAccuracy, AgreesWithTheExactGeodesicByDistanceBand) {
  const double finiteOnly = std::nan("");
  const std::vector<Band> bands = {
      {"up to 1000 km", 0.0, 1.0e6, 0.04, 1.2e-6, 1001},
      {"1000 to 5000 km", 1.0e6, 5.0e6, 0.19, 1.2e-6, 1002},
      {"5000 to 15000 km", 5.0e6, 1.5e7, 0.6, 1.5e-5, 1003},
      {"beyond 15000 km", 1.5e7, 2.0e7, finiteOnly, finiteOnly, 1004},
  };
  for (const Band& band : bands) {
    SCOPED_TRACE(band.name);
    const Errors worst = MeasureBand(band, kLinesPerBand);
    EXPECT_TRUE(worst.allFinite);
    EXPECT_TRUE(worst.sameDistance);
    if (!std::isnan(band.distanceBound)) {
      EXPECT_LE(worst.distance, band.distanceBound);
      EXPECT_LE(worst.azimuth, band.azimuthBound);
      EXPECT_LE(worst.arrival, band.azimuthBound);
    }
  }
}

// On these lines of an arc near 90 degrees the two squares of the arc's sine sum to enough
// more than 1 that the sine rounds past 1, where the arcsine would give NaN; held to 1, the
// answer stays as good as the series is at that length.
TEST(GeodesicInverseAccuracy, ArcSineRoundedPastOneIsHeldToOne) {
  struct Line {
    double lat1;  // radians, north positive
    double lon1;  // radians, west positive
    double lat2;
    double lon2;
  };
  const std::vector<Line> lines = {
      {0.71173224586305195, -0.48595903809743302, 0.61417488656619712, -2.705458148419662},
      {-0.13783846715190862, 0.87797233953213738, 1.1671418747610747, -0.36433764348853803},
      {0.8416896960654483, -0.14288176530811617, -0.65635355971478393, -0.68522369232136482},
  };
  const GeographicLib::Geodesic& exact = GeographicLib::Geodesic::WGS84();
  for (const Line& line : lines) {
    SCOPED_TRACE(::testing::Message() << line.lat1 << " " << line.lon1);
    const EllipsoidTerms wgs84(kWgs84A, kWgs84B);
    double distance = 0.0;
    double away = 0.0;
    GeodesicInverse(wgs84, line.lat1, line.lon1, line.lat2, line.lon2, distance, away);
    double exactDistance = 0.0;
    double exactTowards = 0.0;
    double exactAtPoint2 = 0.0;
    exact.Inverse(line.lat1 * kDegreesPerRadian, -line.lon1 * kDegreesPerRadian,
                  line.lat2 * kDegreesPerRadian, -line.lon2 * kDegreesPerRadian, exactDistance,
                  exactTowards, exactAtPoint2);
    EXPECT_NEAR(distance, exactDistance, 0.6);
    EXPECT_NEAR(std::remainder(away * kDegreesPerRadian - (exactTowards + 180.0), 360.0), 0.0,
                1.5e-5);
  }
}

}  // namespace
}  // namespace dialgp
