// The fix solver: the position where both dial readings hold, by iteration.
#pragma once

#include <array>
#include <cstdint>

#include "app/chain_setup.h"
#include "setup/ellipsoid.h"

namespace dialgp {

// Iterates from chain.currentLatitude/currentLongitude to the position where the readings of
// both pairs hold, updating the current position in place on every pass. Reads the axes and
// eccentricitySquared of the ellipsoid and, per pair, the station positions, emissionDelay,
// metresPerUnit and pairSystem of the chain. On success statusFlag is 1.0; when no fix is
// reached within 25 passes (or the geometry admits none) it is -99.0 and the current position
// holds the last finite estimate. Angles are radians, latitude north and longitude WEST
// positive; readings are in the pairs' reading units.
void SolveFix(const Ellipsoid& ellipsoid, ChainSetup& chain, const std::array<double, 2>& readings);

// The same, also giving the number of passes that moved the estimate (at most 26).
void SolveFix(const Ellipsoid& ellipsoid, ChainSetup& chain, const std::array<double, 2>& readings,
              std::int32_t& passes);

}  // namespace dialgp
