// dialgp fix and readings over three to five readings, through the built program: rows of
// three readings as a logbook has them (consistent, a typo, a wrong letter, a reading out of
// its pair's range, one left blank); readings of three to five pairs back to their positions
// on several chains; a third reading choosing between two crossings; the residuals in the
// waypoint formats; and the options that take two pairs only.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/output_table.h"
#include "tests/support/shipped_batch.h"

namespace dialgp::testing {
namespace {

constexpr auto Batch = RunBatchOnShippedChains;

// Degrees of latitude and longitude within which a fix from readings to 0.01 us lies of the
// position they were computed at, where the lines cross well.
constexpr double kBackDegrees = 0.0002;

// A Gulf of Maine position and its readings on 9960 W, X and Y, as `readings` gives them.
constexpr double kBuoyLatitude = 42.5;
constexpr double kBuoyLongitude = -70.2;
constexpr const char* kBuoyReadings = "13688.20,25619.85,44255.39";

TEST(ManyReadingsCommand, ThreeReadingRowsAsALogbookHasThem) {
  const CommandRun own =
      Batch({"readings", "--chain", "9960", "--pairs", "W,X,Y", "-"}, "lat,lon\n42.5,-70.2\n");
  ASSERT_EQ(own.exitStatus, 0) << own.errors;
  ASSERT_EQ(Table(own.output).Cell(0, "td1") + "," + Table(own.output).Cell(0, "td2") + "," +
                Table(own.output).Cell(0, "td3"),
            kBuoyReadings);

  struct Row {
    const char* name;
    const char* cells;  // td1,td2,td3,pair3
    const char* status;
    const char* residuals;  // "" for none; "*" for any
    const char* message;    // the start of the message
    bool atBuoy;
  };
  const Row rows[] = {
      {"consistent", "13688.20,25619.85,44255.39,", "fix", "0.00 0.00 0.00", "", true},
      // Three readings tell that one is off, not which.
      {"a typo", "13688.20,25619.85,44265.39,", "ambiguous", "*",
       "the readings disagree: reading 1 (W) is 43.", false},
      // Y's reading under Z: no position within reception reads it on Z.
      {"a wrong letter", "13688.20,25619.85,44255.39,Z", "fix", "0.00 0.00 -16022.44",
       "td3 44255.39 is outside what pair Z can read (53999.50 to 60324.63 \u00b5s): left out",
       true},
      {"a reading out of its pair's range", "13688.20,25619.85,442553.90,", "fix",
       "0.00 0.00 398298.51",
       "td3 442553.90 is outside what pair Y can read (38999.50 to 45443.78 \u00b5s): left out",
       true},
      // Two readings: the fix of a run of two.
      {"td3 left blank", "13688.20,25619.85,,", "fix", "", "", true},
      {"two out of range", "13688.20,125619.85,442553.90,", "error", "",
       "td2 125619.85 is outside what pair X can read", false},
  };
  std::string list = "name,td1,td2,td3,pair3\n";
  for (const Row& row : rows) list += std::string(row.name) + "," + row.cells + "\n";
  const CommandRun run =
      Batch({"fix", "--chain", "9960", "--pairs", "W,X,Y", "--near", "42.4,-70.1", "-"}, list);
  EXPECT_EQ(run.exitStatus, 1) << "an error row";
  const Table out(run.output);
  ASSERT_EQ(out.rows.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(out.Cell(i, "status"), row.status);
    if (std::string(row.residuals) != "*") {
      EXPECT_EQ(out.Cell(i, "residuals"), row.residuals);
    }
    // The message, last, may be quoted.
    const std::string line = Lines(run.output).at(i + 1);
    if (std::string(row.message).empty()) {
      EXPECT_EQ(line.back(), ',') << line;
    } else {
      EXPECT_NE(line.find(row.message), std::string::npos) << line;
    }
    if (row.atBuoy) {
      EXPECT_NEAR(out.Number(i, "lat"), kBuoyLatitude, kBackDegrees);
      EXPECT_NEAR(out.Number(i, "lon"), kBuoyLongitude, kBackDegrees);
    }
    // Every row that needs a look is noted.
    const bool noted = std::string(row.message).size() > 0;
    EXPECT_EQ(run.errors.find(":" + std::to_string(i + 2) + ": ") != std::string::npos, noted)
        << run.errors;
    if (noted) {
      EXPECT_NE(run.errors.find(row.message), std::string::npos) << run.errors;
    }
  }

  // The blank td3 row is the fix of two readings, column for column.
  const CommandRun two =
      Batch({"fix", "--chain", "9960", "--pairs", "W,X", "--near", "42.4,-70.1", "-"},
            "name,td1,td2\ntd3 left blank,13688.20,25619.85\n");
  const Table twoOut(two.output);
  for (const char* column : {"lat", "lon", "lat_dm", "lon_dm", "status", "passes", "crossing_deg",
                             "error_m", "alt_lat", "alt_lon"}) {
    EXPECT_EQ(out.Cell(4, column), twoOut.Cell(0, column)) << column;
  }
  // A third reading shrinks the error.
  EXPECT_LT(out.Number(0, "error_m"), twoOut.Number(0, "error_m"));
}

TEST(ManyReadingsCommand, FourReadingsNameTheOneThatIsOff) {
  const CommandRun run = Batch({"fix", "--chain", "9960", "--pairs", "W,X,Y,Z", "--quiet", "-"},
                               "td1,td2,td3,td4\n13688.20,25619.85,44265.39,60277.83\n");
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_EQ(Lines(run.output).at(1),
            "13688.20,25619.85,44265.39,60277.83,42.4999956,-70.1999966,42 29.9997 N,"
            "70 11.9998 W,fix,3,76.23,55.2,,,0.00 0.00 10.00 0.00,reading 3 (Y) is 10.00 "
            "\u00b5s from what the others give: a typo or another letter?");
}

// Positions over an area as `lat,lon` rows, on a grid of `step` degrees.
std::string Grid(double latitude, double longitude, double half, double step) {
  std::string csv = "lat,lon\n";
  for (double dy = -half; dy <= half + 1e-9; dy += step) {
    for (double dx = -half; dx <= half + 1e-9; dx += step) {
      char row[64];
      std::snprintf(row, sizeof row, "%.4f,%.4f\n", latitude + dy, longitude + dx);
      csv += row;
    }
  }
  return csv;
}

TEST(ManyReadingsCommand, ReadingsOfThreeToFivePairsComeBackToTheirPositions) {
  struct Area {
    const char* gri;
    const char* pairs;
    double latitude, longitude;
  };
  const Area areas[] = {{"9960", "W,X,Y", 42.5, -70.0},   {"9960", "X,Y,Z", 41.0, -72.0},
                        {"8970", "W,X,Y,Z", 43.0, -85.0}, {"9610", "V,W,X,Y,Z", 32.5, -97.0},
                        {"8000", "W,X,Y", 55.0, 36.0},    {"7970", "W,X,Y,Z", 62.0, 5.0}};
  for (const Area& area : areas) {
    SCOPED_TRACE(std::string(area.gri) + " " + area.pairs);
    const CommandRun readings =
        Batch({"readings", "--chain", area.gri, "--pairs", area.pairs, "--quiet", "-"},
              Grid(area.latitude, area.longitude, 2.0, 1.0));
    ASSERT_EQ(readings.exitStatus, 0) << readings.errors;
    const Table positions(readings.output);
    // Fed back in, the readings' columns are read and the rest carried through.
    for (const bool started : {true, false}) {
      std::vector<std::string> arguments = {"fix",      "--chain", area.gri, "--pairs",
                                            area.pairs, "--quiet", "-"};
      char start[64];
      std::snprintf(start, sizeof start, "%.1f,%.1f", area.latitude + 0.3, area.longitude - 0.3);
      if (started) arguments.insert(arguments.end() - 1, {"--near", start});
      const CommandRun fixes = Batch(arguments, readings.output);
      ASSERT_EQ(fixes.exitStatus, 0) << fixes.errors;
      const Table out(fixes.output);
      ASSERT_EQ(out.rows.size(), positions.rows.size());
      int back = 0;
      for (std::size_t row = 0; row < out.rows.size(); ++row) {
        if (positions.Number(row, "error_m") > 1000.0) continue;
        SCOPED_TRACE(positions.Cell(row, "lat") + "," + positions.Cell(row, "lon"));
        EXPECT_EQ(out.Cell(row, "status"), "fix");
        // The fix's columns replace the readings' crossing_deg and error_m in place.
        EXPECT_NEAR(out.Number(row, "lat"), std::stod(Fields(Lines(readings.output)[row + 1])[0]),
                    kBackDegrees);
        EXPECT_NEAR(out.Number(row, "lon"), std::stod(Fields(Lines(readings.output)[row + 1])[1]),
                    kBackDegrees);
        ++back;
      }
      EXPECT_GE(back, 12);
    }
  }
}

TEST(ManyReadingsCommand, AThirdReadingChoosesBetweenTwoCrossings) {
  // Over Lake Ontario's east end, 9960 W and X cross twice within reception; Y tells which.
  const std::string list = "td1,td2,td3\n15819.69,27826.44,44716.13\n";
  const CommandRun three =
      Batch({"fix", "--chain", "9960", "--pairs", "W,X,Y", "--quiet", "-"}, list);
  ASSERT_EQ(three.exitStatus, 0) << three.errors;
  const Table out(three.output);
  EXPECT_EQ(out.Cell(0, "status"), "fix");
  EXPECT_NEAR(out.Number(0, "lat"), 42.0, kBackDegrees);
  EXPECT_NEAR(out.Number(0, "lon"), -75.0, kBackDegrees);
  EXPECT_NE(three.output.find("the readings chose among 2 crossings within reception: the "
                              "other, 742.1 km away, is 1010.11 \u00b5s off a reading"),
            std::string::npos)
      << three.output;
}

TEST(ManyReadingsCommand, TheWaypointFormatsCarryEveryReadingAndTheResiduals) {
  const std::string list = std::string("td1,td2,td3,name\n") + kBuoyReadings + ",buoy\n";
  const CommandRun geojson = Batch(
      {"fix", "--chain", "9960", "--pairs", "W,X,Y", "--format", "geojson", "--quiet", "-"}, list);
  ASSERT_EQ(geojson.exitStatus, 0) << geojson.errors;
  const nlohmann::json features = nlohmann::json::parse(geojson.output)["features"];
  ASSERT_EQ(features.size(), 1u);
  EXPECT_EQ(features[0]["properties"]["residuals"], "0.00 0.00 0.00");
  EXPECT_EQ(features[0]["properties"]["chain"], "9960 W/X/Y");
  const CommandRun gpx = Batch(
      {"fix", "--chain", "9960", "--pairs", "W,X,Y", "--format", "gpx", "--quiet", "-"}, list);
  EXPECT_NE(gpx.output.find("<cmt>9960 W/X/Y readings 13688.20 25619.85 44255.39</cmt>"),
            std::string::npos)
      << gpx.output;
  const CommandRun kml = Batch(
      {"fix", "--chain", "9960", "--pairs", "W,X,Y", "--format", "kml", "--quiet", "-"}, list);
  // KML, as for two readings, describes the point by its readings and status.
  EXPECT_NE(kml.output.find("<description>9960 W/X/Y readings 13688.20 25619.85 44255.39\n"
                            "status: fix</description>"),
            std::string::npos)
      << kml.output;
}

TEST(ManyReadingsCommand, RetdAndShorthandReadingsTakeThreeReadings) {
  // Jeffreys Ledge's readings on 9960 W, X and Y written with their last three digits: each
  // completed, the fix from all three, then read on X and Y.
  const CommandRun run = Batch({"retd", "--chain", "9960", "--pairs", "W,X,Y", "--to-pairs", "X,Y",
                                "--near", "42.5,-70", "--complete-readings", "-"},
                               "td1,td2,td3\n590.9,758.8,362.9\n");
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  const Table out(run.output);
  EXPECT_EQ(out.Cell(0, "status"), "fix");
  EXPECT_NEAR(out.Number(0, "lat"), 42.8334, 0.0002);
  EXPECT_NEAR(out.Number(0, "lon"), -70.2333, 0.0002);
  EXPECT_EQ(out.Cell(0, "to_pair1") + out.Cell(0, "to_pair2"), "XY");
  EXPECT_NEAR(out.Number(0, "to_td1"), 25758.8, 0.06);
  EXPECT_NEAR(out.Number(0, "to_td2"), 44362.9, 0.06);
  EXPECT_EQ(out.Cell(0, "message"),
            "td1 590.9 read as 13590.90; td2 758.8 read as 25758.80; td3 362.9 read as 44362.90");
}

TEST(ManyReadingsCommand, OptionsOfTwoPairsRefuseMoreReadings) {
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {{"fix", "--chain", "auto", "--pairs", "W,X,Y", "--near", "42,-70"},
       "--chain auto chooses two pairs"},
      {{"fix", "--chain", "9960", "--pairs", "W,X,Y", "--calibration", "known.csv"},
       "--calibration corrects two readings"},
      {{"calibrate", "--chain", "9960", "--pairs", "W,X,Y"}, "--pairs wants two station letters"},
      {{"fix", "--chain", "9960", "--pairs", "W,X,W"}, "--pairs names W twice"},
      {{"fix", "--chain", "9960", "--pairs", "V,W,X,Y,Z,U"}, "--pairs wants two to five"},
      {{"fix", "--chain", "9960", "--pairs", "W,X,Y", "--asf", "0.1,0.2"}, "--asf wants 3 offsets"},
      {{"fix", "--chain", "9960", "--pairs", "W,X,V"},
       "chain 9960 has no secondary V (it has WXYZ)"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.message);
    std::vector<std::string> arguments = row.arguments;
    arguments.push_back("-");
    const CommandRun run = Batch(arguments, "td1,td2,td3,lat,lon\n");
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_NE(run.errors.find(row.message), std::string::npos) << run.errors;
  }
}

}  // namespace
}  // namespace dialgp::testing
