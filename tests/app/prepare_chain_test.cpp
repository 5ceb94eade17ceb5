// The chain precomputation: station angles and their hemisphere signs, the reading unit and
// the emission delay of each system code, and the reset of the shared status value.
#include "chain/prepare_chain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chain/angles.h"
#include "chain/secondary_phase.h"
#include "tests/fix/fixture_chain.h"

namespace dialgp::testing {
namespace {

// Sodano's closed form agrees with the exact geodesic to a few centimetres over these
// baselines; 1 ns of emission delay is 0.3 m of path.
constexpr double kEmissionDelayMicroseconds = 0.001;
constexpr double kLoranCSpeed = 299.691162109375;

TEST(PrepareChain, StationAnglesTakeTheHemisphereFromTheSignOfTheDegrees) {
  ChainStations stations = kNewEnglandChain;
  // 0 degrees 20 minutes south and 0 degrees 30 minutes 15 seconds east, stored as -0.0.
  stations.secondary1 = {-0.0, 20.0, 0.0, -0.0, 30.0, 15.0};
  // Minutes of 60 are not rejected: 10 degrees 60 minutes is about 11 degrees.
  stations.secondary2 = {-30.0, 60.0, 0.0, 10.0, 0.0, 36.0};
  Ellipsoid ellipsoid = Wgs84();
  const DialogueState chain = PreparedChain(stations, ellipsoid);

  EXPECT_EQ(chain.chain.masterLatitude(0), 42.0 * DegToRad);
  EXPECT_EQ(chain.chain.masterLongitude(0), 70.0 * DegToRad);
  EXPECT_EQ(chain.chain.masterLatitude(1), chain.chain.masterLatitude(0));
  EXPECT_EQ(chain.chain.secondaryLatitude(0), -(20.0 * MinToRad));
  EXPECT_EQ(chain.chain.secondaryLongitude(0), -((30.0 * MinToRad) + 15.0 * SecToRad));
  EXPECT_EQ(chain.chain.secondaryLatitude(1), -(30.0 * DegToRad + 60.0 * MinToRad));
  // The single-precision constants disagree by 5.8e-10 rad (4 mm) between 60 minutes and
  // one degree.
  EXPECT_NEAR(chain.chain.secondaryLatitude(1), -31.0 * DegToRad, 1e-9);
  EXPECT_EQ(chain.chain.secondaryLongitude(1), 10.0 * DegToRad + 36.0 * SecToRad);
  // The secondary at 0 deg 20 min S is a hyperbolic pair, not a single-station one.
  EXPECT_GT(chain.chain.emissionDelay(0), chain.stations.codingDelay[0]);
}

TEST(PrepareChain, EccentricityAndStatusAreDerivedAfresh) {
  Ellipsoid ellipsoid = DatumEllipsoid(2);
  DialogueState chain;
  chain.stations = SetUpStations(kNewEnglandChain);
  chain.statusFlag = -99.0;
  chain.currentLatitude = 0.5;
  chain.currentLongitude = -0.25;
  PrepareChain(chain, ellipsoid);
  const double a = 6378206.4;
  const double b = 6356583.8;
  EXPECT_EQ(ellipsoid.eccentricitySquared(), 1.0 - (b * b) / (a * a));
  EXPECT_EQ(chain.statusFlag, 1.0) << "the baselines' geodesic computation initialises";
  EXPECT_EQ(chain.currentLatitude, 0.5) << "the current position survives a station setup";
  EXPECT_EQ(chain.currentLongitude, -0.25);
}

// Per system code: reading unit, emission delay of each pair, and the status value after.
TEST(PrepareChain, ReadingUnitAndEmissionDelayByCode) {
  struct Case {
    std::string name;
    std::int32_t system;
    bool singleStationSecondPair;
    double metresPerUnit;
    bool phaseCorrected;
    bool fixedLoranADelay;
    double statusAfter;
  };
  const std::vector<Case> cases = {
      {"LORAN-C corrects the baseline time", kLoranC, false, kLoranCSpeed, true, false, 1.0},
      {"LORAN-A ignores coding delay, no baseline", kLoranA, false, 29468.087, false, true, 0.0},
      {"OMEGA has its own speed, uncorrected", kOmega, false, 299.708, false, false, 1.0},
      {"an unknown code is uncorrected microseconds", 7, false, kLoranCSpeed, false, false, 1.0},
      {"code 0 likewise", 0, false, kLoranCSpeed, false, false, 1.0},
      {"LORAN-C with a single-station second pair", kLoranC, true, kLoranCSpeed, true, false,
       1.0},
      {"LORAN-A with a single-station second pair", kLoranA, true, 29468.087, false, true, 0.0},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    ChainStations stations = kNewEnglandChain;
    stations.system = row.system;
    if (row.singleStationSecondPair) stations.secondary2 = kNoSecondary;
    Ellipsoid ellipsoid = Wgs84();
    const DialogueState chain = PreparedChain(stations, ellipsoid);
    EXPECT_EQ(chain.statusFlag, row.statusAfter);
    for (std::size_t pair = 0; pair < kPairCount; ++pair) {
      SCOPED_TRACE("pair " + std::to_string(pair + 1));
      EXPECT_EQ(chain.chain.metresPerUnit(pair), row.metresPerUnit);
      if (pair == 1 && row.singleStationSecondPair) {
        EXPECT_EQ(chain.chain.emissionDelay(pair), 0.0) << "no coding or emission delay";
        EXPECT_EQ(chain.chain.secondaryLatitude(pair), 0.0);
        continue;
      }
      if (row.fixedLoranADelay) {
        EXPECT_EQ(chain.chain.emissionDelay(pair), 900.0);
        continue;
      }
      double baselineTime =
          OracleDistance(ellipsoid, chain.chain.masterLatitude(pair),
                         chain.chain.masterLongitude(pair), chain.chain.secondaryLatitude(pair),
                         chain.chain.secondaryLongitude(pair)) /
          row.metresPerUnit;
      if (row.phaseCorrected) ApplySecondaryPhase(baselineTime);
      EXPECT_NEAR(chain.chain.emissionDelay(pair), chain.stations.codingDelay[pair] + baselineTime,
                  kEmissionDelayMicroseconds);
    }
  }
}

TEST(PrepareChain, SingleStationPairsAloneLeaveTheGeodesicUninitialised) {
  ChainStations stations = kNewEnglandChain;
  stations.secondary1 = kNoSecondary;
  stations.secondary2 = kNoSecondary;
  Ellipsoid ellipsoid = Wgs84();
  const DialogueState chain = PreparedChain(stations, ellipsoid);
  EXPECT_EQ(chain.statusFlag, 0.0);
  EXPECT_EQ(chain.chain.emissionDelay(0), 0.0);
  EXPECT_EQ(chain.chain.emissionDelay(1), 0.0);
  EXPECT_EQ(chain.chain.metresPerUnit(0), kLoranCSpeed);
}

TEST(PrepareChain, SecondaryOnTheEquatorOrTheGreenwichMeridianIsStillASecondary) {
  // Only both coordinates exactly zero make a single-station pair.
  ChainStations stations = kNewEnglandChain;
  stations.system = kOmega;
  stations.secondary1 = {0.0, 0.0, 0.0, 60.0, 0.0, 0.0};
  stations.secondary2 = {-0.0, 0.0, 0.0, -0.0, 0.0, 0.5};
  Ellipsoid ellipsoid = Wgs84();
  const DialogueState chain = PreparedChain(stations, ellipsoid);
  EXPECT_GT(chain.chain.emissionDelay(0), chain.stations.codingDelay[0] + 1000.0);
  EXPECT_GT(chain.chain.emissionDelay(1), chain.stations.codingDelay[1] + 1000.0);
}

}  // namespace
}  // namespace dialgp::testing
