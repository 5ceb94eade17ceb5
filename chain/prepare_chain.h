// The chain precomputation that follows every station setup.
#pragma once

#include "chain/chain_setup.h"
#include "chain/ellipsoid.h"

namespace dialgp {

// Converts the station coordinates to radians, sets metresPerUnit and emissionDelay of each
// pair and derives eccentricitySquared. statusFlag is set to 0.0 first, so the geodesic terms
// are derived anew for this ellipsoid: by the baseline's geodesic call, which leaves the flag
// at 1.0, or, when no pair measures a baseline (single-station and LORAN-A pairs do not), by
// the next conversion's first geodesic call, the flag staying 0.0 until then.
void PrepareChain(ChainSetup& chain, Ellipsoid& ellipsoid);

}  // namespace dialgp
