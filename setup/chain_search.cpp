// The forward search of the transmitter file for a chain's master and secondaries.
#include "setup/chain_search.h"

#include <cstddef>

#include "setup/station_position.h"

namespace dialgp {
namespace {

// The GRI an empty or blank record reads as.
constexpr std::int32_t kNoChain = 0;

// A search finds its record, or ends without it: at the end of the file, or for a secondary
// at the first record of another chain.
enum class Search { Found, NotFound, ReadError };

// The transmitter unit, read as the dialogue reads it.
class TransmitterUnitRecords final : public TransmitterRecordSource {
 public:
  IoOutcome Next(TransmitterRecord& record) override { return ReadTransmitterRecord(record); }
};

// The master is the first record from here on with the chain's GRI, whatever its letter.
Search FindMaster(StationSetup& chain, TransmitterRecordSource& records, std::int32_t& recordsRead,
                  TransmitterRecord& record) {
  for (;;) {
    ++recordsRead;
    switch (records.Next(record)) {
      case IoOutcome::Done:
        if (record.gri != chain.gri) continue;
        StorePosition(record.position, chain, 0, PairStation::Master);
        return Search::Found;
      case IoOutcome::EndOfFile:
        return Search::NotFound;
      case IoOutcome::Error:
        return Search::ReadError;
    }
  }
}

// The secondary of `pair` is the next record from here on with its letter, within the chain:
// a chain's records stand together, so the first record of another chain ends the search as
// the end of the file does. Otherwise a letter missing from the chain would be taken from the
// next chain that has it, and the pair would read another chain's secondary without a word.
Search FindSecondary(StationSetup& chain, std::size_t pair, TransmitterRecordSource& records,
                     std::int32_t& recordsRead, TransmitterRecord& record) {
  for (;;) {
    ++recordsRead;
    switch (records.Next(record)) {
      case IoOutcome::Done:
        // An empty line reads as a record of GRI 0, which names no chain: it is passed over, so
        // that a file with empty lines between its records still reads.
        if (record.gri != chain.gri && record.gri != kNoChain) return Search::NotFound;
        if (record.stationLetter != chain.secondaryLetter[pair]) continue;
        StorePosition(record.position, chain, pair, PairStation::Secondary);
        chain.codingDelay[pair] = record.codingDelay;
        return Search::Found;
      case IoOutcome::EndOfFile:
        return Search::NotFound;
      case IoOutcome::Error:
        return Search::ReadError;
    }
  }
}

void CopyMasterToPairTwo(StationSetup& chain) {
  for (StationSlot slot : {kMasterLatitudeSlot, kMasterLongitudeSlot}) {
    chain.stationDegrees[1][slot] = chain.stationDegrees[0][slot];
    chain.stationMinutes[1][slot] = chain.stationMinutes[0][slot];
    chain.stationSeconds[1][slot] = chain.stationSeconds[0][slot];
  }
}

}  // namespace

ChainSearchResult FindChainStations(StationSetup& chain, TransmitterRecordSource& records) {
  ChainSearchResult result;
  TransmitterRecord record;
  switch (FindMaster(chain, records, result.recordsRead, record)) {
    case Search::Found:
      break;
    case Search::NotFound:
      result.outcome = ChainSearch::GriNotFound;
      return result;
    case Search::ReadError:
      result.outcome = ChainSearch::ReadError;
      return result;
  }
  result.records[0] = record;
  // Secondary 2 is searched from where secondary 1 was found: nothing is rewound between.
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    switch (FindSecondary(chain, pair, records, result.recordsRead, record)) {
      case Search::Found:
        result.records[pair + 1] = record;
        break;
      case Search::NotFound:
        result.outcome = ChainSearch::SecondaryNotFound;
        return result;
      case Search::ReadError:
        result.outcome = ChainSearch::ReadError;
        return result;
    }
  }
  CopyMasterToPairTwo(chain);
  result.outcome = ChainSearch::Found;
  return result;
}

ChainSearchResult FindChainStations(StationSetup& chain) {
  TransmitterUnitRecords unit;
  return FindChainStations(chain, unit);
}

}  // namespace dialgp
