// A station position as typed or as read from a transmitter record, and its storage in the
// station slots of a pair with the hemisphere carried by the sign of the degrees.
#pragma once

#include <cstddef>

#include "chain/hemisphere.h"
#include "chain/station_setup.h"

namespace dialgp {

// Degrees, minutes and seconds as read, each hemisphere as one character.
struct StationPosition {
  double latitudeDegrees = 0.0;
  double latitudeMinutes = 0.0;
  double latitudeSeconds = 0.0;
  char latitudeHemisphere = ' ';
  double longitudeDegrees = 0.0;
  double longitudeMinutes = 0.0;
  double longitudeSeconds = 0.0;
  char longitudeHemisphere = ' ';
};

// The two stations of a pair: the master in slots 1 and 2, the secondary in slots 3 and 4.
enum class PairStation { Master, Secondary };

// Stores the position as the master or the secondary of `pair` (index 0 is pair 1). Minutes
// and seconds are stored as read; the degrees are negated for a south latitude or an
// east longitude, so that zero degrees becomes a negative zero and still marks the hemisphere.
void StorePosition(const StationPosition& position, StationSetup& chain, std::size_t pair,
                   PairStation station);

}  // namespace dialgp
