// The geodesic inverse on the lines of its worked table, on the terms of two ellipsoids held
// side by side, and on the lines where the closed form would divide by zero or leave the
// arcsine's domain.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geodesy/geodesic_inverse.h"
#include "tests/geodesy/geodesy_test_constants.h"

namespace dialgp {
namespace {

using testing::kDegreesPerRadian;
using testing::kFullPi;
using testing::kRadiansPerDegree;
using testing::kWgs72A;
using testing::kWgs72B;
using testing::kWgs84A;
using testing::kWgs84B;

// The routine's own circle constants: its exact due-south answer is this value.
constexpr double kRoutinePi = 3.1415926536;
constexpr double kRoutineTwoPi = 6.2831853072;

// The table's values are given to the millimetre and to 1e-6 degree.
constexpr double kDistanceToleranceMetres = 0.0005;
constexpr double kAzimuthToleranceDegrees = 0.0000005;

struct Line {
  double lat1;  // radians, north positive
  double lon1;  // radians, west positive
  double lat2;
  double lon2;
};

Line LineFromDegrees(double lat1, double lon1, double lat2, double lon2) {
  return {lat1 * kRadiansPerDegree, lon1 * kRadiansPerDegree, lat2 * kRadiansPerDegree,
          lon2 * kRadiansPerDegree};
}

struct Result {
  double distance = 0.0;
  double azimuth = 0.0;
};

// One call on terms held for WGS-84.
Result InverseOnWgs84(const Line& line) {
  static const EllipsoidTerms wgs84(kWgs84A, kWgs84B);
  Result r;
  GeodesicInverse(wgs84, line.lat1, line.lon1, line.lat2, line.lon2, r.distance, r.azimuth);
  return r;
}

void ExpectAzimuthInRange(double azimuth) {
  EXPECT_TRUE(std::isfinite(azimuth)) << azimuth;
  EXPECT_GE(azimuth, 0.0);
  EXPECT_LE(azimuth, kRoutineTwoPi);
}

// The expected outputs of this closed form to the second power of the flattening, as its worked
// table gives them: not exact geodesics (GeographicLib's lengths of these lines differ by 7 mm
// to 8 cm), but what this routine must return, digit for digit, for the program's readings to
// be the ones it has always given.
TEST(GeodesicInverse, WorkedTableOnWgs84) {
  struct Row {
    std::string name;
    Line line;
    double distance;  // metres
    double azimuth;   // degrees, at point 1, away from point 2
  };
  const std::vector<Row> rows = {
      {"point 2 to the north-west, direction away is south-east",
       LineFromDegrees(40, 70, 41, 72), 202656.259, 123.870957},
      // The exact answer is 90 degrees; the zero cotangent of a due-west line is replaced by
      // 5e-08, which moves the azimuth by 5e-08 radians.
      {"along the equator", LineFromDegrees(0, 10, 0, 20), 1113194.866, 90.000003},
      {"across the 180 degree meridian", LineFromDegrees(10, 170, 20, -170), 2415317.937,
       119.576983},
      {"across the equator", LineFromDegrees(30, 80, -20, 100), 5933344.552, 23.661780},
      // Not 123.870957 - 180: the direction is taken at the other end of the line.
      {"first line exchanged", LineFromDegrees(41, 72, 40, 70), 202656.259, 302.571934},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Result r = InverseOnWgs84(row.line);
    EXPECT_NEAR(r.distance, row.distance, kDistanceToleranceMetres);
    EXPECT_NEAR(r.azimuth * kDegreesPerRadian, row.azimuth, kAzimuthToleranceDegrees);
  }
}

// Guards the absence of shared state: terms of two ellipsoids held side by side each give
// their own answer, in any order of calls.
TEST(GeodesicInverse, TermsHeldSideBySideDoNotInterfere) {
  const Line line = LineFromDegrees(40, 70, 41, 72);
  const EllipsoidTerms wgs84(kWgs84A, kWgs84B);
  const EllipsoidTerms wgs72(kWgs72A, kWgs72B);
  Result on84;
  Result on72;
  Result again84;
  GeodesicInverse(wgs84, line.lat1, line.lon1, line.lat2, line.lon2, on84.distance, on84.azimuth);
  GeodesicInverse(wgs72, line.lat1, line.lon1, line.lat2, line.lon2, on72.distance, on72.azimuth);
  GeodesicInverse(wgs84, line.lat1, line.lon1, line.lat2, line.lon2, again84.distance,
                  again84.azimuth);
  EXPECT_NEAR(on84.distance, 202656.259, kDistanceToleranceMetres);
  EXPECT_NEAR(on72.distance, 202656.195, kDistanceToleranceMetres);
  EXPECT_EQ(again84.distance, on84.distance);
  EXPECT_EQ(again84.azimuth, on84.azimuth);
}

TEST(GeodesicInverse, CoincidentPointsGiveZeroDistanceAndAFiniteDirection) {
  const std::vector<Line> points = {
      LineFromDegrees(0, 0, 0, 0),
      LineFromDegrees(40, 70, 40, 70),
      LineFromDegrees(-33.5, -151.25, -33.5, -151.25),
      LineFromDegrees(-10, 180, -10, 180),
      {kFullPi / 2, 1.0, kFullPi / 2, 1.0},
      {-kFullPi / 2, -kFullPi, -kFullPi / 2, -kFullPi},
  };
  for (const Line& p : points) {
    SCOPED_TRACE(::testing::Message() << p.lat1 << " " << p.lon1);
    const Result r = InverseOnWgs84(p);
    EXPECT_EQ(r.distance, 0.0);
    ExpectAzimuthInRange(r.azimuth);
  }
}

// On one meridian the cotangent of the azimuth would be x/0. The direction away from point 2
// is exactly due south (the routine's pi) when point 2 lies north, and 0 when it lies south.
TEST(GeodesicInverse, PointsOnOneMeridianGiveDueNorthOrDueSouth) {
  struct Row {
    std::string name;
    Line line;
    double azimuth;  // radians
  };
  const std::vector<Row> rows = {
      {"north along 70W", LineFromDegrees(40, 70, 41, 70), kRoutinePi},
      {"south along 70W", LineFromDegrees(41, 70, 40, 70), 0.0},
      {"north across the equator", LineFromDegrees(-5, -120, 5, -120), kRoutinePi},
      {"south on the 180 degree meridian", LineFromDegrees(10, 180, -60, 180), 0.0},
      {"equator to the north pole", {0.0, 0.5, kFullPi / 2, 0.5}, kRoutinePi},
      {"south pole to 80S", {-kFullPi / 2, -2.0, -80 * kRadiansPerDegree, -2.0}, kRoutinePi},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Result r = InverseOnWgs84(row.line);
    EXPECT_EQ(r.azimuth, row.azimuth);
    EXPECT_GT(r.distance, 0.0);
    EXPECT_TRUE(std::isfinite(r.distance));
  }
  // The length along the meridian is still the series': the first degree of latitude.
  EXPECT_NEAR(InverseOnWgs84(LineFromDegrees(0, 20, 1, 20)).distance, 110574.389,
              kDistanceToleranceMetres);
}

// Poles, antipodes and the ends of the longitude range: the series is far outside its range
// on nearly antipodal lines, but every answer must stay a finite number.
TEST(GeodesicInverse, PolesAndAntipodesGiveFiniteResults) {
  const double halfPi = kFullPi / 2;
  const std::vector<double> latitudes = {-halfPi, std::nextafter(-halfPi, 0.0), -1.0, -1e-300,
                                         0.0,     1e-300, 0.7,  std::nextafter(halfPi, 0.0),
                                         halfPi};
  const std::vector<double> longitudes = {-kFullPi, std::nextafter(-kFullPi, 0.0), -kRoutinePi / 2,
                                          -1e-300,  0.0, 1e-300, 2.5, kFullPi};
  for (const double lat1 : latitudes) {
    for (const double lon1 : longitudes) {
      for (const double lat2 : {-lat1, lat1, 0.0, halfPi, -halfPi}) {
        for (const double lon2 : longitudes) {
          const Result r = InverseOnWgs84({lat1, lon1, lat2, lon2});
          if (!std::isfinite(r.distance) || !std::isfinite(r.azimuth) || r.azimuth < 0.0 ||
              r.azimuth > kRoutineTwoPi) {
            ADD_FAILURE() << lat1 << " " << lon1 << " " << lat2 << " " << lon2 << ": "
                          << r.distance << " " << r.azimuth;
          }
        }
      }
    }
  }
  // Exact antipodes on the equator still give about half the equator's length (the series'
  // own error there is about 34 km).
  const Result equator = InverseOnWgs84({0.0, 0.0, 0.0, kFullPi});
  EXPECT_NEAR(equator.distance, 20003931.5, 40000.0);
}

}  // namespace
}  // namespace dialgp
