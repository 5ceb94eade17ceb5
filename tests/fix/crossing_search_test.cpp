// The crossing search: every crossing within reception found from the readings alone, over
// the shipped chains, and two crossings where the lines of position cross twice.
#include "fix/crossing_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "chain/dial_readings.h"
#include "chain/prepare_chain.h"
#include "fix/fix_accuracy.h"
#include "tests/fix/fixture_chain.h"
#include "tests/fix/shipped_chains.h"

namespace dialgp::testing {
namespace {

constexpr double kRangeMetres = 2000.0e3;
// A crossing found from exact readings lies this close to the position they were computed at.
constexpr double kFoundMetres = 2.0;
// The readings of a crossing equal the searched ones within this (us).
constexpr double kSolverReadingTolerance = 0.005;
constexpr int kPositionsPerChain = 1500;

struct SearchedChain {
  std::string name;
  Ellipsoid ellipsoid;
  ChainModel chain;
};

// Every pair choice of every chain of the shipped WGS-84 file.
std::vector<SearchedChain> ShippedPairChoices() {
  std::vector<SearchedChain> choices;
  const std::optional<Datum> datum = DatumOfFile("FWGS84.");
  const ShippedFile file = ReadShippedChains(ShippedDataDirectory() / "FWGS84.");
  for (const ShippedChain& shipped : file.chains) {
    for (std::size_t first = 0; first < shipped.secondaries.size(); ++first) {
      for (std::size_t second = first + 1; second < shipped.secondaries.size(); ++second) {
        SearchedChain choice;
        choice.name = std::to_string(shipped.gri) + " " + shipped.secondaries[first].stationLetter +
                      shipped.secondaries[second].stationLetter;
        choice.ellipsoid = EllipsoidOf(*datum);
        choice.chain = PrepareChain(ChainOf(shipped, first, second), choice.ellipsoid);
        choices.push_back(choice);
      }
    }
  }
  return choices;
}

// A position uniform over the sphere's cap within `metres` of `centre`.
Position RandomNear(const Ellipsoid& ellipsoid, Position centre, double metres,
                    std::mt19937_64& random) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double capCosine = std::cos(metres / ellipsoid.semiMajorAxis());
  const double cosine = 1.0 - unit(random) * (1.0 - capCosine);
  const double arc = std::acos(cosine) * ellipsoid.semiMajorAxis();
  return Offset(ellipsoid, centre, 360.0 * unit(random), arc);
}

// Positions whose readings fix them to within this (2drms for 0.1 us): elsewhere the
// position lies on a fold of the lines of position, where two crossings merge and the
// readings no longer tell them apart.
constexpr double kDeterminedMetres = 10.0e3;

// A position within reception of the chain that its readings determine, with its readings.
struct DeterminedPosition {
  Position truth;
  ReadingsWithGradients at;
};

DeterminedPosition NextDeterminedPosition(const SearchedChain& choice, const CrossingSearch& search,
                                          std::mt19937_64& random) {
  const Position master{choice.chain.masterLatitude(0), choice.chain.masterLongitude(0)};
  for (;;) {
    const Position truth = RandomNear(choice.ellipsoid, master, kRangeMetres, random);
    if (!search.InReception(truth.latitude, truth.longitude)) continue;
    const ReadingsWithGradients at =
        DialReadingsWithGradientsAt(choice.chain, truth.latitude, truth.longitude);
    if (AccuracyOf(at.gradients, kTypicalReadingSigma).errorMetres <= kDeterminedMetres) {
      return {truth, at};
    }
  }
}

// Whether readings of kTypicalReadingSigma fix the position to within kDeterminedMetres.
bool IsDetermined(const ChainModel& chain, const Position& at) {
  const ReadingsWithGradients there = DialReadingsWithGradientsAt(chain, at.latitude, at.longitude);
  return AccuracyOf(there.gradients, kTypicalReadingSigma).errorMetres <= kDeterminedMetres;
}

// The distance from the position to the nearest of the crossings, metres; infinite for none.
double MetresToNearest(const Ellipsoid& ellipsoid, const Position& position,
                       const std::vector<Crossing>& crossings) {
  double nearest = std::numeric_limits<double>::infinity();
  for (const Crossing& crossing : crossings) {
    nearest = std::min(nearest,
                       MetresBetween(ellipsoid, position, {crossing.latitude, crossing.longitude}));
  }
  return nearest;
}

TEST(CrossingSearch, FindsTheTruePositionAmongItsCrossingsOverTheShippedChains) {
  std::mt19937_64 random(20261223);
  const std::vector<SearchedChain> choices = ShippedPairChoices();
  ASSERT_GE(choices.size(), 7u);
  std::size_t crossingTwice = 0;  // pair choices whose lines often cross twice
  for (const SearchedChain& choice : choices) {
    SCOPED_TRACE(choice.name);
    const CrossingSearch search(choice.chain, kRangeMetres);
    std::vector<Crossing> crossings;
    int twice = 0;
    for (int tried = 0; tried < kPositionsPerChain; ++tried) {
      const auto [truth, at] = NextDeterminedPosition(choice, search, random);
      search.Find(at.readings, crossings);
      // The solver stops once the readings agree within its tolerance, which leaves a fix
      // where a reading changes slowly (7980's Z near Grangeville: 0.0005 us per metre)
      // metres off: within the 2drms of reading errors of that size.
      const double foundMetres = std::max(
          kFoundMetres, AccuracyOf(at.gradients, kSolverReadingTolerance).errorMetres);
      bool found = false;
      for (const Crossing& crossing : crossings) {
        found = found || MetresBetween(choice.ellipsoid, {crossing.latitude, crossing.longitude},
                                       truth) <= foundMetres;
        // Every crossing is one: its readings are the row's, and it lies within reception.
        const auto readings = DialReadingsAt(choice.chain, crossing.latitude, crossing.longitude);
        EXPECT_NEAR(readings[0], at.readings[0], 0.005);
        EXPECT_NEAR(readings[1], at.readings[1], 0.005);
        EXPECT_TRUE(search.InReception(crossing.latitude, crossing.longitude));
      }
      if (crossings.size() == 2) ++twice;
      EXPECT_TRUE(found) << OracleDegrees(truth.latitude) << " " << -OracleDegrees(truth.longitude)
                         << " crossings " << crossings.size();
      for (std::size_t i = 1; i < crossings.size(); ++i) {
        EXPECT_LE(crossings[i - 1].masterDistance, crossings[i].masterDistance);
        EXPECT_GE(MetresBetween(choice.ellipsoid,
                                {crossings[i - 1].latitude, crossings[i - 1].longitude},
                                {crossings[i].latitude, crossings[i].longitude}),
                  kSameCrossingMetres);
      }
    }
    // At 2000 km from all three stations the lines of many positions cross a second time
    // (not on every pair choice: where the secondaries stand far apart, as 9970's W, X and Y,
    // the area within reception of all three lies between them and the lines cross once).
    if (twice >= kPositionsPerChain / 10) ++crossingTwice;
  }
  EXPECT_GE(crossingTwice, choices.size() / 2);
}

// The crossings of the readings as an independent sampling of the area shows them: the
// exact geodesic's readings at the nodes of a grid over the area within reception, every
// grid cell whose corners' readings bracket both readings polished from its centre, and the
// positions that polish lands on within the cell's reach kept.
class SampledArea {
 public:
  SampledArea(const CrossingSearch& search, const Ellipsoid& ellipsoid, const ChainModel& chain)
      : search_(search), ellipsoid_(ellipsoid), chain_(chain) {
    const double step = kStepDegrees * std::numbers::pi / 180.0;
    // As many columns as 2000 km spans in longitude at the grid's poleward edge.
    const double poleward = std::min(std::fabs(chain.masterLatitude(0)) + kRows * step, 1.5);
    columns_ = std::min(static_cast<int>(std::ceil(kRows / std::cos(poleward))), 450);
    for (int row = -kRows; row <= kRows; ++row) {
      for (int column = -columns_; column <= columns_; ++column) {
        const Position node{chain.masterLatitude(0) + row * step,
                            chain.masterLongitude(0) + column * step};
        nodes_.push_back(node);
        readings_.push_back(std::fabs(node.latitude) < 1.5
                                ? OracleReadings(chain, node.latitude, node.longitude)
                                : std::array<double, 2>{kNan, kNan});
      }
    }
  }

  // The crossings within reception, each once.
  std::vector<Position> Crossings(const std::array<double, 2>& readings) const {
    std::vector<Position> crossings;
    const int width = 2 * columns_ + 1;
    for (int row = 0; row + 1 < 2 * kRows + 1; ++row) {
      for (int column = 0; column + 1 < width; ++column) {
        const std::size_t corners[] = {
            static_cast<std::size_t>(row * width + column),
            static_cast<std::size_t>(row * width + column + 1),
            static_cast<std::size_t>((row + 1) * width + column),
            static_cast<std::size_t>((row + 1) * width + column + 1)};
        bool brackets = true;
        for (std::size_t pair = 0; pair < 2 && brackets; ++pair) {
          double low = std::numeric_limits<double>::infinity();
          double high = -low;
          for (std::size_t corner : corners) {
            low = std::min(low, readings_[corner][pair]);
            high = std::max(high, readings_[corner][pair]);
          }
          // Widened, for a line of position that bends through the cell.
          const double margin = kBracketShare * (high - low);
          brackets = low - margin <= readings[pair] && readings[pair] <= high + margin;
        }
        if (!brackets) continue;
        const Position& first = nodes_[corners[0]];
        const Position& last = nodes_[corners[3]];
        const Position centre{0.5 * (first.latitude + last.latitude),
                              0.5 * (first.longitude + last.longitude)};
        const FixSolution solution = SolveFix(chain_, centre.latitude, centre.longitude, readings);
        if (solution.outcome != FixOutcome::Converged) continue;
        const Position found{solution.latitude, solution.longitude};
        if (MetresBetween(ellipsoid_, found, centre) > kReachMetres) continue;
        if (!search_.InReception(found.latitude, found.longitude)) continue;
        bool known = false;
        for (const Position& crossing : crossings) {
          known = known || MetresBetween(ellipsoid_, crossing, found) < kSameCrossingMetres;
        }
        if (!known) crossings.push_back(found);
      }
    }
    return crossings;
  }

 private:
  static constexpr double kStepDegrees = 0.4;
  static constexpr int kRows = 45;
  // A polish from a cell's centre that lands farther than this found a crossing of another
  // cell.
  static constexpr double kReachMetres = 60.0e3;
  static constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  static constexpr double kBracketShare = 0.25;

  const CrossingSearch& search_;
  const Ellipsoid& ellipsoid_;
  const ChainModel& chain_;
  int columns_ = 0;
  std::vector<Position> nodes_;
  std::vector<std::array<double, 2>> readings_;
};

// Over every pair choice of every shipped chain: the search gives every crossing within
// reception that the sampling of the area shows where the position is fixed to within
// kDeterminedMetres (the true position and, where the lines cross twice, its twin), and
// nothing the sampling finds only near a fold is left without a crossing at all.
TEST(CrossingSearch, GivesEveryCrossingThatASamplingOfTheAreaShows) {
  std::mt19937_64 random(20261225);
  // Positions whose twin is determined too, over all the chains: some chains have few.
  int twice = 0;
  for (const SearchedChain& choice : ShippedPairChoices()) {
    SCOPED_TRACE(choice.name);
    const CrossingSearch search(choice.chain, kRangeMetres);
    const SampledArea area(search, choice.ellipsoid, choice.chain);
    std::vector<Crossing> crossings;
    for (int tried = 0; tried < 150; ++tried) {
      const auto [truth, at] = NextDeterminedPosition(choice, search, random);
      search.Find(at.readings, crossings);
      const std::vector<Position> sampled = area.Crossings(at.readings);
      int determined = 0;
      for (const Position& expected : sampled) {
        if (!IsDetermined(choice.chain, expected)) continue;
        ++determined;
        EXPECT_LE(MetresToNearest(choice.ellipsoid, expected, crossings), kFoundMetres)
            << "sampled crossing " << OracleDegrees(expected.latitude) << " "
            << -OracleDegrees(expected.longitude) << " of the position "
            << OracleDegrees(truth.latitude) << " " << -OracleDegrees(truth.longitude);
      }
      EXPECT_GE(determined, 1) << OracleDegrees(truth.latitude) << " "
                               << -OracleDegrees(truth.longitude);
      if (determined == 2) ++twice;
    }
  }
  EXPECT_GE(twice, 100);
}

// A row's fix from its start seeds the list: it stands among the crossings as the solver
// gave it, and the list is the one the search gives without it.
TEST(CrossingSearch, AStartedFixIsOneOfTheCrossings) {
  std::mt19937_64 random(3);
  for (const SearchedChain& choice : ShippedPairChoices()) {
    SCOPED_TRACE(choice.name);
    const CrossingSearch search(choice.chain, kRangeMetres);
    const Position master{choice.chain.masterLatitude(0), choice.chain.masterLongitude(0)};
    std::vector<Crossing> seeded;
    std::vector<Crossing> plain;
    std::uniform_real_distribution<double> azimuth(0.0, 360.0);
    for (int i = 0; i < 200; ++i) {
      const Position truth = RandomNear(choice.ellipsoid, master, kRangeMetres, random);
      if (!search.InReception(truth.latitude, truth.longitude)) continue;
      const auto readings = DialReadingsAt(choice.chain, truth.latitude, truth.longitude);
      const Position start = Offset(choice.ellipsoid, truth, azimuth(random), 20.0e3);
      const FixSolution fix = SolveFix(choice.chain, start.latitude, start.longitude, readings);
      search.Find(readings, fix, seeded);
      search.Find(readings, plain);
      const bool within = fix.outcome == FixOutcome::Converged &&
                          search.InReception(fix.latitude, fix.longitude);
      std::size_t matched = 0;
      for (const Crossing& crossing : seeded) {
        if (crossing.latitude == fix.latitude && crossing.longitude == fix.longitude) {
          ++matched;
          EXPECT_EQ(crossing.passes, fix.passes);
        }
      }
      EXPECT_EQ(matched, within ? 1u : 0u);
      ASSERT_EQ(seeded.size(), plain.size());
      for (std::size_t k = 0; k < seeded.size(); ++k) {
        EXPECT_LE(MetresBetween(choice.ellipsoid, {seeded[k].latitude, seeded[k].longitude},
                                {plain[k].latitude, plain[k].longitude}),
                  kFoundMetres);
      }
    }
  }
}

// The New England chain, whose lines cross twice over much of its reception: where an
// independent sampling of the readings over the area shows two crossings, each fixed to
// within kDeterminedMetres, the search gives both of them and no other.
TEST(CrossingSearch, GivesBothCrossingsWhereTheLinesCrossTwice) {
  Ellipsoid ellipsoid = Wgs84();
  const ChainModel chain = PreparedChain(kNewEnglandChain, ellipsoid).chain;
  const CrossingSearch search(chain, kRangeMetres);
  const SampledArea area(search, ellipsoid, chain);
  std::mt19937_64 random(7);
  const Position master{chain.masterLatitude(0), chain.masterLongitude(0)};
  int twice = 0;
  std::vector<Crossing> crossings;
  for (int i = 0; i < 400; ++i) {
    const Position truth = RandomNear(ellipsoid, master, kRangeMetres, random);
    if (!search.InReception(truth.latitude, truth.longitude)) continue;
    const auto readings = DialReadingsAt(chain, truth.latitude, truth.longitude);
    const std::vector<Position> sampled = area.Crossings(readings);
    const auto determined = [&](const Position& at) { return IsDetermined(chain, at); };
    if (sampled.size() != 2 || !std::all_of(sampled.begin(), sampled.end(), determined)) continue;
    ++twice;
    SCOPED_TRACE(std::to_string(OracleDegrees(truth.latitude)) + " " +
                 std::to_string(-OracleDegrees(truth.longitude)));
    search.Find(readings, crossings);
    ASSERT_EQ(crossings.size(), 2u);
    for (const Position& expected : sampled) {
      EXPECT_LE(MetresToNearest(ellipsoid, expected, crossings), kFoundMetres)
          << "sampled crossing " << OracleDegrees(expected.latitude) << " "
          << -OracleDegrees(expected.longitude);
    }
    for (const Crossing& crossing : crossings) {
      const auto at = DialReadingsAt(chain, crossing.latitude, crossing.longitude);
      EXPECT_NEAR(at[0], readings[0], kSolverReadingTolerance);
      EXPECT_NEAR(at[1], readings[1], kSolverReadingTolerance);
    }
  }
  EXPECT_GE(twice, 100);
}

// A crossing just within the edge of reception is the twin of the other crossing of its
// readings: the started search, from that other crossing, finds it too, on chain 8000's and
// chain 9960's pairs W and X, whose lines cross twice over much of their edge. (Guards the
// screen that drops a twin beyond reach unpolished: one too tight would drop these.)
TEST(CrossingSearch, FindsATwinJustWithinTheEdgeOfReception) {
  constexpr double kEdgeBandMetres = 20.0e3;
  std::mt19937_64 random(13);
  for (const SearchedChain& choice : ShippedPairChoices()) {
    if (choice.name != "8000 WX" && choice.name != "9960 WX") continue;
    SCOPED_TRACE(choice.name);
    const CrossingSearch search(choice.chain, kRangeMetres);
    const Position master{choice.chain.masterLatitude(0), choice.chain.masterLongitude(0)};
    std::vector<Crossing> plain;
    std::vector<Crossing> seeded;
    int atEdge = 0;
    for (int i = 0; i < 100000 && atEdge < 100; ++i) {
      const Position truth = RandomNear(choice.ellipsoid, master, kRangeMetres, random);
      const ReadingsWithGradients at =
          DialReadingsWithGradientsAt(choice.chain, truth.latitude, truth.longitude);
      const double farthest = std::max({at.masterDistance[0], at.secondaryDistance[0],
                                        at.secondaryDistance[1]});
      if (!(farthest > kRangeMetres - kEdgeBandMetres) ||
          !search.InReception(truth.latitude, truth.longitude) ||
          !IsDetermined(choice.chain, truth)) {
        continue;
      }
      search.Find(at.readings, plain);
      if (plain.size() != 2 || MetresToNearest(choice.ellipsoid, truth, plain) > kFoundMetres) {
        continue;
      }
      const Crossing& other = MetresBetween(choice.ellipsoid, truth,
                                            {plain[0].latitude, plain[0].longitude}) > kFoundMetres
                                  ? plain[0]
                                  : plain[1];
      const FixSolution fix = SolveFix(choice.chain, other.latitude, other.longitude, at.readings);
      ASSERT_EQ(fix.outcome, FixOutcome::Converged);
      ++atEdge;
      search.Find(at.readings, fix, seeded);
      EXPECT_EQ(seeded.size(), 2u);
      EXPECT_LE(MetresToNearest(choice.ellipsoid, truth, seeded), kFoundMetres)
          << OracleDegrees(truth.latitude) << " " << -OracleDegrees(truth.longitude) << " "
          << (kRangeMetres - farthest) << " m within the range";
    }
    EXPECT_GE(atEdge, 50);
  }
}

// Seven kilometres from Seneca, the master of 9960 W/X, the two lines of position cross twice
// 1.3 km apart, and the solver started in the finest cell that holds the true position first
// steps some 290 km away before it comes back to converge there: a solve of the cover must not
// be given up for how far its first steps wander.
TEST(CrossingSearch, FindsACrossingBesideAStationWhoseSolverFirstStepsFarAway) {
  const auto choices = ShippedPairChoices();
  const auto found = std::find_if(choices.begin(), choices.end(),
                                  [](const SearchedChain& c) { return c.name == "9960 WX"; });
  ASSERT_NE(found, choices.end());
  const SearchedChain& choice = *found;
  const CrossingSearch search(choice.chain, kRangeMetres);
  constexpr double kDegree = std::numbers::pi / 180.0;
  const Position truth{42.730209 * kDegree, 76.908637 * kDegree};
  // The readings there as a receiver shows them, to 0.01 us; with so poor a geometry the
  // rounding alone moves the crossing some 90 m.
  constexpr double kRoundingMetres = 300.0;
  std::vector<Crossing> crossings;
  search.Find({16585.76, 28939.75}, crossings);
  EXPECT_EQ(crossings.size(), 2u);
  EXPECT_LE(MetresToNearest(choice.ellipsoid, truth, crossings), kRoundingMetres);
}

// Readings that no position within reception shows give no crossing, whatever they are.
TEST(CrossingSearch, FindsNothingForReadingsNoPositionShows) {
  Ellipsoid ellipsoid = Wgs84();
  const ChainModel chain = PreparedChain(kNewEnglandChain, ellipsoid).chain;
  const CrossingSearch search(chain, kRangeMetres);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<Crossing> crossings;
  for (const std::array<double, 2>& readings :
       {std::array<double, 2>{0.0, 0.0}, {11000.0 - 2000.0, 26000.0}, {nan, 26500.0},
        {inf, -inf}, {1e300, 1e300}}) {
    search.Find(readings, crossings);
    EXPECT_TRUE(crossings.empty()) << readings[0] << " " << readings[1];
  }
}

// A smaller range leaves out the far crossing of a position's twin.
TEST(CrossingSearch, KeepsToTheRange) {
  Ellipsoid ellipsoid = Wgs84();
  const ChainModel chain = PreparedChain(kNewEnglandChain, ellipsoid).chain;
  const CrossingSearch wide(chain, kRangeMetres);
  const CrossingSearch narrow(chain, 800.0e3);
  std::mt19937_64 random(11);
  const Position master{chain.masterLatitude(0), chain.masterLongitude(0)};
  std::vector<Crossing> crossings;
  int compared = 0;
  for (int i = 0; i < 300; ++i) {
    const Position truth = RandomNear(ellipsoid, master, 600.0e3, random);
    if (!narrow.InReception(truth.latitude, truth.longitude)) continue;
    const auto readings = DialReadingsAt(chain, truth.latitude, truth.longitude);
    wide.Find(readings, crossings);
    std::size_t within = 0;
    for (const Crossing& crossing : crossings) {
      within += narrow.InReception(crossing.latitude, crossing.longitude) ? 1u : 0u;
    }
    narrow.Find(readings, crossings);
    EXPECT_EQ(crossings.size(), within);
    ++compared;
  }
  EXPECT_GE(compared, 100);
}

}  // namespace
}  // namespace dialgp::testing
