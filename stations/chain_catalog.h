// The chains of a datum's transmitter file, prepared for conversion on demand: the station
// search and chain precomputation of station setup, run once per chain and pair of
// secondaries that a batch asks for, and the list of the file's chains.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "chain/chain_model.h"
#include "chain/ellipsoid.h"
#include "chain/pair_stations.h"
#include "setup/transmitter_record.h"

namespace dialgp {

// The emission delay a pair converts with: the record's coding delay plus the baseline delay
// computed from the stations, or the operator's published figure where the record gives it.
enum class EmissionDelaySource { Computed, Published };


// A chain with its two pairs, ready for conversion: nothing changes it after preparation, so
// the converters of several threads read it at once. The catalog that prepares it is not so
// shared: its Find searches the file's records and keeps each chain it prepares, one caller at
// a time.
struct PreparedChain {
  // The chain model on the datum's ellipsoid. Its emission delay is the one each pair converts
  // with: the computed one (coding delay and baseline delay), or the published one where it
  // was chosen and the record gives it.
  ChainModel chain;
  std::int32_t gri = 0;
  std::array<char, kPairCount> letters{};
  // Each pair's secondary record's published emission delay, microseconds; none when the
  // record ends at its coding delay.
  std::array<std::optional<double>, kPairCount> publishedEmissionDelay{};
  // The names of the master and of pair 1's and pair 2's secondary, as the transmitter file
  // gives them ("Seneca"); empty where it gives none.
  std::array<std::string, 1 + kPairCount> stationNames{};
  // Where each pair's emission delay comes from.
  std::array<EmissionDelaySource, kPairCount> emissionDelaySource{EmissionDelaySource::Computed,
                                                                  EmissionDelaySource::Computed};
};

// Three to five pairs of one chain, for a fix over as many readings: each pair as its
// prepared two-pair chain has it, with the same emission delay. Nothing changes it after
// preparation.
struct ReadingChain {
  // Pairs 1 and 2 as a chain of two pairs: the ellipsoid and its terms, the stations' names
  // and the crossing search of the first two readings.
  const PreparedChain* first = nullptr;
  std::int32_t gri = 0;
  std::size_t count = 0;
  std::array<char, kMostReadings> letters{};
  std::array<PairStations, kMostReadings> pairs{};
  std::array<EmissionDelaySource, kMostReadings> emissionDelaySource{};
};

// A station of a chain as its record gives it.
struct ListedStation {
  char letter = ' ';
  std::string name;     // empty when the record names none
  double latitude = 0.0;   // degrees north, on the file's datum
  double longitude = 0.0;  // degrees EAST (the record's west longitudes negative)
};

// One chain of the file: its GRI and its secondaries' letters in file order, and the names and
// positions of its records.
struct ChainListing {
  std::int32_t gri = 0;
  std::vector<char> secondaries;
  std::string name;  // the chain's, from its master's record; empty when it names none
  ListedStation master;
  std::vector<ListedStation> stations;  // the secondaries', one per secondary
};

// A catalog reads its file once, whole, and holds its records: it connects nothing of the
// process (the dialogue's record facility is not touched), so catalogs of several files and
// datums stand side by side, and one destroyed leaves nothing behind.
class ChainCatalog {
 public:
  // Reads the datum's transmitter file in `folder`. False (with message()) when the file is
  // missing or unreadable, or a record of it cannot be read.
  ChainCatalog(const Datum& datum, std::string folder);
  ~ChainCatalog();
  ChainCatalog(const ChainCatalog&) = delete;
  ChainCatalog& operator=(const ChainCatalog&) = delete;

  bool ok() const { return ok_; }
  const std::string& message() const { return message_; }
  const Datum& datum() const { return datum_; }
  // The file's path as messages name it.
  const std::string& path() const { return path_; }
  const std::vector<ChainListing>& chains() const { return chains_; }
  // "7950 (M W X Y), 8000 (M W X Y Z)": the chains for a message.
  std::string ChainsText() const;

  // The chain of `gri` with the secondaries of `letters` as pairs 1 and 2; with a letter of
  // ' ' the chain's first two secondaries in file order. With `source` Published, a pair
  // whose secondary record gives a published emission delay converts with it, the others with
  // the computed one. nullptr with `message` set when the file has no such chain or secondary.
  // The chain stays where it is for the catalog's life. Not for two threads at once.
  const PreparedChain* Find(std::int32_t gri, std::array<char, kPairCount> letters,
                            std::string& message,
                            EmissionDelaySource source = EmissionDelaySource::Computed);

  // The chain of `gri` with the secondaries of `letters` (two to kMostReadings distinct
  // letters) as its pairs, in that order; all ' ', the chain's first secondaries in file
  // order. Each pair is pair 2 of the two-pair chain of the first letter and its own (pair 1
  // of the first two), so that it converts as that chain converts. nullptr with `message`
  // set when the file has no such chain or secondary, or a letter comes twice.
  const ReadingChain* FindReadingChain(std::int32_t gri, std::span<const char> letters,
                                       std::string& message,
                                       EmissionDelaySource source = EmissionDelaySource::Computed);

 private:
  Datum datum_;
  std::string path_;
  bool ok_ = false;
  std::string message_;
  // Every record of the file in file order, the empty lines' (GRI 0) included, read whole.
  std::vector<TransmitterRecord> records_;
  std::vector<ChainListing> chains_;
  std::map<std::tuple<std::int32_t, char, char, EmissionDelaySource>,
           std::unique_ptr<PreparedChain>>
      prepared_;
  std::map<std::tuple<std::int32_t, std::string, EmissionDelaySource>,
           std::unique_ptr<ReadingChain>>
      preparedPairs_;
};

}  // namespace dialgp
