// The chain and pairs of a row found from its readings and its start (--chain auto): on
// random logbook rows over North America and the North Atlantic a fix is always the chain
// and pairs the readings are of, an ambiguous row always holds them among its candidates, and
// most rows are fixes; and through the built program, the columns that name the choice, a
// row's own chain, and the start that the choice needs.
#include "rows/auto_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "stations/chain_catalog.h"
#include "chain/ellipsoid.h"
#include "tests/support/rows_over_an_area.h"
#include "tests/support/run_binary.h"

namespace dialgp::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kShippedData = fs::path(DIALGP_SOURCE_DIR) / "data";

TEST(AutoChain, FindsTheChainAndPairsOfRandomRowsOverNorthAmerica) {
  ChainCatalog catalog(kDatums[2], kShippedData.string());
  ASSERT_TRUE(catalog.ok()) << catalog.message();
  const std::vector<AreaRow> rows =
      RowsOverAnArea(catalog, kNorthAmericaAndTheAtlantic, 400, 2000.0, 100.0, 20261225);
  if (rows.empty()) GTEST_SKIP() << "the shipped files have no chain over North America";
  BatchOptions options;
  AutoChainChoice choice(catalog, options);
  std::vector<AutoFix> fixes;
  int fixed = 0;
  int ambiguous = 0;
  int none = 0;
  for (const AreaRow& row : rows) {
    choice.Choose(row.readings, {0.0, 0.0}, row.start, fixes);
    const auto isTrue = [&](const AutoFix& fix) { return fix.chain == row.chain; };
    SCOPED_TRACE(std::to_string(row.chain->gri) + " " + row.chain->letters[0] +
                 row.chain->letters[1] + " at " + std::to_string(row.latitude) + "," +
                 std::to_string(row.longitude));
    // The screens never drop the true chain where its own fix from the start lies within
    // reception and within the radius.
    const FixConversion own = ConvertReadingsToFix(
        *row.chain, row.readings, {0.0, 0.0}, row.start.latitude, row.start.longitude);
    if (own.outcome == FixOutcome::Converged &&
        ReceptionOf(ConvertPositionToReadingsWithAccuracy(
                               *row.chain, own.latitude, own.longitude, {0.0, 0.0}, 0.1)
                               .stationMetres,
                           options.rangeKm * 1000.0)
            .within &&
        KilometresBetween(*row.chain, {row.start.latitude, row.start.longitude},
                                 {own.latitude, own.longitude}) <= options.nearRadiusKm) {
      EXPECT_TRUE(std::any_of(fixes.begin(), fixes.end(), isTrue));
    }
    if (fixes.empty()) {
      ++none;
      continue;
    }
    if (fixes.size() == 1) {
      ++fixed;
      EXPECT_TRUE(isTrue(fixes[0])) << fixes[0].chain->gri << fixes[0].chain->letters[0]
                                    << fixes[0].chain->letters[1];
    } else {
      ++ambiguous;
      EXPECT_TRUE(std::any_of(fixes.begin(), fixes.end(), isTrue));
    }
    // The nearest first.
    EXPECT_TRUE(std::is_sorted(fixes.begin(), fixes.end(), [](const auto& a, const auto& b) {
      return a.startKm < b.startKm;
    }));
  }
  const int total = static_cast<int>(rows.size());
  EXPECT_GT(fixed, total / 2) << fixed << " fixes, " << ambiguous << " ambiguous, " << none
                              << " without a fix";
  // A start 100 km off a position within reception finds it but where the solver cannot
  // settle or runs to another crossing (the baseline extensions, where the lines run nearly
  // parallel and cross twice close together).
  EXPECT_LT(none, total / 20) << none << " without a fix";
  // The screens leave few started fixes to solve.
  EXPECT_LT(choice.startedFixes(), 3 * total);
  RecordProperty("fixes", fixed);
  RecordProperty("ambiguous", ambiguous);
  RecordProperty("without_a_fix", none);
  RecordProperty("started_fixes", static_cast<int>(choice.startedFixes()));
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t end = text.find('\n', from);
    lines.push_back(text.substr(from, end - from));
    if (end == std::string::npos) break;
    from = end + 1;
  }
  return lines;
}

// Readings of chain 8000 W/X at 55.5 N 37.25 E and of 7950 W/X at 50 N 142 E.
TEST(AutoChain, TheCommandNamesTheChosenChainInItsColumns) {
  const CommandRun run = RunDialgpCommand(
      {"fix", "--chain", "auto", "--near", "55,37", "-"},
      "td1,td2,name,near_lat,near_lon\n"
      "14627.58,28826.24,Kupol,,\n"
      "14627.58,28826.24,far start,40,10\n"
      "99999,1,no span,,\n",
      kShippedData);
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  const std::vector<std::string> rows = Lines(run.output);
  ASSERT_EQ(rows.size(), 4u) << run.output;
  EXPECT_EQ(rows[0],
            "td1,td2,name,near_lat,near_lon,gri,pair1,pair2,lat,lon,lat_dm,lon_dm,status,passes,"
            "crossing_deg,error_m,alt_lat,alt_lon,message");
  EXPECT_EQ(rows[1].substr(0, 62),
            "14627.58,28826.24,Kupol,,,8000,W,X,55.4999912,37.2500191,55 29") << rows[1];
  EXPECT_NE(rows[1].find(",fix,"), std::string::npos) << rows[1];
  EXPECT_NE(rows[1].find("chain 8000 W/X"), std::string::npos) << rows[1];
  EXPECT_NE(rows[2].find("40,10,,,,,,,,no-fix,"), std::string::npos) << rows[2];
  EXPECT_NE(rows[2].find("no chain and pairs of the file give a fix within 300 km of the start"),
            std::string::npos)
      << rows[2];
  EXPECT_NE(rows[3].find(",no-fix,0,,,,,no fix: no chain and pairs of the file can read td1 "
                         "99999.00 with td2 1.00"),
            std::string::npos)
      << rows[3];

  // A list with its own chain columns: an empty cell is chosen and filled in place, a given
  // chain is taken as it stands.
  const CommandRun own = RunDialgpCommand(
      {"fix", "--chain", "auto", "--near-radius", "100", "-"},
      "gri,pair1,pair2,td1,td2,near_lat,near_lon\n"
      ",,,14627.58,28826.24,55,37\n"
      "8000,W,X,14627.58,28826.24,55,37\n",
      kShippedData);
  EXPECT_EQ(own.exitStatus, 0) << own.errors;
  const std::vector<std::string> ownRows = Lines(own.output);
  ASSERT_EQ(ownRows.size(), 3u) << own.output;
  EXPECT_EQ(ownRows[0],
            "gri,pair1,pair2,td1,td2,near_lat,near_lon,lat,lon,lat_dm,lon_dm,status,passes,"
            "crossing_deg,error_m,alt_lat,alt_lon,message");
  EXPECT_EQ(ownRows[1].substr(0, 57),
            "8000,W,X,14627.58,28826.24,55,37,55.4999912,37.2500191,55")
      << ownRows[1];
  EXPECT_EQ(ownRows[2].substr(0, 57), ownRows[1].substr(0, 57));
  EXPECT_NE(ownRows[1].find("chain 8000 W/X"), std::string::npos);
  EXPECT_EQ(ownRows[2].find("chain 8000 W/X"), std::string::npos) << ownRows[2];
}

TEST(AutoChain, NeedsAStartAndAPositiveRadius) {
  struct Case {
    std::vector<std::string> arguments;
    std::string header;
    std::string error;
  };
  const Case cases[] = {
      {{"fix", "--chain", "auto", "-"}, "td1,td2", "--chain auto needs a start"},
      {{"fix", "--chain", "auto", "-"}, "td1,td2,near_lat", "--chain auto needs a start"},
      {{"fix", "--chain", "auto", "--near", "55,37", "--near-radius", "0", "-"}, "td1,td2",
       "--near-radius"},
      {{"readings", "--chain", "auto", "-"}, "lat,lon", "--chain wants a GRI"},
      {{"fix", "--chain", "automatic", "--near", "55,37", "-"}, "td1,td2",
       "--chain wants a GRI of up to four digits, such as 8000, or auto"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[2] + " " + c.header);
    const CommandRun run =
        RunDialgpCommand(c.arguments, c.header + "\n14627.58,28826.24\n", kShippedData);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_NE(run.errors.find(c.error), std::string::npos) << run.errors;
  }
}

}  // namespace
}  // namespace dialgp::testing
