// The chain precomputation that follows every station setup.
#pragma once

#include <cstddef>

#include "chain/chain_model.h"
#include "chain/ellipsoid.h"
#include "chain/station_setup.h"

namespace dialgp {

// The chain model of the stations on the ellipsoid: the station coordinates in radians, and
// each pair's metresPerUnit and emissionDelay, the latter from the baseline's geodesic on the
// ellipsoid where the pair measures one.
[[nodiscard]] ChainModel PrepareChain(const StationSetup& stations, const Ellipsoid& ellipsoid);

// True when the precomputation measures the pair's baseline: a pair with a secondary, of any
// code but LORAN-A (whose emission delay is fixed).
[[nodiscard]] bool MeasuresBaseline(const PreparedPairs& pairs, std::size_t pair);

}  // namespace dialgp
