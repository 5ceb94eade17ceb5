// The transmitter file read through the record facility, as station setup reads it: the
// file's own records, the same search for a chain's stations and the same precomputation.
#include "stations/chain_catalog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "chain/hemisphere.h"
#include "chain/prepare_chain.h"
#include "recordio/platform.h"
#include "recordio/record_io.h"
#include "setup/chain_search.h"
#include "setup/select_stations.h"
#include "setup/transmitter_record.h"

namespace dialgp {
namespace {

// A console that the batch commands never read and whose screen nobody sees: the facility's
// console units are connected to it, so that nothing of the dialogue reaches the batch
// output.
class SilentConsole final : public ConsoleDevice {
 public:
  LineRead ReadLine(std::string&, std::size_t) override { return LineRead::EndOfInput; }
  void SkipRestOfLine() override {}
  void Write(std::string_view) override {}
  void Flush() override {}
};

// Every transmitter-file statement arms its branches, so the facility never ends a batch run
// by itself; should it, the run ends with a plain message and the status of a fault.
[[noreturn]] void EndOnRecordFault() {
  std::fputs("dialgp: the transmitter file could not be read\n", stderr);
  std::exit(2);
}

// The places in the listing of the pairs' secondaries, found as the chain search finds them:
// pair 1's is the first record with its letter after the master, pair 2's the next record
// with its letter after that one; none where there is no such record.
std::array<std::optional<std::size_t>, kPairCount> SecondariesOf(
    const ChainListing& listing, const std::array<char, kPairCount>& letters) {
  std::array<std::optional<std::size_t>, kPairCount> found{};
  std::size_t next = 0;
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    while (next < listing.secondaries.size() && listing.secondaries[next] != letters[pair]) {
      ++next;
    }
    if (next == listing.secondaries.size()) break;
    found[pair] = next;
    ++next;
  }
  return found;
}

// The published emission delays of the pairs' secondaries.
std::array<std::optional<double>, kPairCount> PublishedEmissionDelays(
    const ChainListing& listing, const std::array<char, kPairCount>& letters) {
  std::array<std::optional<double>, kPairCount> delays{};
  const auto found = SecondariesOf(listing, letters);
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    if (found[pair]) delays[pair] = listing.publishedEmissionDelay[*found[pair]];
  }
  return delays;
}

// The names of the master and of the pairs' secondaries.
std::array<std::string, 1 + kPairCount> StationNames(const ChainListing& listing,
                                                     const std::array<char, kPairCount>& letters) {
  std::array<std::string, 1 + kPairCount> names{listing.master.name};
  const auto found = SecondariesOf(listing, letters);
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    if (found[pair] && *found[pair] < listing.stations.size()) {
      names[pair + 1] = listing.stations[*found[pair]].name;
    }
  }
  return names;
}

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

struct ChainCatalog::Connection {
  SilentConsole console;
  std::unique_ptr<FileSystem> files;
};

ChainCatalog::ChainCatalog(const Datum& datum, std::string folder)
    : connection_(std::make_unique<Connection>()), datum_(datum) {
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
  connection_->files = FolderFileSystem(folder.empty() ? "." : folder);
  ConnectPlatform(Platform{.console = &connection_->console,
                           .files = connection_->files.get(),
                           .endRun = &EndOnRecordFault});
  OpenUnit(kTransmitterUnit, name);

  // The chains in file order: a record of a new GRI opens a chain as its master, the records
  // after it with the same GRI are its secondaries. Empty lines (GRI 0) name no chain.
  TransmitterRecord record;
  for (std::int32_t line = 1;; ++line) {
    const IoOutcome outcome = ReadWholeTransmitterRecord(record);
    if (outcome == IoOutcome::EndOfFile) break;
    if (outcome == IoOutcome::Error) {
      message_ = path_ + ":" + std::to_string(line) + ": this record cannot be read";
      return;
    }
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
      listing.publishedEmissionDelay.push_back(record.publishedEmissionDelay != 0.0
                                                   ? std::optional(record.publishedEmissionDelay)
                                                   : std::nullopt);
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

  auto& slot = prepared_[{gri, letters[0], letters[1], source}];
  if (slot) return slot.get();

  auto prepared = std::make_unique<PreparedChain>();
  prepared->gri = gri;
  prepared->letters = letters;
  StationSetup chain;
  chain.pairSystem = {kLoranC, kLoranC};
  chain.gri = gri;
  chain.secondaryLetter = letters;
  RewindUnit(kTransmitterUnit);
  ChainSearchResult found = FindChainStations(chain);
  if (found.outcome == ChainSearch::SecondaryNotFound && letters[0] != letters[1]) {
    // The file is searched forward, as the dialogue searches it: secondaries asked for
    // against the file's order are found the other way round and their pairs swapped, since
    // pair order is the user's.
    chain.secondaryLetter = {letters[1], letters[0]};
    RewindUnit(kTransmitterUnit);
    found = FindChainStations(chain);
    if (found.outcome == ChainSearch::Found) SwapPairs(chain);
  }
  switch (found.outcome) {
    case ChainSearch::Found:
      break;
    case ChainSearch::GriNotFound:
    case ChainSearch::SecondaryNotFound: {
      std::string secondaries;
      for (char letter : listing->secondaries) secondaries += letter;
      message = "chain " + std::to_string(gri) + " has no secondaries " + letters[0] + " and " +
                letters[1] + " (it has " + secondaries + ")";
      return nullptr;
    }
    case ChainSearch::ReadError:
      message = path_ + ":" + std::to_string(found.recordsRead) + ": this record cannot be read";
      return nullptr;
  }
  const ChainModel computed = PrepareChain(chain, EllipsoidOf(datum_));
  PreparedPairs pairs = computed.pairs();
  prepared->publishedEmissionDelay = PublishedEmissionDelays(*listing, letters);
  prepared->stationNames = StationNames(*listing, letters);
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

}  // namespace dialgp
