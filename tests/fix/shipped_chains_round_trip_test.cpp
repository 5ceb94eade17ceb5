// Round trip over the coverage of every shipped chain: the readings that command 3 computes at
// a position, solved by the fix solver from a start 20 km away, give the position back.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "app/dial_readings_to_gp.h"
#include "chain/prepare_chain.h"
#include "fix/solve_fix.h"
#include "tests/fix/fixture_chain.h"
#include "tests/fix/shipped_chains.h"

namespace dialgp::testing {
namespace {

constexpr double kRoundTripMetres = 2.0;
constexpr double kStartOffsetMetres = 20000.0;
constexpr std::uint32_t kSeed = 20240521;

TEST(ShippedChainsRoundTrip, FixesReturnThePositionOverTheCoverage) {
  std::mt19937 random(kSeed);
  std::uniform_real_distribution<double> bearing(0.0, 360.0);
  int chainsTried = 0;
  for (const char* fileName : {"FWGS72.", "FNAD.", "FWGS84."}) {
    const std::optional<Datum> datum = DatumOfFile(fileName);
    ASSERT_TRUE(datum.has_value());
    const ShippedFile file = ReadShippedChains(ShippedDataDirectory() / fileName);
    EXPECT_TRUE(file.readToEnd) << fileName << " has a record that cannot be read";
    for (const ShippedChain& shipped : file.chains) {
      int chainFixes = 0;
      for (std::size_t first = 0; first < shipped.secondaries.size(); ++first) {
        for (std::size_t second = first + 1; second < shipped.secondaries.size(); ++second) {
          const std::string name = std::string(fileName) + " " + std::to_string(shipped.gri) +
                                   " " + shipped.secondaries[first].stationLetter +
                                   shipped.secondaries[second].stationLetter;
          SCOPED_TRACE(name);
          ++chainsTried;
          const Ellipsoid ellipsoid = EllipsoidOf(*datum);
          DialogueState chain;
          chain.stations = ChainOf(shipped, first, second);
          PrepareChain(chain, ellipsoid);
          int fixes = 0;
          for (const Position& truth : GridAboutMaster(chain.chain, random)) {
            if (!IsWellCovered(chain.chain, truth)) continue;
            ++fixes;
            const std::array<double, kPairCount> readings = ReadingsAt(chain, truth);
            const Position start = Offset(ellipsoid, truth, bearing(random), kStartOffsetMetres);
            chain.currentLatitude = start.latitude;
            chain.currentLongitude = start.longitude;
            SolveFix(chain, readings);
            const Position fix{chain.currentLatitude, chain.currentLongitude};
            EXPECT_EQ(chain.statusFlag, 1.0)
                << OracleDegrees(truth.latitude) << " " << OracleDegrees(truth.longitude);
            EXPECT_LE(MetresBetween(ellipsoid, fix, truth), kRoundTripMetres)
                << OracleDegrees(truth.latitude) << " " << OracleDegrees(truth.longitude);
          }
          chainFixes += fixes;
        }
      }
      // The coverage of every chain holds many well-conditioned positions. (Not every pair
      // choice's: 9970's X and Z, Hokkaido and Guam, stand 3,300 km apart, and no point lies
      // within 1,500 km of both.)
      EXPECT_GE(chainFixes, 100) << fileName << " " << shipped.gri;
    }
  }
  EXPECT_GE(chainsTried, 1) << "no shipped chain was read";
}

}  // namespace
}  // namespace dialgp::testing
