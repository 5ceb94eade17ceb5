// The secondary phase correction of LORAN-C ground-wave times over seawater.
#pragma once

namespace dialgp {

// Replaces t, a propagation time in microseconds at 299.691162109375 m/us, by the time the
// ground wave needs over seawater.
void ApplySecondaryPhase(double& t);

// The rate at which the corrected time grows with t, where the correction's curve is smooth
// (1 at t = 0, which takes no correction): near 1, less just beyond a station.
[[nodiscard]] double SecondaryPhaseSlope(double t);

// A bound on the size of that rate for every time of at least tMin (> 0) microseconds.
[[nodiscard]] double SecondaryPhaseSlopeBound(double tMin);

}  // namespace dialgp
