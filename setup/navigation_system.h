// The second step of station setup: the navigation system of both pairs.
#pragma once

#include <cstdint>

#include "chain/station_setup.h"

namespace dialgp {

// Shows the system menu, reads column 1 of the answer as an integer and stores it, unchecked,
// as the pairSystem of both pairs. A bad character ends the run with the report.
void AskNavigationSystem(StationSetup& chain);

}  // namespace dialgp
