// The crossings of a chain's two lines of position in closed form, on a sphere fitted to the
// chain: where the fix solver on the ellipsoid, started there, finishes in a few passes.
//
// With the master M and the secondaries S1, S2 as unit vectors, the rows of a matrix A, a
// receiver at unit vector p at distance r from M and r + c_i from S_i (c_i the path
// differences the readings stand for) has A p = [cos(r/R), cos((r+c1)/R), cos((r+c2)/R)].
// So p = P(r) = A^-1 b(r), and the crossings are the roots of |P(r)| = 1. As b is a
// combination of cos(r/R) and sin(r/R), |P|^2 is a constant plus one cosine of 2r/R: the
// roots come in closed form, at most two with every distance between 0 and pi R. (The
// explicit hyperbolic fix: Razin 1967; Stuifbergen, "Intersection of hyperbolae on the
// earth", 1980.)
#pragma once

#include <array>
#include <cstddef>

#include "chain/chain_model.h"

namespace dialgp {

// A crossing on the chain's sphere: a start for the fix solver on the ellipsoid.
struct SphereRoot {
  double latitude = 0.0;   // radians, north positive (geodetic)
  double longitude = 0.0;  // radians, WEST positive
  double sphereMetres = 0.0;  // its distance on the sphere from the nearest other root, or
                              // infinite when it is the only one
};

struct SphereRoots {
  // False where the closed form cannot tell the crossings apart from the sphere alone: the
  // three stations near one great circle, two roots merging at a fold of the lines of
  // position, a root at the edge of its distances (beside a station). The caller then
  // searches otherwise.
  bool settled = false;
  std::size_t count = 0;
  std::array<SphereRoot, 2> roots{};
};

class SphereCrossings {
 public:
  // The chain's sphere: the stations on the auxiliary sphere of reduced latitudes, its radius
  // fitted to the two baselines on the chain's ellipsoid.
  SphereCrossings(const ChainModel& chain, double rangeMetres);

  // True when the chain has the form the closed form solves: two pairs with secondaries and
  // one master, the three stations off one great circle.
  [[nodiscard]] bool available() const { return available_; }

  // The roots for the readings (in the pairs' reading units) within the range of the
  // stations, each corrected once for the ground-wave term at its own distances.
  [[nodiscard]] SphereRoots Roots(const std::array<double, kPairCount>& readings) const;

 private:
  struct Solution;
  // The roots for given path differences (radians on the sphere), none dropped.
  Solution Solve(const std::array<double, kPairCount>& angles) const;
  // True when a root of the solution for those path differences lies within the range of
  // every station, or beside one.
  bool Reachable(const Solution& solution, const std::array<double, kPairCount>& angles) const;
  // The path differences (radians) the readings stand for with the ground-wave terms at the
  // given distances (radians) from the master and the secondaries.
  std::array<double, kPairCount> Angles(const std::array<double, kPairCount>& readings,
                                        double masterAngle,
                                        const std::array<double, kPairCount>& secondaryAngles) const;

  ChainModel chain_;
  bool available_ = false;
  double radius_ = 0.0;       // metres
  double rangeAngle_ = 0.0;   // radians: the range, widened for the sphere's error
  double pathError_ = 0.0;    // radians: the sphere's error in a path difference
  std::array<std::array<double, 3>, 3> inverse_{};  // A^-1
  std::array<double, 3> master_{};
  std::array<std::array<double, 3>, kPairCount> secondary_{};
  // Ellipsoid metres of path per sphere metre, per pair, so that each baseline extension
  // falls where the readings put it.
  std::array<double, kPairCount> baselineShare_{};
};

}  // namespace dialgp
