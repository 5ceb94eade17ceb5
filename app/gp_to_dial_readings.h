// Menu choice 3: a geographic position to the two dial readings a receiver shows there.
#pragma once

#include <array>

#include "chain/chain_setup.h"
#include "chain/ellipsoid.h"

namespace dialgp {

// Asks for a latitude and a longitude (degrees, minutes, seconds and hemisphere letter each),
// makes it the current position and writes it back beside the readings of both pairs.
void GpToDialReadings(ChainSetup& chain, Ellipsoid& ellipsoid);

// The dial readings of pair 1 and pair 2 at chain.currentLatitude/currentLongitude (radians,
// north and WEST positive), in each pair's reading units: microseconds for every code but 2,
// LORAN-A units counted from 900 for code 2. A single-station pair reads its master's path
// term. The first geodesic computation after a chain precomputation sets statusFlag to 1.0.
void ComputeDialReadings(ChainSetup& chain, const Ellipsoid& ellipsoid,
                         std::array<double, kPairCount>& readings);

}  // namespace dialgp
