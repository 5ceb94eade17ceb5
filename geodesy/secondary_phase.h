// The secondary phase correction of LORAN-C ground-wave times over seawater.
#pragma once

namespace dialgp {

// Replaces t, a propagation time in microseconds at 299.691162109375 m/us, by the time the
// ground wave needs over seawater.
void ApplySecondaryPhase(double& t);

}  // namespace dialgp
