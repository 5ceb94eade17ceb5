// The search of a transmitter file for a LORAN-C chain's master and two secondaries, without a
// word on the console: the one rule of the station setup's lookup and the batch commands,
// whether the records come from the transmitter unit or from a file held in memory.
#pragma once

#include <array>
#include <cstdint>

#include "chain/station_setup.h"
#include "recordio/record_io.h"
#include "setup/transmitter_record.h"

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
  // The records found, as the source read them: the master's, then the secondaries' of pair 1
  // and pair 2. Those after the first one not found are left empty.
  std::array<TransmitterRecord, 1 + kPairCount> records{};
};

// The records of a transmitter file in file order, one at a time from where they stand.
class TransmitterRecordSource {
 public:
  // The next record: Done, Error for one that cannot be read, EndOfFile after the last.
  virtual IoOutcome Next(TransmitterRecord& record) = 0;

 protected:
  ~TransmitterRecordSource() = default;
};

// Searches the records forward from where the source stands for chain.gri and the letters
// chain.secondaryLetter: the first record with the GRI is the master, whatever its letter;
// each secondary is the next record with its letter (compared exactly) within the chain,
// secondary 2 searched on from where secondary 1 was found. The first record of another GRI
// ends a secondary's search as the end of the file does; an empty line (GRI 0) is passed
// over. On success pair 1 holds (master, secondary 1) and pair 2 (master, secondary 2), with
// the coding delays of the two secondary records; on failure the station fields hold what was
// found before it. The source is left where the search stopped.
[[nodiscard]] ChainSearchResult FindChainStations(StationSetup& chain,
                                                  TransmitterRecordSource& records);

// The same search on the transmitter unit, from its current position: the records' first 37
// columns, as the dialogue reads them.
[[nodiscard]] ChainSearchResult FindChainStations(StationSetup& chain);

}  // namespace dialgp
