// The first step of station setup: the datum, its ellipsoid and its transmitter file.
#pragma once

#include "chain/ellipsoid.h"

namespace dialgp {

// Asks for the datum until an answer of 1 to 3 is read (only column 1 counts; no message on a
// bad answer), connects the datum's transmitter file to the transmitter unit, positioned at
// its first record, and sets the ellipsoid to the datum's. A missing file ends the run with the
// "File not found" report, whichever system the user means to choose next.
void SelectDatum(Ellipsoid& ellipsoid);

}  // namespace dialgp
