// Station setup: the datum, the navigation system and the stations of the two pairs.
#pragma once

#include "chain/ellipsoid.h"
#include "chain/station_setup.h"

namespace dialgp {

// The unit on which the datum's transmitter file stays connected.
inline constexpr std::int32_t kTransmitterUnit = 10;

// Asks for the datum (setting the ellipsoid and opening the transmitter file), the navigation
// system and the stations, and fills the station-setup fields of `chain`. Ends the run
// instead of returning on its failure paths.
void SelectStations(StationSetup& chain, Ellipsoid& ellipsoid);

}  // namespace dialgp
