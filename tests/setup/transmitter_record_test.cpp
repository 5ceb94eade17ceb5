// One transmitter record read from a line held in memory as the transmitter unit reads it, its
// GRI alone, and the published emission delay's field: what the writer puts there is what the
// reader takes, and the one bound of both.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "setup/select_stations.h"
#include "setup/transmitter_record.h"
#include "tests/support/fake_platform.h"

namespace dialgp::testing {
namespace {

auto Fields(const TransmitterRecord& r) {
  const StationPosition& p = r.position;
  return std::make_tuple(r.gri, r.stationLetter, p.latitudeDegrees, p.latitudeMinutes,
                         p.latitudeSeconds, p.latitudeHemisphere, p.longitudeDegrees,
                         p.longitudeMinutes, p.longitudeSeconds, p.longitudeHemisphere,
                         r.codingDelay, r.publishedEmissionDelay, r.stationName, r.chainName);
}

// Every line of the shipped files, and lines that fail, read from the line as the transmitter
// unit reads them: the same outcome and the same fields.
TEST(TransmitterRecordText, ReadsEachLineAsTheTransmitterUnitDoes) {
  std::vector<std::string> lines = {"", " 8000", " 8000Y  4X 30.00N", " 80A0M",
                                    " 7980W 3043 30.00N  8544 44.00W 11000 99999.999"};
  for (const char* name : {"FWGS72.", "FNAD.", "FWGS84."}) {
    std::ifstream file(std::string(DIALGP_SOURCE_DIR "/data/") + name, std::ios::binary);
    for (std::string line; std::getline(file, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
  }
  ASSERT_GT(lines.size(), 200u);
  std::string file;
  for (const std::string& line : lines) file += line + "\r\n";

  std::vector<std::pair<IoOutcome, TransmitterRecord>> fromUnit;
  const InProcessRun run = RunInProcess(
      [&] {
        OpenUnit(kTransmitterUnit, "FWGS84.");
        for (std::size_t i = 0; i < lines.size(); ++i) {
          TransmitterRecord record;
          const IoOutcome outcome = ReadWholeTransmitterRecord(record);
          fromUnit.emplace_back(outcome, record);
        }
      },
      "", FakeFileSystem({{"FWGS84.", file}}));
  ASSERT_FALSE(run.ended);
  ASSERT_EQ(fromUnit.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    TransmitterRecord record;
    EXPECT_EQ(ReadTransmitterRecordText(lines[i], record), fromUnit[i].first);
    EXPECT_EQ(Fields(record), Fields(fromUnit[i].second));
  }
  EXPECT_EQ(fromUnit[2].first, IoOutcome::Error);
  EXPECT_EQ(fromUnit[3].first, IoOutcome::Error);
  EXPECT_EQ(fromUnit[4].second.publishedEmissionDelay, 99999.999);
}

// The GRI as the record's I4 field reads it, whatever follows it on the line.
TEST(TransmitterRecordText, GriOfALine) {
  const std::vector<std::pair<std::string, std::optional<std::int32_t>>> rows = {
      {" 7980M 3043 30.00N", 7980},
      {" 7980M and then anything at all", 7980},
      {"", 0},
      {" 8 0", 800},  // blanks within the line count as zeros, those past it as nothing
      {" +800W", 800},
      {" 12AB", std::nullopt},
      {"# a note", std::nullopt},
  };
  for (const auto& [line, gri] : rows) {
    SCOPED_TRACE(line);
    EXPECT_EQ(TransmitterRecordGri(line), gri);
  }
}

// The field the writer gives a delay, and what the reader takes from it: a delay is written
// only where it reads back, to its hundredth, as published.
TEST(PublishedEmissionDelay, TheFieldWrittenIsTheFieldRead) {
  struct Row {
    double delay;
    std::optional<std::string> field;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  const Row rows[] = {
      {13217.21, " 13217.21"},
      {13217.214, " 13217.21"},
      {0.01, "     0.01"},
      {0.004, std::nullopt},  // would be written 0.00, no published delay
      {99999.99, " 99999.99"},
      {99999.994, " 99999.99"},
      {99999.996, std::nullopt},  // would be written 100000.00, beyond the limit
      {kPublishedEmissionDelayLimit, std::nullopt},
      {123456.78, std::nullopt},  // fits the nine columns, but not under the limit
      {1e12, std::nullopt},
      {-5.0, std::nullopt},
      {0.0, std::nullopt},
      {nan, std::nullopt},
      {infinity, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.delay);
    const std::optional<std::string> field = EmissionDelayField(row.delay);
    EXPECT_EQ(field, row.field);
    if (!field) continue;
    ASSERT_EQ(field->size(), kEmissionDelayWidth);
    const std::optional<double> read = PublishedEmissionDelayIn(*field);
    ASSERT_TRUE(read.has_value());
    EXPECT_LE(std::fabs(*read - row.delay), 0.005);
  }
}

TEST(PublishedEmissionDelay, TextsOfTheField) {
  const std::vector<std::pair<std::string, std::optional<double>>> rows = {
      {" 13217.21", 13217.21},
      {"13217.21 ", 13217.21},
      {"  8234.567", 8234.567},  // more decimals than written, typed by hand
      {"99999.999", 99999.999},
      {"100000.00", std::nullopt},
      {"0.00", std::nullopt},
      {"-1000.00", std::nullopt},
      {"nan", std::nullopt},
      {"inf", std::nullopt},
      {"1.5e3", std::nullopt},
      {"12 34", std::nullopt},
      {"checked", std::nullopt},
      {"", std::nullopt},
      {"         ", std::nullopt},
  };
  for (const auto& [text, delay] : rows) {
    SCOPED_TRACE(text);
    EXPECT_EQ(PublishedEmissionDelayIn(text), delay);
  }
}

}  // namespace
}  // namespace dialgp::testing
