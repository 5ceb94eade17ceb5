// Reading the shipped transmitter files and the published station table for the tests and
// benchmarks that work on real chains.
#include "tests/fix/shipped_chains.h"

#include <fstream>
#include <sstream>
#include <string_view>

#include "chain/path_term.h"
#include "recordio/record_io.h"
#include "setup/select_stations.h"
#include "setup/station_position.h"
#include "tests/support/fake_platform.h"

namespace dialgp::testing {
namespace {

// Turns files on disk into chain data for tests. Transmitter files are loaded whole into a fake
// file system, read back through record I/O and grouped into chains, and ChainOf copies one master
// and two secondaries into a setup that still has to go through PrepareChain. The published delay
// table is parsed directly as CSV text. A file that cannot be opened yields empty text here rather
// than an error.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Cuts one CSV line into fields; a quoted field may hold commas and doubled quotes.
std::vector<std::string> CsvFields(std::string_view line) {
  // Starting with one empty field keeps back() valid and makes an empty line one empty field.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // The doubled quote must be tested before the closing one: "A ""B""" in the input becomes A
      // "B".
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else if (c != '\r') {
      fields.back() += c;
    }
  }
  return fields;
}

}  // namespace

ShippedFile ReadChainsFromTransmitterUnit() {
  ShippedFile file;
  std::vector<ShippedChain>& chains = file.chains;
  for (;;) {
    TransmitterRecord record;
    const IoOutcome outcome = ReadTransmitterRecord(record);
    if (outcome != IoOutcome::Done) {
      // Chains read before a failed record are still returned; only the flag tells the two endings
      // apart.
      file.readToEnd = outcome == IoOutcome::EndOfFile;
      return file;
    }
    // Only the last chain is compared, so the records of a chain must be adjacent, master first.
    // GRIs 9960, 9960, 9960, 8000 give two chains, with two secondaries and none.
    if (chains.empty() || chains.back().gri != record.gri) {
      chains.push_back({record.gri, record, {}});
    } else {
      chains.back().secondaries.push_back(record);
    }
  }
}

ShippedFile ReadShippedChains(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  ShippedFile chains;
  FakeFileSystem files;
  files.Add(name, FileText(file));
  RunInProcess(
      [&] {
        OpenUnit(kTransmitterUnit, name);
        chains = ReadChainsFromTransmitterUnit();
      },
      "", std::move(files));
  return chains;
}

StationSetup ChainOf(const ShippedChain& chain, std::size_t secondary1, std::size_t secondary2) {
  StationSetup setup;
  setup.pairSystem = {kLoranC, kLoranC};
  setup.gri = chain.gri;
  // at() throws std::out_of_range when an index has no secondary.
  const std::array<const TransmitterRecord*, kPairCount> secondaries = {
      &chain.secondaries.at(secondary1), &chain.secondaries.at(secondary2)};
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    StorePosition(chain.master.position, setup, pair, PairStation::Master);
    StorePosition(secondaries[pair]->position, setup, pair, PairStation::Secondary);
    setup.codingDelay[pair] = secondaries[pair]->codingDelay;
    setup.secondaryLetter[pair] = secondaries[pair]->stationLetter;
  }
  return setup;
}

std::optional<Datum> DatumOfFile(const std::string& fileName) {
  for (const Datum& datum : kDatums) {
    // The match is exact, trailing dot included.
    if (datum.transmitterFile == fileName) return datum;
  }
  return std::nullopt;
}

std::vector<PublishedEmissionDelay> ReadPublishedEmissionDelays(const std::filesystem::path& csv) {
  std::vector<PublishedEmissionDelay> delays;
  std::istringstream lines(FileText(csv));
  std::string line;
  std::getline(lines, line);
  const std::vector<std::string> header = CsvFields(line);
  std::size_t griColumn = 0;
  std::size_t letterColumn = 0;
  std::size_t delayColumn = 0;
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (header[i] == "gri") griColumn = i;
    if (header[i] == "letter") letterColumn = i;
    if (header[i] == "emission_delay") delayColumn = i;
  }
  while (std::getline(lines, line)) {
    const std::vector<std::string> fields = CsvFields(line);
    // The size test comes first because it guards the indexing after it. Rows with no delay or
    // without a one-character letter are dropped.
    if (fields.size() <= delayColumn || fields[delayColumn].empty() ||
        fields[letterColumn].size() != 1) {
      continue;
    }
    // stoi and stod throw on text that does not start with a number.
    delays.push_back({std::stoi(fields[griColumn]), fields[letterColumn][0],
                      std::stod(fields[delayColumn])});
  }
  return delays;
}

std::filesystem::path ShippedDataDirectory() {
  return std::filesystem::path(DIALGP_SOURCE_DIR) / "data";
}

}  // namespace dialgp::testing
