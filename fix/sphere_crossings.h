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
  // Unsettled readings near a fold, where the sphere has no root but the ellipsoid may have
  // two close by: the point of the sphere where they would appear, a start for the solver.
  bool nearFold = false;
  SphereRoot fold;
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

  // The roots for the readings on the sphere calibrated at a position near them (radians,
  // west positive) whose own readings are `readingsThere`: the path differences shifted by the
  // sphere's error there. Unsettled where that sphere has no root, or two that merge, with the
  // point where they merge or would appear.
  [[nodiscard]] SphereRoots RootsCalibratedAt(
      const std::array<double, kPairCount>& readings, const SphereRoot& at,
      const std::array<double, kPairCount>& readingsThere) const;

  // The root other than a known crossing on the ellipsoid (radians, west positive), on the
  // sphere calibrated there: the path differences taken from the sphere's own distances at
  // the crossing, so that it is an exact root and the other carries only the change of the
  // sphere's error between the two. The other root is corrected once for the ground-wave term
  // at its own distances; none when it lies beyond reach of the stations. Unsettled where it
  // lies within a kilometre of the known crossing, where the two merge. `sphereMetres` is its
  // distance from the known crossing.
  [[nodiscard]] SphereRoots OtherRoot(double latitude, double longitude) const;

 private:
  struct Solution;
  struct Placed;
  // The roots for given path differences (radians on the sphere), none dropped.
  Solution Solve(const std::array<double, kPairCount>& angles) const;
  // The same for path differences near those of `near`.
  Solution SolveNear(const std::array<double, kPairCount>& angles, const Solution& near) const;
  // The same for path differences near `nearAngles`, of those cosines and sines.
  Solution SolveNear(const std::array<double, kPairCount>& angles,
                     const std::array<double, kPairCount>& nearAngles,
                     const std::array<double, kPairCount>& nearCosines,
                     const std::array<double, kPairCount>& nearSines) const;
  // The same with the path differences' cosines and sines.
  Solution Solve(const std::array<double, kPairCount>& angles,
                 const std::array<double, kPairCount>& cosines,
                 const std::array<double, kPairCount>& sines) const;
  // The root of `solution` nearest `theta` as a point of the sphere, with whether it is a
  // crossing within `reach` (radians) of the stations and whether the sphere settles that.
  Placed Place(const Solution& solution, double theta, const std::array<double, kPairCount>& angles,
               double reach, double edge) const;
  // True when a root at distance `theta` from the master and path differences `angles`
  // (radians) lies farther than `margin` (radians) beyond reach of the stations, or behind
  // one.
  bool Beyond(double theta, const std::array<double, kPairCount>& angles, double margin) const;
  // The roots of `first`, the solution for the readings' path differences shifted by
  // `shift`, each corrected for the ground-wave terms at its own distances, into `found`.
  void PlaceRoots(const std::array<double, kPairCount>& readings, const Solution& first,
                  const std::array<double, kPairCount>& shift, SphereRoots& found) const;
  // Marks `found` as near a fold at the point of `solution`'s sphere where its two roots
  // merge, or would appear.
  void MarkFold(const Solution& solution, SphereRoots& found) const;
  // The ground-wave term (reading units) of a path of the pair at the distance (radians).
  double GroundWave(std::size_t pair, double angle) const;
  // The position (radians, west positive) of a point of the sphere.
  SphereRoot PositionOf(const std::array<double, 3>& point) const;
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
  // radians: the most the ground-wave terms change a path difference between two crossings
  double groundWaveChange_ = 0.0;
  std::array<std::array<double, 3>, 3> inverse_{};  // A^-1
  std::array<double, 3> master_{};
  std::array<std::array<double, 3>, kPairCount> secondary_{};
  // Ellipsoid metres of path per sphere metre, per pair, so that each baseline extension
  // falls where the readings put it.
  std::array<double, kPairCount> baselineShare_{};
};

}  // namespace dialgp
