// The search of the open transmitter file for a LORAN-C chain's master and two secondaries,
// without a word on the console: the rule the station setup's lookup and the batch commands
// share.
#pragma once

#include <cstdint>

#include "chain/station_setup.h"

namespace dialgp {

enum class ChainSearch {
  Found,
  GriNotFound,        // no record with the chain's GRI before the end of the file
  SecondaryNotFound,  // a letter missing from the chain (or asked out of the file's order)
  ReadError,          // a record that cannot be read
};

struct ChainSearchResult {
  ChainSearch outcome = ChainSearch::GriNotFound;
  std::int32_t recordsRead = 0;  // records read by the search, the failing one included
};

// Searches the transmitter unit forward from its current position for chain.gri and the
// letters chain.secondaryLetter: the first record with the GRI is the master, whatever its
// letter; each secondary is the next record with its letter (compared exactly) within the
// chain, secondary 2 searched on from where secondary 1 was found. The first record of
// another GRI ends a secondary's search as the end of the file does; an empty line (GRI 0)
// is passed over. On success pair 1 holds (master, secondary 1) and pair 2 (master,
// secondary 2), with the coding delays of the two secondary records; on failure the station
// fields hold what was found before it. The unit is left where the search stopped.
[[nodiscard]] ChainSearchResult FindChainStations(StationSetup& chain);

}  // namespace dialgp
