// The accuracy of a fix: 2drms and crossing angle from the readings' gradients agree with the
// same quantities from finite differences of the readings themselves, near the stations too.
#include "fix/fix_accuracy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "chain/dial_readings.h"
#include "fix/crossing_search.h"
#include "tests/fix/fixture_chain.h"
#include "tests/fix/shipped_chains.h"

namespace dialgp::testing {
namespace {

// Central differences over this step, metres: the readings' rounding (1e-12 us) and the
// curvature over the step both stay far below the tolerance.
constexpr double kStepMetres = 10.0;
// The ground-wave correction steps at this distance from a station (537 us of path): a
// difference across it is no derivative.
constexpr double kCorrectionStepMetres = 537.0 * 299.691162109375;

// The gradients of both readings by central differences north and east.
std::array<ReadingGradient, kPairCount> DifferencedGradients(const ChainModel& chain, Position at) {
  const Ellipsoid& ellipsoid = chain.ellipsoid();
  const double s = std::sin(at.latitude);
  const double w = 1.0 - ellipsoid.eccentricitySquared() * s * s;
  const double north =
      ellipsoid.semiMajorAxis() * (1.0 - ellipsoid.eccentricitySquared()) / (w * std::sqrt(w));
  const double east = ellipsoid.semiMajorAxis() * std::cos(at.latitude) / std::sqrt(w);
  const double dLat = kStepMetres / north;
  const double dLon = kStepMetres / east;
  const auto n = DialReadingsAt(chain, at.latitude + dLat, at.longitude);
  const auto sth = DialReadingsAt(chain, at.latitude - dLat, at.longitude);
  // West-positive longitudes: moving east lowers the longitude.
  const auto e = DialReadingsAt(chain, at.latitude, at.longitude - dLon);
  const auto wst = DialReadingsAt(chain, at.latitude, at.longitude + dLon);
  std::array<ReadingGradient, kPairCount> gradients{};
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    gradients[pair] = {(e[pair] - wst[pair]) / (2.0 * kStepMetres),
                       (n[pair] - sth[pair]) / (2.0 * kStepMetres)};
  }
  return gradients;
}

// Compares the accuracy from the analytic gradients at `at` with that from differenced ones;
// false where the differenced lines run parallel, which leaves nothing to compare.
bool CompareAccuracy(const ChainModel& chain, Position at,
                     const std::array<ReadingGradient, kPairCount>& gradients) {
  const FixAccuracy analytic = AccuracyOf(gradients, 0.1);
  const FixAccuracy differenced = AccuracyOf(DifferencedGradients(chain, at), 0.1);
  if (!std::isfinite(differenced.errorMetres)) return false;
  EXPECT_NEAR(analytic.errorMetres / differenced.errorMetres, 1.0, 0.01)
      << OracleDegrees(at.latitude) << " " << -OracleDegrees(at.longitude);
  EXPECT_NEAR(analytic.crossingDegrees, differenced.crossingDegrees, 0.05);
  return true;
}

TEST(FixAccuracy, AgreesWithFiniteDifferencesOfTheReadings) {
  const ShippedFile file = ReadShippedChains(ShippedDataDirectory() / "FWGS84.");
  ASSERT_FALSE(file.chains.empty());
  const Datum datum = *DatumOfFile("FWGS84.");
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  int compared = 0;
  for (const ShippedChain& shipped : file.chains) {
    const Ellipsoid ellipsoid = EllipsoidOf(datum);
    const ChainModel chain = PrepareChain(ChainOf(shipped, 0, 1), ellipsoid);
    for (int i = 0; i < 400; ++i) {
      const Position at{chain.masterLatitude(0) + 0.25 * unit(random),
                        chain.masterLongitude(0) + 0.4 * unit(random)};
      const ReadingsWithGradients computed =
          DialReadingsWithGradientsAt(chain, at.latitude, at.longitude);
      // A difference across the correction's step is no derivative; within a station's
      // clearance a position is outside reception.
      bool skipped = false;
      for (std::size_t pair = 0; pair < kPairCount; ++pair) {
        for (double d : {computed.masterDistance[pair], computed.secondaryDistance[pair]}) {
          skipped = skipped || std::fabs(d - kCorrectionStepMetres) < 100.0 ||
                    d < kStationClearanceMetres;
        }
      }
      if (skipped) continue;
      if (CompareAccuracy(chain, at, computed.gradients)) ++compared;
    }
  }
  EXPECT_GE(compared, 600);
}

// Near each station of the pairs, from the clearance (within it no receiver reads the chain)
// out to 10 km: there a reading's distances curve most and the ground-wave correction's curve
// is steepest, and the analytic gradients still agree with the differenced ones.
TEST(FixAccuracy, AgreesWithFiniteDifferencesNearTheStations) {
  const ShippedFile file = ReadShippedChains(ShippedDataDirectory() / "FWGS84.");
  ASSERT_FALSE(file.chains.empty());
  const Datum datum = *DatumOfFile("FWGS84.");
  std::mt19937_64 random(43);
  std::uniform_real_distribution<double> azimuth(0.0, 360.0);
  std::uniform_real_distribution<double> metres(kStationClearanceMetres, 10.0e3);
  int compared = 0;
  for (const ShippedChain& shipped : file.chains) {
    const Ellipsoid ellipsoid = EllipsoidOf(datum);
    const ChainModel chain = PrepareChain(ChainOf(shipped, 0, 1), ellipsoid);
    const Position stations[] = {{chain.masterLatitude(0), chain.masterLongitude(0)},
                                 {chain.secondaryLatitude(0), chain.secondaryLongitude(0)},
                                 {chain.secondaryLatitude(1), chain.secondaryLongitude(1)}};
    for (const Position& station : stations) {
      for (int i = 0; i < 40; ++i) {
        const Position at = Offset(ellipsoid, station, azimuth(random), metres(random));
        const ReadingsWithGradients computed =
            DialReadingsWithGradientsAt(chain, at.latitude, at.longitude);
        if (CompareAccuracy(chain, at, computed.gradients)) ++compared;
      }
    }
  }
  EXPECT_GE(compared, 600);
}

// Where the lines cross squarely on a short baseline the error is small, where they run
// nearly parallel it is large, and a sigma twice as large doubles it.
TEST(FixAccuracy, ScalesWithSigmaAndGrowsAsTheLinesTurnParallel) {
  const double g = 1.0 / 299.69;  // a gradient of length 1 per metre of path
  const FixAccuracy square = AccuracyOf({ReadingGradient{g, 0.0}, ReadingGradient{0.0, g}}, 0.1);
  EXPECT_NEAR(square.crossingDegrees, 90.0, 1e-9);
  // drms = sigma * sqrt(2) metres of path per unit gradient: 2drms = 2 * 0.1 * 299.69 * sqrt 2.
  EXPECT_NEAR(square.errorMetres, 2.0 * 0.1 * 299.69 * std::sqrt(2.0), 1e-6);
  const FixAccuracy twice = AccuracyOf({ReadingGradient{g, 0.0}, ReadingGradient{0.0, g}}, 0.2);
  EXPECT_NEAR(twice.errorMetres, 2.0 * square.errorMetres, 1e-6);
  const double angle = 5.0 * std::numbers::pi / 180.0;
  const FixAccuracy narrow = AccuracyOf(
      {ReadingGradient{g, 0.0}, ReadingGradient{g * std::cos(angle), g * std::sin(angle)}}, 0.1);
  EXPECT_NEAR(narrow.crossingDegrees, 5.0, 1e-9);
  EXPECT_NEAR(narrow.errorMetres, square.errorMetres / std::sin(angle), 1e-6);
  const FixAccuracy parallel = AccuracyOf({ReadingGradient{g, 0.0}, ReadingGradient{-g, 0.0}}, 0.1);
  EXPECT_EQ(parallel.crossingDegrees, 0.0);
  EXPECT_TRUE(std::isinf(parallel.errorMetres));
}

}  // namespace
}  // namespace dialgp::testing
