// Menu choice 3: a geographic position to the two dial readings a receiver shows there.
#pragma once

#include "app/chain_setup.h"
#include "setup/ellipsoid.h"

namespace dialgp {

void GpToDialReadings(ChainSetup& chain, Ellipsoid& ellipsoid);

}  // namespace dialgp
