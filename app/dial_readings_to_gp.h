// Menu choice 2: an approximate position and two dial readings to a fix.
#pragma once

#include "app/chain_setup.h"
#include "setup/ellipsoid.h"

namespace dialgp {

void DialReadingsToGp(ChainSetup& chain, Ellipsoid& ellipsoid);

}  // namespace dialgp
