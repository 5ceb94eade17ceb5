// Manual station entry: two typed stations, for every system answer but LORAN-C.
#pragma once

#include "chain/station_setup.h"

namespace dialgp {

// Asks for the position and coding delay of station 1 and then station 2. Station n becomes
// the master of pair n (slots 1 and 2) with its coding delay as the pair's codingDelay, and
// slots 3 and 4 of pair n are set to zero: two typed stations give a fix only as two ranges,
// so both pairs become single-station pairs. Left as they were, the secondaries of an earlier
// LORAN-C setup would pair with the typed stations and give wrong readings. gri and
// secondaryLetter are not touched. A bad character in a numeric answer ends the run with the
// report.
void EnterStationsManually(StationSetup& chain);

}  // namespace dialgp
