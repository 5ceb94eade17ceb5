// Menu choice 3: a geographic position to the two dial readings a receiver shows there.
#pragma once

#include <array>

#include "app/dialogue_state.h"

namespace dialgp {

// Asks for a latitude and a longitude (degrees, minutes, seconds and hemisphere letter each),
// makes it the current position and writes it back beside the readings of both pairs.
void GpToDialReadings(DialogueState& state);

// The dial readings of pair 1 and pair 2 at the current position (radians, north and WEST
// positive), in each pair's reading units: microseconds for every code but 2, LORAN-A units
// counted from 900 for code 2. A single-station pair reads its master's path term. The first
// geodesic computation after a chain precomputation sets the status value to 1.0.
void ComputeDialReadings(DialogueState& state, std::array<double, kPairCount>& readings);

}  // namespace dialgp
