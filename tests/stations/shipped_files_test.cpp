// The shipped transmitter files (data/FWGS72., data/FNAD., data/FWGS84.): readable record by
// record, in the order the lookup relies on, and giving the published emission delays of the
// station table once looked up and precomputed. (That they are the import of the station
// table is tested through the program, with the import.)
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "chain/ellipsoid.h"
#include "chain/prepare_chain.h"
#include "chain/station_setup.h"
#include "setup/select_stations.h"
#include "setup/transmitter_record.h"
#include "tests/support/fake_platform.h"
#include "stations/station_table.h"

namespace dialgp::testing {
namespace {

const std::filesystem::path kData = std::filesystem::path(DIALGP_SOURCE_DIR) / "data";

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

FakeFileSystem OneFile(std::string_view name, const std::string& text) {
  FakeFileSystem files;
  files.Add(std::string(name), text);
  return files;
}

std::vector<StationChain> TableChains() {
  std::ifstream in(kData / "loran_c_stations.csv");
  const StationTable table = ReadStationTable(in);
  EXPECT_TRUE(table.faults.empty());
  return table.chains;
}

TEST(ShippedFiles, EveryRecordReadsAndEachChainIsItsMasterThenItsSecondariesInLetterOrder) {
  for (const Datum& datum : kDatums) {
    SCOPED_TRACE(datum.transmitterFile);
    const std::string text = ReadWhole(kData / datum.transmitterFile);
    // The record's 37 columns, then the published emission delay or blanks to column 47, a
    // blank and the station's name from column 49, and on a master's record the chain's name
    // from column 97; no trailing blank, and CR LF, every line.
    std::size_t lines = 0;
    for (std::size_t start = 0; start < text.size(); ++lines) {
      const std::size_t end = text.find("\r\n", start);
      ASSERT_NE(end, std::string::npos) << "last line without CR LF";
      const std::string line = text.substr(start, end - start);
      EXPECT_GT(line.size(), kStationNameColumn) << line;
      EXPECT_LE(line.size(), kChainNameColumn - 1 + kChainNameWidth) << line;
      EXPECT_EQ(line.substr(37, 1), " ") << line;
      EXPECT_EQ(line.substr(47, 1), " ") << line;
      EXPECT_NE(line.back(), ' ') << line;
      EXPECT_EQ(line.find('\n'), std::string::npos);
      start = end + 2;
    }

    std::vector<TransmitterRecord> records;
    RunInProcess(
        [&] {
          OpenUnit(kTransmitterUnit, datum.transmitterFile);
          for (;;) {
            TransmitterRecord record;
            const IoOutcome outcome = ReadWholeTransmitterRecord(record);
            if (outcome == IoOutcome::EndOfFile) return;
            ASSERT_EQ(outcome, IoOutcome::Done) << "record " << records.size() + 1;
            records.push_back(record);
          }
        },
        "", OneFile(datum.transmitterFile, text));
    EXPECT_EQ(records.size(), lines);

    std::map<std::int32_t, std::size_t> chainStart;
    for (std::size_t i = 0; i < records.size(); ++i) {
      const TransmitterRecord& record = records[i];
      const bool first = i == 0 || records[i - 1].gri != record.gri;
      if (first) {
        // One chain per GRI: a GRI never comes back after another chain's records.
        EXPECT_TRUE(chainStart.emplace(record.gri, i).second) << record.gri;
        EXPECT_EQ(record.stationLetter, 'M') << record.gri;
        EXPECT_EQ(record.codingDelay, 0.0);
        EXPECT_NE(record.chainName, "") << record.gri;
      } else {
        // A secondary follows its master and any secondary of an earlier letter.
        EXPECT_NE(record.stationLetter, 'M');
        EXPECT_GT(record.stationLetter, records[i - 1].stationLetter) << record.gri;
        EXPECT_GT(record.codingDelay, 0.0);
        EXPECT_EQ(record.chainName, "") << record.gri;
      }
      EXPECT_NE(record.stationName, "") << record.gri << record.stationLetter;
    }
    EXPECT_FALSE(records.empty());
  }
}

TEST(ShippedFiles, LookedUpAndPrecomputedTheyGiveThePublishedEmissionDelays) {
  // A coding delay found from the emission delay is rounded to the whole microsecond; a
  // published one gives the published emission delay to 0.47 us (land paths and rounding).
  constexpr double kEmissionDelayTolerance = 0.5;  // microseconds
  const std::vector<StationChain> chains = TableChains();
  for (const Datum& datum : kDatums) {
    const std::string text = ReadWhole(kData / datum.transmitterFile);
    for (const StationChain& chain : chains) {
      // FNAD. holds the chains of North America only.
      if (text.find(" " + std::to_string(chain.gri) + "M") == std::string::npos) continue;
      // Each pair of neighbouring secondaries, asked in file order.
      for (std::size_t i = 0; i + 1 < chain.secondaries.size(); ++i) {
        const ChainStation& first = chain.secondaries[i];
        const ChainStation& second = chain.secondaries[i + 1];
        SCOPED_TRACE(std::string(datum.transmitterFile) + " " + std::to_string(chain.gri) +
                     first.letter + second.letter);
        const std::string gri = std::to_string(chain.gri);
        const std::string input = std::to_string(datum.number) + "\n1\n" + gri + first.letter +
                                  "\n" + gri + second.letter + "\n";
        StationSetup setup;
        Ellipsoid ellipsoid;
        ChainModel model;
        InProcessRun run = RunInProcess(
            [&] {
              SelectStations(setup, ellipsoid);
              model = PrepareChain(setup, ellipsoid);
            },
            input, OneFile(datum.transmitterFile, text));
        ASSERT_FALSE(run.ended) << run.output;
        for (const auto& [pair, station] : {std::pair{std::size_t{0}, &first}, std::pair{std::size_t{1}, &second}}) {
          if (station->emissionDelay) {
            EXPECT_NEAR(model.emissionDelay(pair), *station->emissionDelay,
                        kEmissionDelayTolerance);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace dialgp::testing
