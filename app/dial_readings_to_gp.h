// Menu choice 2: an approximate position and two dial readings to a fix.
#pragma once

#include "chain/chain_setup.h"
#include "chain/ellipsoid.h"

namespace dialgp {

void DialReadingsToGp(ChainSetup& chain, Ellipsoid& ellipsoid);

}  // namespace dialgp
