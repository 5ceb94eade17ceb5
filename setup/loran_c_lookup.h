// The LORAN-C station step of station setup: the chain's GRI and two secondary letters typed
// by the user, the master and the two secondaries found in the open transmitter file.
#pragma once

#include "chain/chain_setup.h"

namespace dialgp {

// Asks for the two station identifiers (GRI in columns 1-4, letter in column 5) until their
// GRIs agree, then searches the transmitter unit forward from its current position: the first
// record with the GRI is the master, and each secondary is the next record with its letter
// (letters compared exactly, GRI of the secondary record not compared). Fills pair 1 with
// (master, secondary 1) and pair 2 with (master, secondary 2), the coding delays from the two
// secondary records, gri and secondaryLetter. A GRI or secondary not found rewinds the file
// and offers a retry; a record that cannot be read writes " XMITR FILE READ ERROR " and stops.
void LookUpLoranCStations(ChainSetup& chain);

}  // namespace dialgp
