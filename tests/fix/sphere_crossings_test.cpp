// The closed-form crossings: exact on a spherical earth without the ground-wave term, both
// roots where the lines cross twice, and no settled answer where the form cannot give one.
#include "fix/sphere_crossings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "chain/dial_readings.h"
#include "chain/prepare_chain.h"
#include "tests/fix/fixture_chain.h"

namespace dialgp::testing {
namespace {

// A chain of New England with OMEGA's uncorrected path times, on a sphere: the master, one
// secondary to the north east and one to the south.
constexpr ChainStations kSquareChain{
    .system = kOmega,
    .master = {42.0, 0.0, 0.0, 70.0, 0.0, 0.0},
    .secondary1 = {44.0, 30.0, 0.0, 66.0, 0.0, 0.0},
    .codingDelay1 = 11000.0,
    .secondary2 = {38.0, 0.0, 0.0, 71.0, 0.0, 0.0},
    .codingDelay2 = 26000.0,
};

// The stations on a sphere.
struct SphericalChain {
  Ellipsoid sphere{6371000.0, 6371000.0};
  ChainModel chain;

  explicit SphericalChain(const ChainStations& stations)
      : chain(PrepareChain(SetUpStations(stations), sphere)) {}
};

TEST(SphereCrossings, RootsAreTheCrossingsOnASphericalEarth) {
  const SphericalChain spherical(kSquareChain);
  const SphereCrossings closedForm(spherical.chain, 2000.0e3);
  ASSERT_TRUE(closedForm.available());
  struct Case {
    std::string name;
    Position at;
  };
  const Case cases[] = {
      {"inside the chain", FromDegrees(42.0, 70.5)},
      {"off the coast", FromDegrees(38.0, 65.0)},
      {"beyond the master", FromDegrees(46.0, 76.0)},
      {"far south east", FromDegrees(30.0, 58.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto readings = DialReadingsAt(spherical.chain, c.at.latitude, c.at.longitude);
    const SphereRoots roots = closedForm.Roots(readings);
    ASSERT_TRUE(roots.settled);
    ASSERT_GE(roots.count, 1u);
    double nearest = 1e300;
    for (std::size_t k = 0; k < roots.count; ++k) {
      const SphereRoot& root = roots.roots[k];
      nearest = std::min(nearest, MetresBetween(spherical.sphere, {root.latitude, root.longitude},
                                                c.at));
      // Every root is a crossing: its readings are the position's.
      const auto there = DialReadingsAt(spherical.chain, root.latitude, root.longitude);
      EXPECT_NEAR(there[0], readings[0], 1e-4);
      EXPECT_NEAR(there[1], readings[1], 1e-4);
    }
    EXPECT_LE(nearest, 0.5);
  }
}

// Readings that no position shows give no root, and stations on one great circle (every
// position then has a mirror image across it) have no closed form.
TEST(SphereCrossings, GivesNoRootWhereThereIsNoCrossing) {
  const SphericalChain spherical(kSquareChain);
  const SphereCrossings closedForm(spherical.chain, 2000.0e3);
  const SphereRoots none = closedForm.Roots({0.0, 0.0});
  EXPECT_TRUE(none.settled);
  EXPECT_EQ(none.count, 0u);
  EXPECT_FALSE(closedForm.Roots({std::nan(""), 1.0}).settled);

  // All three stations on the equator.
  ChainStations inLine = kSquareChain;
  inLine.master = {0.0, 0.0, 0.0, 70.0, 0.0, 0.0};
  inLine.secondary1 = {0.0, 0.0, 0.0, 66.0, 0.0, 0.0};
  inLine.secondary2 = {0.0, 0.0, 0.0, 74.0, 0.0, 0.0};
  const SphericalChain onEquator(inLine);
  const SphereCrossings mirrored(onEquator.chain, 2000.0e3);
  EXPECT_FALSE(mirrored.available());
}

}  // namespace
}  // namespace dialgp::testing
