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

// On a spherical earth the sphere calibrated at one crossing is the plain sphere: the twin of
// each root is the other root, and calibrated at a position near the readings, with that
// position's readings, the roots are the plain ones.
TEST(SphereCrossings, TheTwinOfACrossingIsTheOtherRoot) {
  const SphericalChain spherical(kSquareChain);
  const SphereCrossings closedForm(spherical.chain, 2000.0e3);
  const Position positions[] = {FromDegrees(38.0, 65.0), FromDegrees(46.0, 76.0),
                                FromDegrees(30.0, 58.0), FromDegrees(42.0, 70.5)};
  int twins = 0;
  for (const Position& at : positions) {
    const auto readings = DialReadingsAt(spherical.chain, at.latitude, at.longitude);
    const SphereRoots roots = closedForm.Roots(readings);
    ASSERT_TRUE(roots.settled);
    for (std::size_t k = 0; k < roots.count; ++k) {
      const SphereRoot& root = roots.roots[k];
      const SphereRoots twin = closedForm.OtherRoot(root.latitude, root.longitude);
      ASSERT_TRUE(twin.settled);
      ASSERT_EQ(twin.count, roots.count - 1);
      if (roots.count == 2) {
        ++twins;
        const SphereRoot& other = roots.roots[1 - k];
        EXPECT_LE(MetresBetween(spherical.sphere, {twin.roots[0].latitude, twin.roots[0].longitude},
                                {other.latitude, other.longitude}),
                  0.5);
        EXPECT_NEAR(twin.roots[0].sphereMetres, root.sphereMetres, 1.0);
      }
    }
    // Calibrated some 200 km off, by the readings there.
    const Position near{at.latitude + 0.03, at.longitude - 0.03};
    const SphereRoots calibrated = closedForm.RootsCalibratedAt(
        readings, {near.latitude, near.longitude, 0.0},
        DialReadingsAt(spherical.chain, near.latitude, near.longitude));
    if (roots.count == 2) {
      ASSERT_TRUE(calibrated.settled);
      ASSERT_EQ(calibrated.count, roots.count);
      for (std::size_t k = 0; k < roots.count; ++k) {
        EXPECT_LE(MetresBetween(spherical.sphere,
                                {calibrated.roots[k].latitude, calibrated.roots[k].longitude},
                                {roots.roots[k].latitude, roots.roots[k].longitude}),
                  0.5);
      }
    }
  }
  EXPECT_GE(twins, 2);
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
