// dialgp retd through the built program: a row's readings turned into its fix and back into
// the readings of the same pairs, of other pairs and of another chain, held against
// `dialgp readings` at the fix; a list of several chains written in one; the rows whose
// target reads poorly or not at all there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "tests/support/output_table.h"
#include "tests/support/shipped_batch.h"
#include "tests/support/text_lines.h"

namespace dialgp::testing {
namespace {

constexpr auto Batch = RunBatchOnShippedChains;

// Positions over an area, as `lat,lon` rows.
std::string RandomPositions(double latitude, double longitude, double spread, int count,
                            std::mt19937& random) {
  std::uniform_real_distribution<double> offset(-spread, spread);
  std::string csv = "lat,lon\n";
  for (int i = 0; i < count; ++i) {
    char row[64];
    std::snprintf(row, sizeof row, "%.6f,%.6f\n", latitude + offset(random),
                  longitude + offset(random));
    csv += row;
  }
  return csv;
}

// The readings `dialgp readings` gives at random positions, kept where both the row's pairs
// and the target's read them with lines that cross well, as a list for retd: td1, td2 and
// the position as near_lat and near_lon moved some 10 km off.
struct Area {
  const char* gri;
  const char* pairs;
  const char* toChain;
  const char* toPairs;
  double latitude, longitude, spread;
};

std::string ReadingsList(const Area& area, std::mt19937& random) {
  const std::string positions = RandomPositions(area.latitude, area.longitude, area.spread, 80,
                                                random);
  const CommandRun own = Batch({"readings", "--chain", area.gri, "--pairs", area.pairs,
                                "--quiet", "-"},
                               positions);
  const CommandRun target = Batch({"readings", "--chain", area.toChain, "--pairs",
                                   area.toPairs, "--quiet", "-"},
                                  positions);
  const Table ownTable(own.output);
  const Table targetTable(target.output);
  std::string list = "td1,td2,near_lat,near_lon\n";
  for (std::size_t row = 0; row < ownTable.rows.size(); ++row) {
    const bool good = ownTable.Cell(row, "status") == "ok" &&
                      targetTable.Cell(row, "status") == "ok" &&
                      ownTable.Number(row, "crossing_deg") > 30.0 &&
                      targetTable.Number(row, "crossing_deg") > 30.0;
    if (!good) continue;
    char start[64];
    std::snprintf(start, sizeof start, ",%.4f,%.4f\n", ownTable.Number(row, "lat") + 0.07,
                  ownTable.Number(row, "lon") - 0.09);
    list += ownTable.Cell(row, "td1") + "," + ownTable.Cell(row, "td2") + start;
  }
  return list;
}

const Area kAreas[] = {
    {"9960", "W,X", "5930", "X,Y", 43.0, -68.0, 2.0},  // Gulf of Maine to the Canadian chain
    {"9960", "W,X", "9960", "X,Y", 41.5, -71.0, 1.5},  // other pairs of the same chain
    {"8000", "W,X", "8000", "Y,Z", 55.0, 36.0, 3.0},
    {"7970", "X,Y", "9980", "W,X", 63.0, -16.0, 2.0},  // Norwegian Sea to Icelandic
};

TEST(RetdCommand, ThePairsOwnReadingsComeBackAtTheFix) {
  std::mt19937 random(20261225);
  for (const Area& area : kAreas) {
    SCOPED_TRACE(std::string(area.gri) + " " + area.pairs);
    const std::string list = ReadingsList(area, random);
    const Table input(list);
    ASSERT_GE(input.rows.size(), 20u);
    const CommandRun run =
        Batch({"retd", "--chain", area.gri, "--pairs", area.pairs, "--quiet", "-"}, list);
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    const Table out(run.output);
    ASSERT_EQ(out.rows.size(), input.rows.size());
    for (std::size_t row = 0; row < out.rows.size(); ++row) {
      SCOPED_TRACE(row);
      // A start some 10 km off may not tell two crossings apart: the row's is still the one
      // nearest it.
      const std::string status = out.Cell(row, "status");
      EXPECT_TRUE(status == "fix" || status == "ambiguous") << status;
      EXPECT_EQ(out.Cell(row, "to_gri"), area.gri);
      EXPECT_EQ(out.Cell(row, "to_pair1") + "," + out.Cell(row, "to_pair2"), area.pairs);
      EXPECT_NEAR(out.Number(row, "to_td1"), input.Number(row, "td1"), 0.01);
      EXPECT_NEAR(out.Number(row, "to_td2"), input.Number(row, "td2"), 0.01);
    }
  }
}

TEST(RetdCommand, AnotherChainsReadingsAreThoseOfReadingsAtTheFix) {
  std::mt19937 random(31);
  for (const Area& area : kAreas) {
    SCOPED_TRACE(std::string(area.toChain) + " " + area.toPairs);
    const std::string list = ReadingsList(area, random);
    const CommandRun run = Batch({"retd", "--chain", area.gri, "--pairs", area.pairs,
                                  "--to-chain", area.toChain, "--to-pairs", area.toPairs,
                                  "--quiet", "-"},
                                 list);
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    // The fix fed to `readings` on the target: its td1 and td2 replace the row's in place.
    const CommandRun there = Batch({"readings", "--chain", area.toChain, "--pairs",
                                    area.toPairs, "--quiet", "-"},
                                   run.output);
    const Table out(run.output);
    const Table expected(there.output);
    ASSERT_EQ(out.rows.size(), expected.rows.size());
    ASSERT_GE(out.rows.size(), 20u);
    for (std::size_t row = 0; row < out.rows.size(); ++row) {
      SCOPED_TRACE(row);
      // A row the solver finds no fix for (the fix command's rule) has no position to read.
      if (out.Cell(row, "lat").empty()) continue;
      EXPECT_EQ(expected.Cell(row, "status"), "ok");
      EXPECT_EQ(out.Cell(row, "to_gri"), area.toChain);
      EXPECT_EQ(out.Cell(row, "to_td1"), expected.Cell(row, "td1"));
      EXPECT_EQ(out.Cell(row, "to_td2"), expected.Cell(row, "td2"));
    }
  }
}

TEST(RetdCommand, ManyJobsWriteWhatOneDoes) {
  std::mt19937 random(7);
  std::string list = ReadingsList(kAreas[2], random);
  // Shorthand rows, completed or not, and rows that do not read, among the others.
  for (int i = 0; i < 40; ++i) list += "627.58,28826.24,55.5,36.5\n627.58,826.24,55,36\nx,1,,\n";
  const std::vector<std::string> arguments = {"retd", "--chain", "8000", "--to-chain", "8000",
                                              "--to-pairs", "Y,Z", "--complete-readings", "-"};
  std::vector<std::string> one = arguments;
  one.insert(one.begin() + 1, {"--jobs", "1"});
  const CommandRun single = Batch(one, list);
  EXPECT_EQ(single.exitStatus, 1);
  std::vector<std::string> many = arguments;
  many.insert(many.begin() + 1, {"--jobs", "4"});
  const CommandRun parallel = Batch(many, list);
  EXPECT_EQ(parallel.exitStatus, single.exitStatus);
  EXPECT_TRUE(parallel.output == single.output);
  EXPECT_EQ(parallel.errors, single.errors);
}

TEST(RetdCommand, ARowsOfSeveralChainsComeOutInOne) {
  // One spot off Cape Ann read on 9960 W/X, 9960 X/Y and 5930 X/Y: each row names its own.
  const std::string list =
      "gri,pair1,pair2,td1,td2,name\n"
      "9960,W,X,13590.90,25758.80,on W/X\n"
      "9960,X,Y,25758.80,44362.93,on X/Y\n"
      "5930,X,Y,12127.05,31886.19,on the Canadian chain\n";
  const CommandRun run = Batch({"retd", "--to-chain", "9960", "--to-pairs", "W,X", "--near",
                                "42.7,-70.1", "-"},
                               list);
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  const Table out(run.output);
  ASSERT_EQ(out.rows.size(), 3u);
  for (std::size_t row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(out.Cell(row, "status"), "fix");
    EXPECT_EQ(out.Cell(row, "to_gri") + " " + out.Cell(row, "to_pair1") +
                  out.Cell(row, "to_pair2"),
              "9960 WX");
    // The readings of other pairs, to 0.01 us, move the fix by a few metres.
    EXPECT_NEAR(out.Number(row, "to_td1"), 13590.90, 0.05);
    EXPECT_NEAR(out.Number(row, "to_td2"), 25758.80, 0.05);
  }
}

TEST(RetdCommand, RowsWhoseTargetReadsPoorlyOrNotAtAll) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    const char* list;
    const char* status;
    bool position;     // lat and lon written
    bool readings;     // to_td1 and to_td2 written
    const char* message;  // a part of the row's message
  };
  const Case cases[] = {
      {"target beyond reception", {"--to-chain", "8000"}, "td1,td2\n13590.9,25758.8\n", "outside", true,
       false, "to 8000 W/X: outside reception: 7203.7 km from 8000 M"},
      {"target lines crossing narrowly", {"--to-pairs", "X,Y"}, "td1,td2\n13121.9,25574.2\n", "fix", true,
       true, "to 9960 X/Y: poor geometry: lines cross at 10.3\u00b0"},
      {"a reading no pair shows", {"--to-pairs", "X,Y"}, "td1,td2\n3.5,25574.2\n", "error", false, false,
       "td1 3.50 is outside what pair W can read"},
      {"no fix to read at", {"--to-pairs", "X,Y", "--range", "300"}, "td1,td2\n13121.9,25574.2\n", "no-fix",
       false, false, "no fix within reception"},
      {"a target letter the row's chain lacks", {"--to-pairs", "W,X"},
       "gri,pair1,pair2,td1,td2\n5930,X,Y,12127.05,31886.19\n", "error", false, false,
       "no readings to give: chain 5930 has no secondary W (it has XYZ)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> arguments = {"retd", "--chain", "9960", "--pairs", "W,X",
                                          "--near", "42.5,-70"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back("-");
    const CommandRun run = Batch(arguments, c.list);
    EXPECT_EQ(run.exitStatus, std::string(c.status) == "error" ? 1 : 0) << run.errors;
    const Table out(run.output);
    ASSERT_EQ(out.rows.size(), 1u) << run.output;
    EXPECT_EQ(out.Cell(0, "status"), c.status);
    EXPECT_EQ(!out.Cell(0, "lat").empty(), c.position);
    EXPECT_EQ(!out.Cell(0, "to_td1").empty(), c.readings);
    EXPECT_EQ(!out.Cell(0, "to_td2").empty(), c.readings);
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    if (std::string(c.status) != "fix") {
      EXPECT_NE(run.errors.find("dialgp: stdin:2: "), std::string::npos) << run.errors;
    }
  }
}

TEST(RetdCommand, TargetOptionsAreCheckedBeforeAnyRow) {
  struct Case {
    std::vector<std::string> options;
    const char* message;
  };
  const Case cases[] = {
      {{"--to-chain", "99999"}, "--to-chain wants a GRI of up to four digits"},
      {{"--to-pairs", "X"}, "--to-pairs wants two station letters"},
      {{"--to-chain", "1111"}, "--to-chain/--to-pairs: no chain 1111"},
      {{"--to-pairs", "X,V"}, "--to-chain/--to-pairs: chain 9960 has no secondary V (it has WXYZ)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> arguments = {"retd", "--chain", "9960", "--near", "42.5,-70"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back("-");
    const CommandRun run = Batch(arguments, "td1,td2\n13590.9,25758.8\n");
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
  }
}

TEST(RetdCommand, KmlPlacesEachFixWithTheTargetsReadings) {
  const CommandRun run = Batch({"retd", "--chain", "9960", "--pairs", "W,X", "--to-chain",
                                "8000", "--near", "42.5,-70", "--format", "kml", "--quiet", "-"},
                               "td1,td2,name\n13590.9,25758.8,Jeffreys Ledge\n");
  const CommandRun near = Batch({"retd", "--chain", "9960", "--pairs", "W,X", "--to-pairs",
                                 "X,Y", "--near", "42.5,-70", "--format", "kml", "--quiet", "-"},
                                "td1,td2,name\n13590.9,25758.8,Jeffreys Ledge\n");
  for (const CommandRun* kml : {&run, &near}) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(kml->output.c_str())) << kml->output;
    const pugi::xpath_node placemark = document.select_node("//*[local-name()='Placemark']");
    ASSERT_TRUE(placemark);
    const std::string point =
        placemark.node().select_node(".//*[local-name()='coordinates']").node().text().get();
    // Outside the target's reception the fix is still placed.
    EXPECT_EQ(point.rfind("-70.23334", 0), 0u) << point;
  }
  EXPECT_NE(run.output.find("to 8000 W/X: outside reception"), std::string::npos);
  EXPECT_NE(near.output.find("9960 X/Y readings 25758.80 44362.93"), std::string::npos)
      << near.output;
}

}  // namespace
}  // namespace dialgp::testing
