// The fix solver: the position where both dial readings hold, by iteration.
#pragma once

#include <array>
#include <cstdint>

#include "chain/chain_model.h"
#include "chain/dial_readings.h"

namespace dialgp {

// Passes allowed; the pass that takes the count past it marks the failure.
inline constexpr std::int32_t kPassLimit = 25;

// How a solution ended. Every outcome but Converged is "NO FIX".
enum class FixOutcome {
  Converged,      // both displacements of a pass within 2 m, within kPassLimit passes
  PassLimit,      // no such pass within kPassLimit passes
  ParallelLines,  // the two lines of position run parallel at the estimate: no crossing
  NoFiniteStep,   // the step of a pass is not finite (a near-singular system)
  LongitudeTurn,  // the step would turn more than once round the earth in longitude (at or
                  // next to a pole, or from a start far away)
  PastPole,       // the step would take the latitude past a pole
};

// What the last pass measured at its estimate, before its step: per pair the distances from
// the master and the secondary (metres) and the directions there in which they grow (east and
// north components of a unit vector). A converged solution's last estimate lies within 2 m of
// the fix, so these stand for the fix's own geometry without another evaluation.
struct PassGeometry {
  std::array<double, 2> masterDistance{};
  std::array<double, 2> secondaryDistance{};  // 0 for a single-station pair
  std::array<double, 2> masterEast{};
  std::array<double, 2> masterNorth{};
  std::array<double, 2> secondaryEast{};
  std::array<double, 2> secondaryNorth{};
};

// The end of a solution: the fix, or the estimate where it stopped, and the number of passes
// that moved the estimate (at most 26).
struct FixSolution {
  FixOutcome outcome = FixOutcome::PassLimit;
  double latitude = 0.0;   // radians, north positive
  double longitude = 0.0;  // radians, WEST positive, within +-pi once a pass has moved it
  std::int32_t passes = 0;
  PassGeometry lastPass;  // unset when no pass measured anything
};

// Iterates from the start position to the position where the readings of both pairs hold.
// Reads, per pair, the station positions, emissionDelay, metresPerUnit and pairSystem of the
// chain, and runs on its ellipsoid. Keeps no state and changes nothing but its result.
// A pass whose step is not finite, would turn more than once round the earth in longitude or
// would take the latitude past a pole ends the solution with the estimate where it was.
// Angles are radians, latitude north and longitude WEST positive; readings are in the pairs'
// reading units.
[[nodiscard]] FixSolution SolveFix(const ChainModel& chain, double startLatitude,
                                   double startLongitude, const std::array<double, 2>& readings);

// The readings' gradients (reading units per metre east and north) at the last pass's
// estimate, as DialReadingsWithGradientsAt gives them at a position.
[[nodiscard]] std::array<ReadingGradient, 2> GradientsOf(const ChainModel& chain,
                                                         const PassGeometry& pass);

}  // namespace dialgp
