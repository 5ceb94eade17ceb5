// The fix solver: convergence from a start some way off, the pass limit, the longitude wrap,
// range lines of position, and geometry where no step can be taken.
#include "fix/solve_fix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/dial_readings_to_gp.h"
#include "app/gp_to_dial_readings.h"
#include "chain/dial_readings.h"
#include "tests/fix/fixture_chain.h"
#include "tests/fix/shipped_chains.h"

namespace dialgp::testing {
namespace {

// A converged fix is this close to the position whose readings were solved (the last step
// is at most 2 m and the iteration converges quadratically).
constexpr double kFixMetres = 0.05;
constexpr std::int32_t kTypicalPassLimit = 5;
// The readings at a converged estimate match the ones solved to well within 1 m of path.
constexpr double kConvergedMicroseconds = 0.003;

struct Outcome {
  Position position;
  double statusFlag;
  std::int32_t passes;
};

// The dialogue's solver from `start`, on a copy of the chain with its status flag as the chain
// precomputation left it, or as given (a failure's -99.0, a fresh setup's 0.0).
Outcome Solve(DialogueState chain, const std::array<double, 2>& readings, Position start,
              std::optional<double> statusFlag = std::nullopt) {
  chain.currentLatitude = start.latitude;
  chain.currentLongitude = start.longitude;
  if (statusFlag) chain.statusFlag = *statusFlag;
  std::int32_t passes = -1;
  SolveFix(chain, readings, passes);
  return {{chain.currentLatitude, chain.currentLongitude}, chain.statusFlag, passes};
}

// Two range lines of position: pair 1 and pair 2 are single-station pairs on different
// masters, so both readings are path terms.
DialogueState RangeRangeChain(const Ellipsoid& ellipsoid) {
  DialogueState chain;
  chain.stations.pairSystem = {kOmega, kOmega};
  StorePosition(chain.stations, 0, false, {40.0, 0.0, 0.0, 70.0, 0.0, 0.0});
  StorePosition(chain.stations, 1, false, {40.0, 0.0, 0.0, 64.0, 0.0, 0.0});
  PrepareChain(chain, ellipsoid);
  return chain;
}

// The last pass's geometry stands for the fix's: its gradients are those at the fix, for
// hyperbolic and range lines alike.
TEST(SolveFix, LastPassGivesTheGradientsAtTheFix) {
  Ellipsoid wgs84 = Wgs84();
  Ellipsoid ranges = Wgs84();
  const ChainModel hyperbolic = PreparedChain(kNewEnglandChain, wgs84).chain;
  const ChainModel rangeRange = RangeRangeChain(ranges).chain;
  struct Case {
    std::string name;
    const ChainModel& chain;
    const Ellipsoid& ellipsoid;
    Position at;
  };
  const Case cases[] = {
      {"hyperbolic", hyperbolic, wgs84, FromDegrees(40.5, 70.2)},
      {"hyperbolic far", hyperbolic, wgs84, FromDegrees(35.0, 62.0)},
      {"ranges", rangeRange, ranges, FromDegrees(45.0, 66.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadingsWithGradients exact =
        DialReadingsWithGradientsAt(c.chain, c.at.latitude, c.at.longitude);
    const Position start = Offset(c.ellipsoid, c.at, 40.0, 15.0e3);
    const FixSolution fix = SolveFix(c.chain, start.latitude, start.longitude, exact.readings);
    ASSERT_EQ(fix.outcome, FixOutcome::Converged);
    const std::array<ReadingGradient, 2> gradients = GradientsOf(c.chain, fix.lastPass);
    for (std::size_t pair = 0; pair < 2; ++pair) {
      const double size = std::hypot(exact.gradients[pair].east, exact.gradients[pair].north);
      EXPECT_NEAR(gradients[pair].east, exact.gradients[pair].east, 1e-5 * size);
      EXPECT_NEAR(gradients[pair].north, exact.gradients[pair].north, 1e-5 * size);
      EXPECT_NEAR(fix.lastPass.masterDistance[pair], exact.masterDistance[pair], 2.0);
    }
  }
}

// A chain's pairs share their master, and the readings and the solver measure it once for
// both; pairs on two masters measure each. Either way every pair reads bit for bit what it
// reads alone, and the solver finds the position whose readings it was given.
TEST(SolveFix, PairsOnOneMasterOrTwoReadAsEachPairAlone) {
  Ellipsoid wgs84 = Wgs84();
  const ChainModel shared = PreparedChain(kNewEnglandChain, wgs84).chain;
  PreparedPairs apart = shared.pairs();
  apart.masterLatitude[1] += 1.5 * DegToRad;
  apart.masterLongitude[1] -= 2.0 * DegToRad;
  const ChainModel twoMasters(wgs84, apart);
  ASSERT_TRUE(shared.sharesMaster());
  ASSERT_FALSE(twoMasters.sharesMaster());
  for (const ChainModel* chain : {&shared, &twoMasters}) {
    SCOPED_TRACE(chain->sharesMaster() ? "one master" : "two masters");
    for (const Position at : {FromDegrees(40.5, 70.2), FromDegrees(43.2, 66.1)}) {
      const ReadingsWithGradients both =
          DialReadingsWithGradientsAt(*chain, at.latitude, at.longitude);
      for (std::size_t pair = 0; pair < 2; ++pair) {
        const PairReading alone =
            PairReadingAt(wgs84, PairOf(*chain, pair), at.latitude, at.longitude);
        EXPECT_EQ(both.readings[pair], alone.reading);
        EXPECT_EQ(both.gradients[pair].east, alone.gradient.east);
        EXPECT_EQ(both.gradients[pair].north, alone.gradient.north);
        EXPECT_EQ(both.masterDistance[pair], alone.masterDistance);
        EXPECT_EQ(both.secondaryDistance[pair], alone.secondaryDistance);
      }
      const Position start = Offset(wgs84, at, 200.0, 20.0e3);
      const FixSolution fix = SolveFix(*chain, start.latitude, start.longitude, both.readings);
      ASSERT_EQ(fix.outcome, FixOutcome::Converged);
      EXPECT_LE(MetresBetween(wgs84, {fix.latitude, fix.longitude}, at), kFixMetres);
    }
  }
}

TEST(SolveFix, ConvergesFromTwentyKilometresOff) {
  struct Case {
    std::string name;
    ChainStations stations;
    Position truth;
    std::optional<double> startStatus;
  };
  ChainStations equatorSecondary = kNewEnglandChain;
  equatorSecondary.system = kOmega;
  equatorSecondary.master = {5.0, 0.0, 0.0, 30.0, 0.0, 0.0};
  equatorSecondary.secondary1 = {0.0, 0.0, 0.0, 25.0, 0.0, 0.0};  // hyperbolic, on the equator
  equatorSecondary.secondary2 = {8.0, 0.0, 0.0, 24.0, 0.0, 0.0};
  ChainStations loranA = kNewEnglandChain;
  loranA.system = kLoranA;
  const std::vector<Case> cases = {
      {"LORAN-C chain", kNewEnglandChain, FromDegrees(41.5, 68.75), std::nullopt},
      {"entered after a failure", kNewEnglandChain, FromDegrees(41.5, 68.75), -99.0},
      {"first computation after a setup", kNewEnglandChain, FromDegrees(43.0, 71.0), 0.0},
      {"secondary on the equator", equatorSecondary, FromDegrees(3.0, 27.0), std::nullopt},
      {"range and hyperbola", kNewEnglandRangeChain, FromDegrees(40.5, 69.0), std::nullopt},
      {"LORAN-A units", loranA, FromDegrees(41.0, 70.5), std::nullopt},
      {"south and east", kTasmanChain, FromDegrees(-34.5, -150.0), std::nullopt},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    Ellipsoid ellipsoid = Wgs84();
    const DialogueState chain = PreparedChain(row.stations, ellipsoid);
    const std::array<double, 2> readings = ReadingsAt(chain, row.truth);
    for (double azimuth : {0.0, 135.0, 250.0}) {
      SCOPED_TRACE("start bearing " + std::to_string(azimuth));
      const Outcome fix =
          Solve(chain, readings, Offset(ellipsoid, row.truth, azimuth, 20000.0), row.startStatus);
      EXPECT_EQ(fix.statusFlag, 1.0);
      EXPECT_LE(MetresBetween(ellipsoid, fix.position, row.truth), kFixMetres);
      EXPECT_LE(fix.passes, kTypicalPassLimit);
    }
  }
}

TEST(SolveFix, StartOnTheFixTakesOnePass) {
  Ellipsoid ellipsoid = Wgs84();
  const DialogueState chain = PreparedChain(kNewEnglandChain, ellipsoid);
  const Position truth = FromDegrees(41.5, 68.75);
  const Outcome fix = Solve(chain, ReadingsAt(chain, truth), truth);
  EXPECT_EQ(fix.passes, 1);
  EXPECT_EQ(fix.statusFlag, 1.0);
  EXPECT_LE(MetresBetween(ellipsoid, fix.position, truth), kFixMetres);
}

TEST(SolveFix, RangeCirclesGiveTheIntersectionNearerTheStart) {
  Ellipsoid ellipsoid = Wgs84();
  const DialogueState chain = RangeRangeChain(ellipsoid);
  const Position north = FromDegrees(43.0, 67.0);
  const std::array<double, 2> readings = ReadingsAt(chain, north);
  // The circles about the two masters on the parallel of 40 N also cross south of it.
  const Position fromNorth = Solve(chain, readings, FromDegrees(44.0, 66.0)).position;
  const Outcome fromSouth = Solve(chain, readings, FromDegrees(36.0, 66.0));
  EXPECT_LE(MetresBetween(ellipsoid, fromNorth, north), kFixMetres);
  EXPECT_EQ(fromSouth.statusFlag, 1.0);
  EXPECT_LT(fromSouth.position.latitude, 40.0 * DegToRad);
  EXPECT_NEAR(fromSouth.position.longitude, north.longitude, 1e-3);
}

TEST(SolveFix, EstimateCrossingTheAntimeridianIsWrapped) {
  // A chain about 180 degrees; the fix is east of the meridian (negative), the start west.
  ChainStations stations = kNewEnglandChain;
  stations.system = kOmega;
  stations.master = {50.0, 0.0, 0.0, 179.0, 0.0, 0.0};
  stations.secondary1 = {54.0, 0.0, 0.0, -177.0, 0.0, 0.0};
  stations.secondary2 = {47.0, 0.0, 0.0, -176.0, 0.0, 0.0};
  Ellipsoid ellipsoid = Wgs84();
  const DialogueState chain = PreparedChain(stations, ellipsoid);
  const Position truth = FromDegrees(50.5, -179.9);
  const Outcome fix = Solve(chain, ReadingsAt(chain, truth), FromDegrees(50.4, 179.9));
  EXPECT_EQ(fix.statusFlag, 1.0);
  EXPECT_LE(MetresBetween(ellipsoid, fix.position, truth), kFixMetres);
  EXPECT_LT(fix.position.longitude, 0.0);
  EXPECT_GT(fix.position.longitude, -3.14159265365);
}

TEST(SolveFix, ReadingsWithNoCrossingFailOnThe26thPass) {
  Ellipsoid ellipsoid = Wgs84();
  const DialogueState chain = PreparedChain(kNewEnglandChain, ellipsoid);
  // Pair 1 reads 132 us beyond its largest reading (coding delay plus twice the baseline
  // time, on the baseline extension behind the master): no position gives it, and the
  // estimate keeps moving about the chain without converging.
  const double largestReading = 2.0 * chain.chain.emissionDelay(0) - chain.stations.codingDelay[0];
  const std::array<double, 2> readings = {largestReading + 132.0, 28752.20};
  const Outcome fix = Solve(chain, readings, FromDegrees(41.5, 68.75));
  EXPECT_EQ(fix.statusFlag, -99.0);
  EXPECT_EQ(fix.passes, 26);
  EXPECT_TRUE(std::isfinite(fix.position.latitude));
  EXPECT_TRUE(std::isfinite(fix.position.longitude));
}

// Starts far from the chain whose iterations wander about the globe before they settle, found
// by a search; each count holds for starts 1e-7 rad either side. Converging on pass 25 is a
// fix; converging on pass 26 is not, though the estimate then satisfies both readings.
TEST(SolveFix, ConvergingOnPass25IsAFixAndOnPass26IsNot) {
  struct Case {
    std::string name;
    std::array<double, 2> readings;
    Position start;
    std::int32_t passes;
    double statusFlag;
  };
  const std::vector<Case> cases = {
      {"25 passes", {11002.06, 29371.97}, FromDegrees(49.0, 71.0), 25, 1.0},
      {"26 passes", {11001.55, 29380.68}, FromDegrees(59.6, -58.1), 26, -99.0},
      {"26 passes from near the pole", {11000.38, 29380.54}, FromDegrees(83.8, 21.8), 26, -99.0},
  };
  Ellipsoid ellipsoid = Wgs84();
  const DialogueState chain = PreparedChain(kNewEnglandChain, ellipsoid);
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const Outcome fix = Solve(chain, row.readings, row.start);
    EXPECT_EQ(fix.passes, row.passes);
    EXPECT_EQ(fix.statusFlag, row.statusFlag);
    const std::array<double, 2> reached = ReadingsAt(chain, fix.position);
    EXPECT_NEAR(reached[0], row.readings[0], kConvergedMicroseconds);
    EXPECT_NEAR(reached[1], row.readings[1], kConvergedMicroseconds);
  }
}

// Where the geometry allows no step the solution fails at once and the estimate stays put.
TEST(SolveFix, NoStepIsTakenWhereTheGeometryAdmitsNone) {
  struct Case {
    std::string name;
    DialogueState chain;
    std::array<double, 2> readings;
    Position start;
  };
  Ellipsoid ellipsoid = Wgs84();
  ChainStations samePairTwice = kNewEnglandChain;
  samePairTwice.secondary2 = samePairTwice.secondary1;
  samePairTwice.codingDelay2 = samePairTwice.codingDelay1;
  const DialogueState parallel = PreparedChain(samePairTwice, ellipsoid);
  const DialogueState chain = PreparedChain(kNewEnglandChain, ellipsoid);
  const std::array<double, 2> good = ReadingsAt(chain, FromDegrees(41.5, 68.75));
  const double huge = std::numeric_limits<double>::max() / 4.0;
  const std::vector<Case> cases = {
      {"parallel lines of position (zero determinant)", parallel,
       ReadingsAt(parallel, FromDegrees(41.5, 68.75)), FromDegrees(41.0, 69.0)},
      {"estimate exactly at the pole", chain, good, {std::numbers::pi / 2.0, 1.2}},
      {"estimate at 90 degrees north as typed", chain, good, FromDegrees(90.0, 70.0)},
      {"estimate at the south pole", chain, good, {-std::numbers::pi / 2.0, 0.0}},
      {"correction overflows", chain, {huge, good[1]}, FromDegrees(41.0, 69.0)},
      {"correction is infinite",
       chain,
       {good[0], std::numeric_limits<double>::infinity()},
       FromDegrees(41.0, 69.0)},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const Outcome fix = Solve(row.chain, row.readings, row.start);
    EXPECT_EQ(fix.statusFlag, -99.0);
    EXPECT_EQ(fix.passes, 0);
    EXPECT_EQ(fix.position.latitude, row.start.latitude);
    EXPECT_EQ(fix.position.longitude, row.start.longitude);
  }
}

TEST(SolveFix, EstimateOnAStationStaysFinite) {
  Ellipsoid ellipsoid = Wgs84();
  const DialogueState chain = PreparedChain(kNewEnglandChain, ellipsoid);
  const Position truth = FromDegrees(41.5, 68.75);
  const std::array<double, 2> readings = ReadingsAt(chain, truth);
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    SCOPED_TRACE("secondary of pair " + std::to_string(pair + 1));
    const Outcome fix =
        Solve(chain, readings,
              {chain.chain.secondaryLatitude(pair), chain.chain.secondaryLongitude(pair)});
    EXPECT_TRUE(std::isfinite(fix.position.latitude));
    EXPECT_TRUE(std::isfinite(fix.position.longitude));
    if (fix.statusFlag == 1.0) {
      EXPECT_LE(MetresBetween(ellipsoid, fix.position, truth), kFixMetres);
    }
  }
  const Outcome fromMaster =
      Solve(chain, readings, {chain.chain.masterLatitude(0), chain.chain.masterLongitude(0)});
  EXPECT_TRUE(std::isfinite(fromMaster.position.latitude));
  EXPECT_TRUE(std::isfinite(fromMaster.position.longitude));
}

// Guards the pole rule: from far starts the iteration used to walk over a pole and converge
// to latitudes up to 1478 degrees, about one converged fix in nine; command 2 on chain 8000
// W/X from 10 26 N 148 52 W printed "** 30   .53S" for readings taken at 55 30 N 37 15 E.
// A step past a pole now ends the solution where the estimate was, so no estimate, converged
// or not, ever lies beyond a pole.
TEST(SolveFix, NoEstimateIsEverBeyondAPole) {
  const ShippedFile file = ReadShippedChains(ShippedDataDirectory() / "FWGS84.");
  const ShippedChain* shipped = nullptr;
  for (const ShippedChain& candidate : file.chains) {
    if (candidate.gri == 8000) shipped = &candidate;
  }
  ASSERT_NE(shipped, nullptr);
  ASSERT_GE(shipped->secondaries.size(), 2u);
  ASSERT_EQ(shipped->secondaries[0].stationLetter, 'W');
  ASSERT_EQ(shipped->secondaries[1].stationLetter, 'X');
  Ellipsoid ellipsoid = Wgs84();
  DialogueState chain;
  chain.stations = ChainOf(*shipped, 0, 1);
  PrepareChain(chain, ellipsoid);
  const std::array<double, 2> readings = {14627.58, 28826.24};
  const auto typed = [](double latitude, double longitude) {
    return Position{latitude * DegToRad, longitude * DegToRad};
  };

  const FixSolution reported = SolveFix(chain.chain, 10 * DegToRad + 26 * MinToRad,
                                        148 * DegToRad + 52 * MinToRad, readings);
  EXPECT_EQ(reported.outcome, FixOutcome::PastPole);
  EXPECT_LE(std::fabs(reported.latitude), std::numbers::pi / 2);

  const Position truth = typed(55.5, -37.25);
  const FixSolution near = SolveFix(chain.chain, 55 * DegToRad, -37 * DegToRad, readings);
  EXPECT_EQ(near.outcome, FixOutcome::Converged);
  EXPECT_LE(MetresBetween(ellipsoid, {near.latitude, near.longitude}, truth), 10.0);

  std::mt19937 random(20261223);
  std::uniform_real_distribution<double> sine(-1.0, 1.0);
  std::uniform_real_distribution<double> longitude(-180.0, 180.0);
  int converged = 0;
  int pastPole = 0;
  for (int i = 0; i < 4000; ++i) {
    const Position start{std::asin(sine(random)), longitude(random) * DegToRad};
    const FixSolution solution = SolveFix(chain.chain, start.latitude, start.longitude, readings);
    pastPole += solution.outcome == FixOutcome::PastPole;
    if (solution.outcome == FixOutcome::Converged) {
      ++converged;
      const std::array<double, 2> reached =
          ReadingsAt(chain, {solution.latitude, solution.longitude});
      EXPECT_NEAR(reached[0], readings[0], kConvergedMicroseconds);
      EXPECT_NEAR(reached[1], readings[1], kConvergedMicroseconds);
    }
    if (std::fabs(solution.latitude) > std::numbers::pi / 2) {
      ADD_FAILURE() << "from " << OracleDegrees(start.latitude) << " "
                    << OracleDegrees(start.longitude) << " to latitude "
                    << OracleDegrees(solution.latitude);
    }
  }
  // Most far starts fail; some converge, and some of the rest walked towards a pole.
  EXPECT_GT(converged, 20);
  EXPECT_GT(pastPole, 0);
}

}  // namespace
}  // namespace dialgp::testing
