// The LORAN-C station step of station setup: the chain's GRI and two secondary letters typed
// by the user, the master and the two secondaries found in the open transmitter file.
#pragma once

#include "chain/station_setup.h"

namespace dialgp {

// Asks for the two station identifiers (GRI in columns 1-4, letter in column 5) until their
// GRIs agree, then searches the transmitter unit forward from its current position for the
// chain (FindChainStations: the master, then each secondary by its letter within the chain).
// Fills both pairs, their coding delays, gri and secondaryLetter. A GRI or secondary not found
// rewinds the file and offers a retry; a record that cannot be read writes
// " XMITR FILE READ ERROR " and stops.
void LookUpLoranCStations(StationSetup& chain);

}  // namespace dialgp
