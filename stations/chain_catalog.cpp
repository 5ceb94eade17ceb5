// The transmitter file read as station setup reads it, into the catalog's own records: the
// file's lines, the record's format, the same search for a chain's stations and the same
// precomputation.
#include "stations/chain_catalog.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "chain/hemisphere.h"
#include "chain/prepare_chain.h"
#include "recordio/platform.h"
#include "recordio/record_io.h"
#include "setup/chain_search.h"
#include "setup/transmitter_record.h"

namespace dialgp {
namespace {

// The catalog's records, from the first, as a search reads them.
class HeldRecords final : public TransmitterRecordSource {
 public:
  explicit HeldRecords(const std::vector<TransmitterRecord>& records) : records_(records) {}
  IoOutcome Next(TransmitterRecord& record) override {
    if (next_ == records_.size()) return IoOutcome::EndOfFile;
    record = records_[next_++];
    return IoOutcome::Done;
  }

 private:
  const std::vector<TransmitterRecord>& records_;
  std::size_t next_ = 0;
};

// A record's station: its position in signed degrees, from its fields as the station search
// reads them.
ListedStation Listed(const TransmitterRecord& record) {
  const StationPosition& p = record.position;
  const double latitude = p.latitudeDegrees + p.latitudeMinutes / 60.0 + p.latitudeSeconds / 3600.0;
  const double longitude =
      p.longitudeDegrees + p.longitudeMinutes / 60.0 + p.longitudeSeconds / 3600.0;
  return {record.stationLetter, record.stationName,
          p.latitudeHemisphere == kSouth ? -latitude : latitude,
          p.longitudeHemisphere == kEast ? longitude : -longitude};
}

}  // namespace

ChainCatalog::ChainCatalog(const Datum& datum, std::string folder) : datum_(datum) {
  const std::string name(datum.transmitterFile);
  path_ = folder.empty() || folder == "." ? name : folder + "/" + name;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path_, error)) {
    message_ = path_ + ": no such transmitter file";
    return;
  }
  if (std::FILE* probe = std::fopen(path_.c_str(), "rb")) {
    std::fclose(probe);
  } else {
    message_ = path_ + ": cannot be read";
    return;
  }
  // The file's lines as the dialogue's file unit cuts them, each kept whole (a longer line's
  // rest passed over), and read with the record's format.
  const std::unique_ptr<TextFileSource> file =
      FolderFileSystem(folder.empty() ? "." : folder)->Open(name);
  if (file == nullptr) {
    message_ = path_ + ": cannot be read";
    return;
  }
  std::string text;
  while (file->ReadLine(text, kWholeTransmitterRecordLength)) {
    TransmitterRecord& record = records_.emplace_back();
    if (ReadTransmitterRecordText(text, record) != IoOutcome::Done) {
      message_ = path_ + ":" + std::to_string(records_.size()) + ": this record cannot be read";
      records_.clear();
      return;
    }
  }

  // The chains in file order: a record of a new GRI opens a chain as its master, the records
  // after it with the same GRI are its secondaries. Empty lines (GRI 0) name no chain.
  for (const TransmitterRecord& record : records_) {
    if (record.gri == 0) continue;
    const ListedStation station = Listed(record);
    if (chains_.empty() || chains_.back().gri != record.gri) {
      ChainListing& listing = chains_.emplace_back();
      listing.gri = record.gri;
      listing.name = record.chainName;
      listing.master = station;
    } else {
      ChainListing& listing = chains_.back();
      listing.secondaries.push_back(record.stationLetter);
      listing.stations.push_back(station);
    }
  }
  ok_ = true;
}

ChainCatalog::~ChainCatalog() = default;

std::string ChainCatalog::ChainsText() const {
  if (chains_.empty()) return "none";
  std::string text;
  for (const ChainListing& listing : chains_) {
    if (!text.empty()) text += ", ";
    text += std::to_string(listing.gri) + " (";
    for (std::size_t i = 0; i < listing.secondaries.size(); ++i) {
      if (i > 0) text += ' ';
      text += listing.secondaries[i];
    }
    text += ')';
  }
  return text;
}

namespace {

// Pair 1 and pair 2 of a chain's station setup exchanged, before its precomputation.
void SwapPairs(StationSetup& chain) {
  std::swap(chain.pairSystem[0], chain.pairSystem[1]);
  std::swap(chain.codingDelay[0], chain.codingDelay[1]);
  std::swap(chain.stationDegrees[0], chain.stationDegrees[1]);
  std::swap(chain.stationMinutes[0], chain.stationMinutes[1]);
  std::swap(chain.stationSeconds[0], chain.stationSeconds[1]);
  std::swap(chain.secondaryLetter[0], chain.secondaryLetter[1]);
}

}  // namespace

const PreparedChain* ChainCatalog::Find(std::int32_t gri, std::array<char, kPairCount> letters,
                                        std::string& message, EmissionDelaySource source) {
  const ChainListing* listing = nullptr;
  for (const ChainListing& candidate : chains_) {
    if (candidate.gri == gri) {
      listing = &candidate;
      break;
    }
  }
  if (listing == nullptr) {
    message = "no chain " + std::to_string(gri) + " in " + path_ + " (it has " + ChainsText() + ")";
    return nullptr;
  }
  if (letters[0] == ' ' && letters[1] == ' ') {
    if (listing->secondaries.size() < kPairCount) {
      message = "chain " + std::to_string(gri) + " has fewer than two secondaries";
      return nullptr;
    }
    letters = {listing->secondaries[0], listing->secondaries[1]};
  }
  if (letters[0] == letters[1]) {
    // Both readings of one pair cross nowhere: their lines of position are the same line.
    message = std::string("secondary ") + letters[0] +
              " for both pairs: each reading is of a pair of its own";
    return nullptr;
  }

  auto& slot = prepared_[{gri, letters[0], letters[1], source}];
  if (slot) return slot.get();

  auto prepared = std::make_unique<PreparedChain>();
  prepared->gri = gri;
  prepared->letters = letters;
  StationSetup chain;
  chain.pairSystem = {kLoranC, kLoranC};
  chain.gri = gri;
  chain.secondaryLetter = letters;
  HeldRecords fromFirst(records_);
  ChainSearchResult found = FindChainStations(chain, fromFirst);
  if (found.outcome == ChainSearch::SecondaryNotFound && letters[0] != letters[1]) {
    // The file is searched forward, as the dialogue searches it: secondaries asked for
    // against the file's order are found the other way round and their pairs swapped, since
    // pair order is the user's.
    chain.secondaryLetter = {letters[1], letters[0]};
    HeldRecords again(records_);
    found = FindChainStations(chain, again);
    if (found.outcome == ChainSearch::Found) {
      SwapPairs(chain);
      std::swap(found.records[1], found.records[2]);
    }
  }
  switch (found.outcome) {
    case ChainSearch::Found:
      break;
    case ChainSearch::GriNotFound:
    case ChainSearch::SecondaryNotFound: {
      std::string secondaries;
      for (char letter : listing->secondaries) secondaries += letter;
      // The letters the chain lacks, or both where the file's search finds neither pair.
      std::string missing;
      for (char letter : letters) {
        if (secondaries.find(letter) == std::string::npos) missing += letter;
      }
      if (missing.empty()) missing = {letters[0], letters[1]};
      message = "chain " + std::to_string(gri) +
                (missing.size() == 1 ? " has no secondary " + missing
                                     : std::string(" has no secondaries ") + missing[0] +
                                           " and " + missing[1]) +
                " (it has " + secondaries + ")";
      return nullptr;
    }
    case ChainSearch::ReadError:
      message = path_ + ":" + std::to_string(found.recordsRead) + ": this record cannot be read";
      return nullptr;
  }
  const ChainModel computed = PrepareChain(chain, EllipsoidOf(datum_));
  PreparedPairs pairs = computed.pairs();
  // The names and published emission delays of the records the search found.
  prepared->stationNames[0] = found.records[0].stationName;
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    const TransmitterRecord& secondary = found.records[pair + 1];
    prepared->stationNames[pair + 1] = secondary.stationName;
    if (secondary.publishedEmissionDelay != 0.0) {
      prepared->publishedEmissionDelay[pair] = secondary.publishedEmissionDelay;
    }
  }
  if (source == EmissionDelaySource::Published) {
    // The emission delay is the constant term of the pair's reading and nothing else is
    // derived from it, so the published figure takes the computed one's place alone.
    for (std::size_t pair = 0; pair < kPairCount; ++pair) {
      if (!prepared->publishedEmissionDelay[pair]) continue;
      pairs.emissionDelay[pair] = *prepared->publishedEmissionDelay[pair];
      prepared->emissionDelaySource[pair] = EmissionDelaySource::Published;
    }
  }
  prepared->chain = ChainModel(computed.ellipsoid(), pairs);
  slot = std::move(prepared);
  return slot.get();
}

const ReadingChain* ChainCatalog::FindReadingChain(std::int32_t gri, std::span<const char> letters,
                                                   std::string& message,
                                                   EmissionDelaySource source) {
  if (letters.size() < kPairCount || letters.size() > kMostReadings) {
    message = "a fix takes two to five readings";
    return nullptr;
  }
  std::string chosen(letters.begin(), letters.end());
  const auto listing = std::find_if(chains_.begin(), chains_.end(),
                                    [&](const ChainListing& c) { return c.gri == gri; });
  if (listing == chains_.end()) {
    message = "no chain " + std::to_string(gri) + " in " + path_ + " (it has " + ChainsText() + ")";
    return nullptr;
  }
  const std::string secondaries(listing->secondaries.begin(), listing->secondaries.end());
  if (chosen.find_first_not_of(' ') == std::string::npos) {
    if (secondaries.size() < letters.size()) {
      message = "chain " + std::to_string(gri) + " has fewer than " +
                std::to_string(letters.size()) + " secondaries";
      return nullptr;
    }
    chosen = secondaries.substr(0, letters.size());
  }
  for (const char letter : chosen) {
    if (secondaries.find(letter) == std::string::npos) {
      message = "chain " + std::to_string(gri) + " has no secondary " + letter + " (it has " +
                secondaries + ")";
      return nullptr;
    }
  }
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    if (chosen.find(chosen[i], i + 1) != std::string::npos) {
      message = std::string("names secondary ") + chosen[i] +
                " twice: each reading is of a pair "
                "of its own";
      return nullptr;
    }
  }
  auto& slot = preparedPairs_[{gri, chosen, source}];
  if (slot) return slot.get();

  auto prepared = std::make_unique<ReadingChain>();
  prepared->gri = gri;
  prepared->count = chosen.size();
  for (std::size_t pair = 0; pair < chosen.size(); ++pair) {
    prepared->letters[pair] = chosen[pair];
    // Pair 1 and pair 2 are those of the first two letters' chain; each further pair is the
    // second of its own letter after the first.
    const std::array<char, kPairCount> two =
        pair < kPairCount ? std::array<char, kPairCount>{chosen[0], chosen[1]}
                          : std::array<char, kPairCount>{chosen[0], chosen[pair]};
    const PreparedChain* chain = Find(gri, two, message, source);
    if (chain == nullptr) return nullptr;
    if (pair == 0) prepared->first = chain;
    const std::size_t within = pair == 0 ? 0 : 1;
    prepared->pairs[pair] = PairOf(chain->chain, within);
    prepared->emissionDelaySource[pair] = chain->emissionDelaySource[within];
  }
  slot = std::move(prepared);
  return slot.get();
}

}  // namespace dialgp
