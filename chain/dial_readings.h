// The dial readings a receiver shows at a position: the computation of "GP TO DIAL READINGS"
// on held geodesic terms, shared by the dialogue and the batch commands.
#pragma once

#include <array>

#include "chain/chain_setup.h"
#include "geodesy/geodesic_inverse.h"

namespace dialgp {

// The readings of pair 1 and pair 2 at (latitude, longitude), radians, north and WEST
// positive, in each pair's reading units: microseconds for every code but 2, LORAN-A units
// counted from 900 for code 2. A pair with a secondary reads the secondary's path term plus
// the emission delay, less the master's; a single-station pair reads its master's path term.
// Each distance is measured from the station to the position. Reads the station positions,
// metresPerUnit, pairSystem and emissionDelay of the prepared chain; `terms` must be those of
// the chain's ellipsoid.
[[nodiscard]] std::array<double, kPairCount> DialReadingsAt(const EllipsoidTerms& terms,
                                                            const ChainSetup& chain,
                                                            double latitude, double longitude);

}  // namespace dialgp
