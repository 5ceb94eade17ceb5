// The fix solver: the position where both dial readings hold, by iteration.
#pragma once

#include <array>

#include "app/chain_setup.h"
#include "setup/ellipsoid.h"

namespace dialgp {

// Iterates from chain.currentLatitude/currentLongitude to the position where the readings of
// both pairs hold, updating the current position in place on every pass. Reads the axes and
// eccentricitySquared of the ellipsoid and, per pair, the station positions, emissionDelay,
// metresPerUnit and pairSystem of the chain. On success statusFlag is 1.0; when no fix is
// reached within 25 passes (or the geometry admits none) it is -99.0 and the current position
// holds the last finite estimate.
void SolveFix(const Ellipsoid& ellipsoid, ChainSetup& chain, const std::array<double, 2>& readings);

}  // namespace dialgp
