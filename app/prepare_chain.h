// The chain precomputation that follows every station setup.
#pragma once

#include "app/chain_setup.h"
#include "setup/ellipsoid.h"

namespace dialgp {

// Converts the station coordinates to radians, sets metresPerUnit and emissionDelay of each
// pair, derives eccentricitySquared and resets statusFlag to 0.0.
void PrepareChain(ChainSetup& chain, Ellipsoid& ellipsoid);

}  // namespace dialgp
