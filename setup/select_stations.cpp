// Station setup: the datum, the navigation system, then the stations from the transmitter file
// (LORAN-C) or typed in.
#include "setup/select_stations.h"

#include "setup/loran_c_lookup.h"
#include "setup/manual_stations.h"
#include "setup/navigation_system.h"
#include "setup/select_datum.h"

namespace dialgp {

void SelectStations(StationSetup& chain, Ellipsoid& ellipsoid) {
  SelectDatum(ellipsoid);
  AskNavigationSystem(chain);
  if (chain.pairSystem[0] == kLoranC) {
    LookUpLoranCStations(chain);
  } else {
    EnterStationsManually(chain);
  }
}

}  // namespace dialgp
