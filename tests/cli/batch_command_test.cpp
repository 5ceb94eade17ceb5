// The batch commands through the built program: the two faces held against each other on the
// shipped chains, the rows that cannot be converted, the usage errors and their statuses, and
// an output file replaced only whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "stations/chain_catalog.h"
#include "rows/row_conversion.h"
#include "chain/ellipsoid.h"
#include "tests/support/run_binary.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/text_lines.h"

namespace dialgp::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kShippedData = fs::path(DIALGP_SOURCE_DIR) / "data";

CommandRun Batch(const std::vector<std::string>& arguments, const std::string& input = "") {
  return RunDialgpCommand(arguments, input, kShippedData);
}

// One position typed as the dialogue's command 3 takes it and as text for the batch.
struct TypedPosition {
  int latitudeDegrees, latitudeMinutes, latitudeHundredths;  // hundredths of seconds
  char latitudeLetter;
  int longitudeDegrees, longitudeMinutes, longitudeHundredths;
  char longitudeLetter;

  std::string DialogueAnswers() const {
    char text[96];
    std::snprintf(text, sizeof text, "%02d\n%02d\n%04d\n%c\n%03d\n%02d\n%04d\n%c\n",
                  latitudeDegrees, latitudeMinutes, latitudeHundredths, latitudeLetter,
                  longitudeDegrees, longitudeMinutes, longitudeHundredths, longitudeLetter);
    return text;
  }
  std::string BatchText() const {
    char text[96];
    std::snprintf(text, sizeof text, "%d %d %d.%02d %c,%d %d %d.%02d %c", latitudeDegrees,
                  latitudeMinutes, latitudeHundredths / 100, latitudeHundredths % 100,
                  latitudeLetter, longitudeDegrees, longitudeMinutes, longitudeHundredths / 100,
                  longitudeHundredths % 100, longitudeLetter);
    return text;
  }
};

// Degrees (north, east positive) of a fix as command 2 shows it: "55 29 59.97N      37 15   .07E".
bool ParseDialogueFix(const std::string& line, double& latitude, double& longitude) {
  static const std::regex kFix(
      R"(\s*(\d+)\s+(\d+)\s+(\d*\.\d+)([NS])\s+(\d+)\s+(\d+)\s+(\d*\.\d+)([EW])\s*)");
  std::smatch m;
  const std::string tail = line.size() > 23 ? line.substr(23) : "";
  if (!std::regex_match(tail, m, kFix)) return false;
  latitude = std::stod(m[1]) + std::stod(m[2]) / 60.0 + std::stod(m[3]) / 3600.0;
  if (m[4] == "S") latitude = -latitude;
  longitude = std::stod(m[5]) + std::stod(m[6]) / 60.0 + std::stod(m[7]) / 3600.0;
  if (m[8] == "W") longitude = -longitude;
  return true;
}

// The result lines of a redirected dialogue: each is the line after the answer echoed below
// the last question of its command (the question's text starts with `question`).
std::vector<std::string> ResultLines(const std::string& output, const std::string& question) {
  std::vector<std::string> results;
  const std::vector<std::string> lines = Lines(output);
  for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
    if (lines[i].find(question) != std::string::npos) results.push_back(lines[i + 2]);
  }
  return results;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

// The two faces on the shipped chains of WGS-84: command 3's readings and `dialgp readings`
// agree to the printed 0.01 us, and command 2's fix and `dialgp fix` from the same start and
// readings agree to the printed 0.01 s, allowing for the dialogue's single-precision angle
// constants (a few thousandths of a second).
TEST(BatchCommand, TheTwoFacesAgreeOnTheShippedChains) {
  struct Chain {
    const char* gri;
    const char* identifiers;  // the dialogue's answers
    const char* pairs;
    double latitude, longitude;  // centre of the positions tried, degrees north and east
  };
  const Chain chains[] = {
      {"8000", "8000W\n8000X\n", "W,X", 55.0, 33.0},
      {"7950", "7950W\n7950X\n", "W,X", 49.0, 143.0},
  };
  std::mt19937 random(20261223);
  std::uniform_real_distribution<double> spread(-3.0, 3.0);
  for (const Chain& chain : chains) {
    SCOPED_TRACE(chain.gri);
    std::vector<TypedPosition> positions;
    std::vector<std::pair<int, int>> starts;  // whole degrees and minutes, north and east
    for (int i = 0; i < 60; ++i) {
      const double lat = chain.latitude + spread(random);
      const double lon = chain.longitude + spread(random);
      const auto split = [](double value, int& degrees, int& minutes, int& hundredths) {
        const long total = std::lround(std::fabs(value) * 360000.0);
        degrees = static_cast<int>(total / 360000);
        minutes = static_cast<int>(total / 6000 % 60);
        hundredths = static_cast<int>(total % 6000);
      };
      TypedPosition p{};
      split(lat, p.latitudeDegrees, p.latitudeMinutes, p.latitudeHundredths);
      split(lon, p.longitudeDegrees, p.longitudeMinutes, p.longitudeHundredths);
      p.latitudeLetter = 'N';
      p.longitudeLetter = 'E';
      positions.push_back(p);
      starts.push_back({p.latitudeDegrees * 60 + p.latitudeMinutes - 17,
                        p.longitudeDegrees * 60 + p.longitudeMinutes + 23});
    }

    std::string answers = std::string("3\n1\n") + chain.identifiers;
    for (const TypedPosition& p : positions) answers += "3\n" + p.DialogueAnswers();
    answers += "4\n";
    const BinaryRun positionsRun = RunDialgp(answers, kShippedData);
    const std::vector<std::string> shown = ResultLines(positionsRun.output, "ENTER E=EAST");
    ASSERT_EQ(shown.size(), positions.size());

    std::string positionsCsv = "lat,lon\n";
    for (const TypedPosition& p : positions) positionsCsv += p.BatchText() + "\n";
    const CommandRun readings =
        Batch({"readings", "--chain", chain.gri, "--pairs", chain.pairs, "-"}, positionsCsv);
    ASSERT_EQ(readings.exitStatus, 0) << readings.errors;
    const std::vector<std::string> rows = Lines(readings.output);
    ASSERT_EQ(rows.size(), positions.size() + 1);
    EXPECT_EQ(rows[0], "lat,lon,td1,td2,crossing_deg,error_m,status,message");

    std::string fixAnswers = std::string("3\n1\n") + chain.identifiers;
    std::string fixCsv = "td1,td2,near_lat,near_lon\n";
    std::vector<std::array<double, 2>> typed;
    for (std::size_t i = 0; i < positions.size(); ++i) {
      std::istringstream line(shown[i]);
      std::vector<std::string> words;
      for (std::string word; line >> word;) words.push_back(word);
      ASSERT_GE(words.size(), 2u) << shown[i];
      const std::string td1 = words[words.size() - 2];
      const std::string td2 = words[words.size() - 1];
      const std::vector<std::string> fields = Fields(rows[i + 1]);
      ASSERT_EQ(fields.size(), 8u) << rows[i + 1];
      EXPECT_NEAR(std::stod(fields[2]), std::stod(td1), 0.0101) << shown[i];
      EXPECT_NEAR(std::stod(fields[3]), std::stod(td2), 0.0101) << shown[i];

      const auto [startLat, startLon] = starts[i];
      char line2[64];
      std::snprintf(line2, sizeof line2, "%02d%02dN %03d%02dE %8s %8s\n", startLat / 60,
                    startLat % 60, startLon / 60, startLon % 60, td1.c_str(), td2.c_str());
      fixAnswers += std::string("2\n") + line2;
      fixCsv += td1 + "," + td2 + "," + std::to_string(startLat / 60) + " " +
                std::to_string(startLat % 60) + " N," + std::to_string(startLon / 60) + " " +
                std::to_string(startLon % 60) + " E\n";
    }
    fixAnswers += "4\n";
    const BinaryRun fixRun = RunDialgp(fixAnswers, kShippedData);
    const std::vector<std::string> fixesShown =
        ResultLines(fixRun.output, "DDMMA DDDMMA XXXXX.XX XXXXX.XX");
    ASSERT_EQ(fixesShown.size(), positions.size());
    const CommandRun fixes =
        Batch({"fix", "--chain", chain.gri, "--pairs", chain.pairs, "-"}, fixCsv);
    const std::vector<std::string> fixRows = Lines(fixes.output);
    ASSERT_EQ(fixRows.size(), positions.size() + 1);
    int compared = 0;
    int ambiguous = 0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
      const std::string dialogue = Trimmed(fixesShown[i]);
      const std::vector<std::string> fields = Fields(fixRows[i + 1]);
      ASSERT_GE(fields.size(), 11u) << fixRows[i + 1];
      double latitude = 0.0;
      double longitude = 0.0;
      if (!ParseDialogueFix(dialogue, latitude, longitude)) {
        EXPECT_NE(dialogue.find("NO FIX"), std::string::npos) << dialogue;
        EXPECT_EQ(fields[8], "no-fix") << fixRows[i + 1];
        continue;
      }
      // The dialogue's printed 0.01 s, its single-precision 180/pi (1.2e-8 too large) and the
      // batch's seventh decimal of a degree.
      const auto allowance = [](double degrees) {
        return 0.0051 / 3600.0 + std::fabs(degrees) * 1.2e-8 + 0.6e-7;
      };
      const auto at = [&](std::size_t column) {
        return !fields[column].empty() &&
               std::fabs(std::stod(fields[column]) - latitude) <= allowance(latitude) &&
               std::fabs(std::stod(fields[column + 1]) - longitude) <= allowance(longitude);
      };
      if (fields[8] == "ambiguous") {
        // Near a master the lines can cross twice within the start's distance: the row takes
        // the crossing nearest the start, and the dialogue's is one of the two it names.
        ++ambiguous;
        EXPECT_TRUE(at(4) || at(12)) << fixRows[i + 1] << "\n" << dialogue;
        continue;
      }
      ++compared;
      EXPECT_EQ(fields[8], "fix") << fixRows[i + 1];
      EXPECT_NEAR(std::stod(fields[4]), latitude, allowance(latitude)) << dialogue;
      EXPECT_NEAR(std::stod(fields[5]), longitude, allowance(longitude)) << dialogue;
    }
    EXPECT_GE(compared, 50) << ambiguous << " ambiguous";
  }
}

// Rows that cannot be converted: each keeps its place with status error and a message, the
// message also goes to standard error with the line, the other rows go on, and the status is
// 1. A row without a fix is no error.
TEST(BatchCommand, BadRowsKeepTheirPlaceWithAMessage) {
  const std::string input =
      "td1,td2,near_lat,near_lon,name\n"
      "14627.58,28826.24,55 20 N,37 E,good\n"
      "abc,28826.24,55,37,not a number\n"
      ",28826.24,55,37,empty reading\n"
      "14627.58,28826.24,,,no start\n"
      "14627.58,28826.24,95,37,start beyond the pole\n"
      "14627.58,28826.24,10 26 N,148 52 W,start far away\n"
      "\"14627.58\",\"28826.24\",\"55\",\"37\",\"quoted, with a comma\"\n";
  const CommandRun run = Batch({"fix", "--chain", "8000", "--pairs", "W,X", "-"}, input);
  EXPECT_EQ(run.exitStatus, 1) << run.errors;
  const std::vector<std::string> rows = Lines(run.output);
  ASSERT_EQ(rows.size(), 8u) << run.output;
  EXPECT_EQ(rows[0],
            "td1,td2,near_lat,near_lon,name,lat,lon,lat_dm,lon_dm,status,passes,crossing_deg,"
            "error_m,alt_lat,alt_lon,message");
  struct Expected {
    std::size_t row;
    std::string status;
    std::string message;  // part of the message
  };
  const Expected expected[] = {
      {1, "fix", ""},
      {2, "error", "td1 is not a reading in microseconds: 'abc'"},
      {3, "error", "td1 is empty"},
      {4, "fix", ""},  // found by the crossing search
      {5, "error", "near_lat: "},
      {6, "no-fix", "no fix: "},
      {7, "fix", ""},
  };
  for (const Expected& row : expected) {
    SCOPED_TRACE(rows[row.row]);
    EXPECT_NE(rows[row.row].find("," + row.status + ","), std::string::npos);
    EXPECT_NE(rows[row.row].find(row.message), std::string::npos);
    if (!row.message.empty()) {
      EXPECT_NE(
          run.errors.find("dialgp: stdin:" + std::to_string(row.row + 1) + ": " + row.message),
          std::string::npos)
          << run.errors;
    }
  }
  EXPECT_NE(rows[1].find(",55.4999"), std::string::npos);
  EXPECT_NE(rows[7].find("\"quoted, with a comma\""), std::string::npos);
}

// Errors that stop a run before any row: a usage error, an unknown chain (the message lists
// the file's chains), a missing column, a missing transmitter file. Each has status 2 and a
// message on standard error, and writes nothing to standard output.
TEST(BatchCommand, UnusableInputStopsWithStatusTwo) {
  const ScratchFolder empty;
  struct Case {
    std::string name;
    std::vector<std::string> arguments;
    std::string input;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"unknown option", {"fix", "--frobnicate"}, "", "dialgp: "},
      {"no command", {"--datum", "wgs72"}, "", "unknown option '--datum' before the command"},
      {"--jobs not a number",
       {"fix", "--chain", "8000", "--jobs", "x"},
       "td1,td2\n",
       "--jobs: 'x' is not a whole number from 1 to 256"},
      {"one secondary for both pairs",
       {"fix", "--chain", "8000", "--pairs", "W,W"},
       "td1,td2\n",
       "--pairs: secondary W for both pairs"},
      {"bad --pairs", {"fix", "--chain", "8000", "--pairs", "WX"}, "td1,td2\n", "--pairs"},
      {"bad --near", {"fix", "--chain", "8000", "--near", "95,37"}, "td1,td2\n", "--near"},
      {"bad --ed", {"readings", "--chain", "8000", "--ed", "nominal"}, "lat,lon\n", "--ed"},
      {"unknown chain", {"fix", "--chain", "9999"}, "td1,td2\n", "7950 (W X), 7960 (X Y Z)"},
      {"two lists of chains", {"chains", "--near", "42,-70", "--stations-list"}, "",
       "--stations-list and --near are two lists"},
      {"a range without a position", {"chains", "--range", "500"}, "", "go with --near"},
      {"a bad position for chains", {"chains", "--near", "42"}, "", "--near wants LAT,LON"},
      {"letter not in the chain",
       {"fix", "--chain", "7950", "--pairs", "W,Z"},
       "td1,td2\n",
       "chain 7950 has no secondary Z (it has WX)"},
      {"missing column", {"fix", "--chain", "8000"}, "a,b\n1,2\n", "stdin:1: no column td1"},
      {"empty input", {"readings", "--chain", "8000"}, "", "empty input"},
      {"no transmitter file",
       {"fix", "--chain", "8000", "--stations", empty.path().string()},
       "td1,td2\n",
       "no such transmitter file"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    const CommandRun run = Batch(row.arguments, row.input);
    EXPECT_EQ(run.exitStatus, 2) << run.errors;
    EXPECT_EQ(run.output, "");
    EXPECT_NE(run.errors.find(row.message), std::string::npos) << run.errors;
  }
}

TEST(BatchCommand, HelpAndVersionGoToStandardOutput) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--help"}, {"fix", "--help"}, {"--version"}}) {
    const CommandRun run = Batch(arguments);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_NE(run.output.find("dialgp"), std::string::npos);
    EXPECT_EQ(run.errors, "");
  }
  EXPECT_NE(Batch({"fix", "--help"}).output.find("Examples:"), std::string::npos);
}

// An output file is replaced only by a whole run: a run that cannot start leaves it as it
// was, and so does a run whose input stops being CSV part-way (status 1); a run to the end of
// its list, rows that could not be converted among them, replaces it with the whole output,
// byte for byte what the same run writes to standard output. No temporary file is left
// behind either way.
TEST(BatchCommand, OutputFileIsReplacedOnlyWhole) {
  const ScratchFolder folder;
  folder.Write("out.csv", "the old list\n");
  const CommandRun refused = RunDialgpCommand(
      {"readings", "--chain", "9999", "--stations", kShippedData.string(), "-o", "out.csv"},
      "lat,lon\n55,37\n", folder.path());
  EXPECT_EQ(refused.exitStatus, 2);
  EXPECT_EQ(folder.Read("out.csv"), "the old list\n");

  for (const char* list : {"lat,lon\n55,37\n\"56,38\n", "lat,lon\n55,37\n\"55\"x,37\n56,38\n"}) {
    SCOPED_TRACE(list);
    const CommandRun malformed = RunDialgpCommand(
        {"readings", "--chain", "8000", "--stations", kShippedData.string(), "-o", "out.csv"},
        list, folder.path());
    EXPECT_EQ(malformed.exitStatus, 1);
    EXPECT_NE(malformed.errors.find("stdin:3: "), std::string::npos) << malformed.errors;
    EXPECT_NE(malformed.errors.find("out.csv: left as it was: nothing was written to it"),
              std::string::npos)
        << malformed.errors;
    EXPECT_EQ(folder.Read("out.csv"), "the old list\n");
  }

  // A list longer than the output's blocks, with a row that cannot be converted.
  std::string list = "lat,lon\n";
  for (int row = 1; row <= 5000; ++row) list += row == 2500 ? "95,37\n" : "55.5,37.25\n";
  const std::vector<std::string> arguments = {"readings", "--chain", "8000", "--stations",
                                              kShippedData.string()};
  const CommandRun toStandardOutput = RunDialgpCommand(arguments, list, folder.path());
  std::vector<std::string> toFile = arguments;
  toFile.insert(toFile.end(), {"-o", "out.csv"});
  const CommandRun whole = RunDialgpCommand(toFile, list, folder.path());
  EXPECT_EQ(whole.exitStatus, 1);
  EXPECT_EQ(whole.output, "");
  EXPECT_EQ(whole.errors, toStandardOutput.errors);
  EXPECT_EQ(Lines(folder.Read("out.csv")).size(), 5001u);
  EXPECT_EQ(folder.Read("out.csv"), toStandardOutput.output);

  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path())) ++files;
  EXPECT_EQ(files, 1u) << "a temporary file was left behind";
}

// Standard output cannot be taken back: a list that stops being CSV part-way leaves there
// the rows before the fault, and the status says the run failed.
TEST(BatchCommand, StandardOutputKeepsTheRowsBeforeAFault) {
  const CommandRun run = Batch({"readings", "--chain", "8000", "-"}, "lat,lon\n55,37\n\"56,38\n");
  EXPECT_EQ(run.exitStatus, 1);
  const std::vector<std::string> rows = Lines(run.output);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], "lat,lon,td1,td2,crossing_deg,error_m,status,message");
  EXPECT_NE(run.errors.find("stdin:3: "), std::string::npos) << run.errors;
}

// An output that cannot be written is status 2, with the reason.
TEST(BatchCommand, AnOutputThatCannotBeWrittenIsStatusTwo) {
  const ScratchFolder folder;
  const CommandRun full = Batch({"readings", "--chain", "8000", "-o", "/dev/full", "-"},
                                "lat,lon\n55,37\n");
  EXPECT_EQ(full.exitStatus, 2);
  EXPECT_NE(full.errors.find("cannot write /dev/full"), std::string::npos) << full.errors;
  const CommandRun missing = Batch(
      {"readings", "--chain", "8000", "-o", (folder.path() / "no" / "x.csv").string(), "-"},
      "lat,lon\n55,37\n");
  EXPECT_EQ(missing.exitStatus, 2);
  EXPECT_NE(missing.errors.find("No such file or directory"), std::string::npos) << missing.errors;
}

// GPX holds the fixes only, each row left out named on standard error and counted in a
// closing line; GeoJSON keeps the row without a fix as a feature without a geometry.
TEST(BatchCommand, WaypointFormatsLeaveOutRowsWithoutAFix) {
  const std::string input =
      "td1,td2,near_lat,near_lon,name,comment\n"
      "14627.58,28826.24,55 20 N,37 E,Spot <1>,wreck & reef\n"
      "14627.58,28826.24,10 26 N,148 52 W,far,\n";
  const CommandRun gpx =
      Batch({"fix", "--chain", "8000", "--pairs", "W,X", "--format", "gpx", "-"}, input);
  EXPECT_EQ(gpx.exitStatus, 0) << gpx.errors;
  EXPECT_NE(gpx.output.find("<wpt lat=\"55.49"), std::string::npos) << gpx.output;
  EXPECT_NE(gpx.output.find("Spot &lt;1&gt;"), std::string::npos) << gpx.output;
  EXPECT_NE(gpx.output.find("wreck &amp; reef"), std::string::npos) << gpx.output;
  EXPECT_EQ(gpx.output.find("far"), std::string::npos);
  EXPECT_NE(gpx.errors.find("stdin:3: no fix"), std::string::npos) << gpx.errors;
  EXPECT_NE(gpx.errors.find("1 left out"), std::string::npos) << gpx.errors;

  const CommandRun geojson =
      Batch({"fix", "--chain", "8000", "--pairs", "W,X", "--format", "geojson", "-"}, input);
  EXPECT_EQ(geojson.exitStatus, 0) << geojson.errors;
  EXPECT_NE(geojson.output.find("\"FeatureCollection\""), std::string::npos);
  EXPECT_NE(geojson.output.find("[37.2"), std::string::npos) << geojson.output;
  EXPECT_NE(geojson.output.find("{\"type\":\"Feature\",\"geometry\":null,\"properties\":{"
                                "\"td1\":\"14627.58\""),
            std::string::npos)
      << geojson.output;
}

// Offsets: readings with --asf add them; fix with the same --asf gives the position back;
// calibrate finds them again and closes with their mean in the form of --asf.
TEST(BatchCommand, OffsetsRoundTrip) {
  const CommandRun plain =
      Batch({"readings", "--chain", "8000", "--pairs", "W,X", "-"}, "lat,lon\n55.5,37.25\n");
  const CommandRun offset =
      Batch({"readings", "--chain", "8000", "--pairs", "W,X", "--asf", "1.5,-2.25", "-"},
            "lat,lon\n55.5,37.25\n");
  const std::vector<std::string> plainRow = Fields(Lines(plain.output).at(1));
  const std::vector<std::string> offsetRow = Fields(Lines(offset.output).at(1));
  EXPECT_NEAR(std::stod(offsetRow[2]) - std::stod(plainRow[2]), 1.5, 0.0101);
  EXPECT_NEAR(std::stod(offsetRow[3]) - std::stod(plainRow[3]), -2.25, 0.0101);

  const CommandRun fixed = Batch(
      {"fix", "--chain", "8000", "--pairs", "W,X", "--asf", "1.5,-2.25", "--near", "55,37", "-"},
      "td1,td2\n" + offsetRow[2] + "," + offsetRow[3] + "\n");
  const std::vector<std::string> fixRow = Fields(Lines(fixed.output).at(1));
  EXPECT_NEAR(std::stod(fixRow[2]), 55.5, 1e-4);
  EXPECT_NEAR(std::stod(fixRow[3]), 37.25, 1e-4);

  const CommandRun calibrated =
      Batch({"calibrate", "--chain", "8000", "--pairs", "W,X", "-"},
            "lat,lon,td1,td2\n55.5,37.25," + offsetRow[2] + "," + offsetRow[3] + "\n");
  EXPECT_EQ(calibrated.exitStatus, 0) << calibrated.errors;
  const std::vector<std::string> calibratedRow = Fields(Lines(calibrated.output).at(1));
  EXPECT_NEAR(std::stod(calibratedRow[4]), 1.5, 0.0101);
  EXPECT_NEAR(std::stod(calibratedRow[5]), -2.25, 0.0101);
  EXPECT_NE(calibrated.errors.find("--asf="), std::string::npos) << calibrated.errors;
}

// calibrate sums up its known points by the median, so that one mistyped reading moves
// nothing: its row is an outlier, left out of the suggested offsets, and the closing line
// gives the median of the others and their spread.
TEST(BatchCommand, CalibrateTakesTheMedianAndNamesOutliers) {
  const char* positions[] = {"55.5,37.25", "55,36", "56,35", "54,38", "55.5,35"};
  std::string known = "lat,lon\n";
  for (const char* position : positions) known += std::string(position) + "\n";
  const CommandRun observed =
      Batch({"readings", "--chain", "8000", "--asf", "0.5,-0.3", "-"}, known);
  ASSERT_EQ(observed.exitStatus, 0) << observed.errors;
  const std::vector<std::string> rows = Lines(observed.output);
  ASSERT_EQ(rows.size(), 6u);
  // Each point's readings a few hundredths off (on the readings' own 0.01), and the third's
  // td1 mistyped by 300 us.
  const double noise[] = {0.02, -0.01, 0.0, 0.03, -0.02};
  std::string marks = "lat,lon,td1,td2\n";
  for (std::size_t i = 0; i < 5; ++i) {
    const std::vector<std::string> fields = Fields(rows[i + 1]);
    const double typo = i == 2 ? 300.0 : 0.0;
    marks += fields[0] + "," + fields[1] + "," + std::to_string(std::stod(fields[2]) + noise[i] + typo) +
             "," + std::to_string(std::stod(fields[3]) - noise[i]) + "\n";
  }
  const CommandRun run = Batch({"calibrate", "--chain", "8000", "-"}, marks);
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  const std::vector<std::string> out = Lines(run.output);
  ASSERT_EQ(out.size(), 6u) << run.output;
  for (std::size_t i = 1; i < out.size(); ++i) {
    SCOPED_TRACE(out[i]);
    const std::vector<std::string> fields = Fields(out[i]);
    EXPECT_EQ(fields[6], i == 3 ? "outlier" : "ok");
  }
  EXPECT_NE(out[3].find("outlier: offsets 300.50,-0.30 us against the median 0.52,-0.30"),
            std::string::npos)
      << out[3];
  EXPECT_NE(run.errors.find("dialgp: stdin:4: outlier: "), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("dialgp: median offsets of 4 rows: --asf=0.51,-0.30 (spread "
                            "0.02,0.02 us, the median absolute deviation; 1 outlier left out)"),
            std::string::npos)
      << run.errors;

  // Points that agree are no outliers, however tight their spread: the bound is at least 1 us.
  const CommandRun tight = Batch({"calibrate", "--chain", "8000", "-"},
                                 "lat,lon,td1,td2\n" + Fields(rows[1])[0] + "," + Fields(rows[1])[1] +
                                     "," + Fields(rows[1])[2] + "," + Fields(rows[1])[3] + "\n" +
                                     Fields(rows[2])[0] + "," + Fields(rows[2])[1] + "," +
                                     std::to_string(std::stod(Fields(rows[2])[2]) + 0.9) + "," +
                                     Fields(rows[2])[3] + "\n" + Fields(rows[3])[0] + "," +
                                     Fields(rows[3])[1] + "," + Fields(rows[3])[2] + "," +
                                     Fields(rows[3])[3] + "\n");
  EXPECT_EQ(tight.output.find("outlier"), std::string::npos) << tight.output;
}

// The options as a user types them: letters and datum names in either case, and the pairs
// in either order, which is the user's: X,W reads pair 1 on X and pair 2 on W.
TEST(BatchCommand, OptionsTakeAnyCaseAndThePairsInEitherOrder) {
  const std::string position = "lat,lon\n55.5,37.25\n";
  const std::vector<std::string> wx =
      Fields(Lines(Batch({"readings", "--chain", "8000", "--pairs", "W,X", "-"}, position).output)
                 .at(1));
  const std::vector<std::string> wgs72 =
      Fields(Lines(Batch({"readings", "--chain", "8000", "--datum", "wgs72", "-"}, position).output)
                 .at(1));
  struct Case {
    std::vector<std::string> options;
    std::string td1, td2;
  };
  const Case cases[] = {
      {{"--pairs", "w,x"}, wx[2], wx[3]},
      {{"--pairs", "X,W"}, wx[3], wx[2]},
      {{"--pairs", "x, w"}, wx[3], wx[2]},
      {{"--datum", "WGS84"}, wx[2], wx[3]},
      {{"--datum", "WGS-72"}, wgs72[2], wgs72[3]},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"readings", "--chain", "8000"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back("-");
    SCOPED_TRACE(c.options[0] + " " + c.options[1]);
    const CommandRun run = Batch(arguments, position);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    const std::vector<std::string> fields = Fields(Lines(run.output).at(1));
    EXPECT_EQ(fields[2], c.td1);
    EXPECT_EQ(fields[3], c.td2);
  }
  const CommandRun unknown = Batch({"readings", "--chain", "8000", "--datum", "ed50", "-"}, position);
  EXPECT_EQ(unknown.exitStatus, 2);
  EXPECT_NE(unknown.errors.find("the datum is wgs84, wgs72 or nad: 'ed50'"), std::string::npos)
      << unknown.errors;
}

TEST(BatchCommand, ChainsListsTheFilesChains) {
  const CommandRun run = Batch({"chains"});
  EXPECT_EQ(run.exitStatus, 0);
  // GRI and letters first, as scripts read them, then the chain's name.
  const std::vector<std::string> lines = Lines(run.output);
  ASSERT_EQ(lines.size(), 18u) << run.output;
  EXPECT_EQ(lines.front(), "5930 X Y Z Canadian East Coast");
  EXPECT_EQ(lines[14], "9960 W X Y Z Northeast U.S.");
  EXPECT_EQ(lines.back(), "9990 X Y Z North Pacific");
  const CommandRun nad = Batch({"chains", "--datum", "nad"});
  EXPECT_EQ(Lines(nad.output).size(), 9u) << nad.output;
}

// Each station once, after its chain's master, with the name and position its record gives
// (the same degrees, minutes and seconds the dialogue's station search reads).
TEST(BatchCommand, ChainsStationsListNamesAndPlacesEveryStation) {
  const CommandRun run = Batch({"chains", "--stations-list"});
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  const std::vector<std::string> rows = Lines(run.output);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], "gri,chain,letter,name,lat,lon");
  // One row per record of FWGS84.
  const ScratchFolder shipped(kShippedData);
  EXPECT_EQ(rows.size(), Lines(shipped.Read("FWGS84.")).size() + 1);
  const auto has = [&](const std::string& row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
  };
  // 9960 M is 42 42 50.72 N 76 49 33.31 W in FWGS84. and 42 42 50.75 N 76 49 34.57 W in FNAD.
  EXPECT_TRUE(has("9960,Northeast U.S.,M,\"Seneca, NY\",42.7140889,-76.8259194")) << run.output;
  EXPECT_TRUE(has("8000,Western Russia (Chayka),X,Slonim (Belarus),53.1320000,25.3961111"));
  const CommandRun nad = Batch({"chains", "--stations-list", "--datum", "nad"});
  EXPECT_NE(nad.output.find("9960,Northeast U.S.,M,\"Seneca, NY\",42.7140972,-76.8262694"),
            std::string::npos)
      << nad.output;
  EXPECT_EQ(nad.output.find("8000,"), std::string::npos);
}

// The pair choices heard at a position, best first: at each position below the navigator's
// chain and pairs lead, every row's three stations lie within reception, and each row's
// accuracy is the one `dialgp readings` gives for that chain and pairs there.
TEST(BatchCommand, ChainsNearListsThePairChoicesHeardThereBestFirst) {
  struct Case {
    const char* where;
    const char* near;      // as --near takes it
    const char* position;  // the same as a readings list's lat,lon
    const char* first;     // the first row's gri,name,pair1,pair2
  };
  const Case cases[] = {
      {"Gulf of Maine", "42 N,70 W", "42,-70", "9960,Northeast U.S.,W,X"},
      {"off Cape Hatteras", "35,-75", "35,-75", "9960,Northeast U.S.,X,Y"},
      {"off Louisiana", "28.5,-90", "28.5,-90", "7980,Southeast U.S.,W,X"},
      {"North Sea off Bergen", "60,4", "60,4", "7970,Norwegian Sea,W,X"},
      {"Moscow", "55.5,37", "55.5,37", "8000,Western Russia (Chayka),W,Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const CommandRun run = Batch({"chains", "--near", c.near});
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    const std::vector<std::string> rows = Lines(run.output);
    ASSERT_GE(rows.size(), 4u) << run.output;
    EXPECT_EQ(rows[0], "gri,name,pair1,pair2,crossing_deg,error_m");
    EXPECT_EQ(rows[1].rfind(c.first, 0), 0u) << run.output;
    double previous = 0.0;
    std::string positions = "lat,lon,gri,pair1,pair2\n";
    for (std::size_t i = 1; i < rows.size(); ++i) {
      const std::vector<std::string> fields = Fields(rows[i]);
      ASSERT_EQ(fields.size(), 6u) << rows[i];
      EXPECT_GE(std::stod(fields[5]), previous) << rows[i];
      previous = std::stod(fields[5]);
      positions += std::string(c.position) + "," + fields[0] + "," + fields[2] + "," +
                   fields[3] + "\n";
    }
    // `dialgp readings` there on each row's chain and pairs, which it finds (so they stand
    // in the file's order) and whose stations it hears: crossing_deg,error_m,ok.
    const CommandRun readings = Batch({"readings", "-"}, positions);
    ASSERT_EQ(readings.exitStatus, 0) << readings.errors;
    const std::vector<std::string> computed = Lines(readings.output);
    ASSERT_EQ(computed.size(), rows.size());
    for (std::size_t i = 1; i < rows.size(); ++i) {
      const std::vector<std::string> row = Fields(rows[i]);
      EXPECT_NE(computed[i].find("," + row[4] + "," + row[5] + ",ok,"), std::string::npos)
          << rows[i] << " against " << computed[i];
    }
  }
}

TEST(BatchCommand, ChainsNearKeepsToTheRangeAndScalesWithSigma) {
  const std::vector<std::string> wide = Lines(Batch({"chains", "--near", "42,-70"}).output);
  const std::vector<std::string> near =
      Lines(Batch({"chains", "--near", "42,-70", "--range", "700"}).output);
  // Within 700 km of 42 N 70 W stand Caribou, Nantucket and Seneca (9960 M, W, X) but no
  // third station of 5930 (Cape Race is 1400 km off).
  ASSERT_EQ(near.size(), 2u) << near.size();
  EXPECT_EQ(near[1], wide[1]);
  const std::vector<std::string> doubled =
      Lines(Batch({"chains", "--near", "42,-70", "--sigma", "0.2"}).output);
  ASSERT_EQ(doubled.size(), wide.size());
  for (std::size_t i = 1; i < wide.size(); ++i) {
    EXPECT_NEAR(std::stod(Fields(doubled[i])[5]), 2.0 * std::stod(Fields(wide[i])[5]), 0.11);
  }
  // Where no chain is heard: the header alone, and a note.
  const CommandRun pacific = Batch({"chains", "--near", "0,-150"});
  EXPECT_EQ(pacific.exitStatus, 0);
  EXPECT_EQ(pacific.output, "gri,name,pair1,pair2,crossing_deg,error_m\n");
  EXPECT_NE(pacific.errors.find("no chain of FWGS84. is heard there"), std::string::npos);
  // NAD 27's file holds the North American chains only.
  const CommandRun nad = Batch({"chains", "--near", "55.5,37", "--datum", "nad"});
  EXPECT_EQ(nad.output, "gri,name,pair1,pair2,crossing_deg,error_m\n");
}

// The cells of a row override the options: gri, pair1 and pair2 choose the chain and its
// pairs, asf1 and asf2 the offsets; an empty cell leaves the option's value (so pair1 alone
// changes pair 1 only), and a cell that is no GRI or letter makes the row an error (a huge
// GRI among them, found by the fuzzer), and so does a letter the chain lacks or one that
// stands for both pairs. A letter is read in either case, and pairs against the file's order
// are the user's order: Z,X reads pair 1 on Z and pair 2 on X.
TEST(BatchCommand, RowCellsOverrideTheOptions) {
  const std::string input =
      "lat,lon,gri,pair1,pair2,asf1,asf2\n"
      "55.5,37.25,,,,,\n"
      "55.5,37.25,8000,W,X,1,\n"
      "55.5,37.25,8000,Y,Z,,\n"
      "55.5,37.25,7888888888888885.5,,,,\n"
      "55.5,37.25,8000,w,x,,\n"
      "55.5,37.25,8000,Z,,,\n"
      "55.5,37.25,8000,WX,,,\n"
      "55.5,37.25,8000,Q,,,\n"
      "55.5,37.25,8000,X,,,\n";
  const CommandRun run = Batch({"readings", "--chain", "8000", "--pairs", "W,X", "-"}, input);
  EXPECT_EQ(run.exitStatus, 1);
  const std::vector<std::string> rows = Lines(run.output);
  ASSERT_EQ(rows.size(), 10u) << run.output;
  const std::vector<std::string> plain = Fields(rows[1]);
  const std::vector<std::string> offset = Fields(rows[2]);
  EXPECT_NEAR(std::stod(offset[7]) - std::stod(plain[7]), 1.0, 0.0101);
  EXPECT_EQ(offset[8], plain[8]);
  const std::vector<std::string> yz = Fields(rows[3]);
  EXPECT_NE(yz[7], plain[7]) << "pairs Y and Z read other numbers";
  EXPECT_NE(rows[4].find("error,gri is not a GRI of up to four digits"), std::string::npos);
  EXPECT_EQ(Fields(rows[5])[7], plain[7]) << rows[5];
  EXPECT_EQ(Fields(rows[5])[8], plain[8]) << rows[5];
  const std::vector<std::string> zx = Fields(rows[6]);
  EXPECT_EQ(zx[7], yz[8]) << "pair 1 on Z reads as Y,Z's pair 2";
  EXPECT_EQ(zx[8], plain[8]) << "pair 2 on X reads as W,X's pair 2";
  EXPECT_NE(rows[7].find("error,pair1 is not a station letter"), std::string::npos) << rows[7];
  EXPECT_NE(rows[8].find("error,chain 8000 has no secondary Q (it has WXYZ)"), std::string::npos)
      << rows[8];
  EXPECT_NE(rows[9].find("error,secondary X for both pairs: each reading is of a pair of its own"),
            std::string::npos)
      << rows[9];
}

// A logbook list without a header: --columns names its columns, every line is a row, and the
// BOM and CR LF line ends of a list saved on another system are read as well, and so are the
// quotes of a hand-typed name or seconds mark.
TEST(BatchCommand, ColumnsNameAHeaderlessList) {
  const std::string input =
      "\xEF\xBB\xBF" "14627.58,28826.24,Kupol wreck,lies east-west\r\n"
      "14677.72,28506.40,Bank 12,\r\n"
      "14627.58,28826.24,Wreck \"A\",70°15'30\"W mark\r\n";
  const CommandRun run = Batch({"fix", "--chain", "8000", "--near", "55,36", "--columns",
                                "td1,td2,name,comment", "-"},
                               input);
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  const std::vector<std::string> rows = Lines(run.output);
  ASSERT_EQ(rows.size(), 4u) << run.output;
  EXPECT_EQ(rows[0],
            "td1,td2,name,comment,lat,lon,lat_dm,lon_dm,status,passes,crossing_deg,error_m,"
            "alt_lat,alt_lon,message");
  EXPECT_EQ(rows[1].rfind("14627.58,28826.24,Kupol wreck,lies east-west,55.49999", 0), 0u)
      << rows[1];
  EXPECT_NE(rows[2].find(",55 30.0004 N,35 0.0017 E,fix,"), std::string::npos) << rows[2];
  // Quotes inside unquoted fields are text, written back in quoted fields.
  EXPECT_EQ(rows[3].rfind("14627.58,28826.24,\"Wreck \"\"A\"\"\",\"70°15'30\"\"W mark\",55.49", 0),
            0u)
      << rows[3];
}

// Readings computed at 44 N 38 E on chain 8000 W/X: its lines cross a second time within
// 2000 km of the stations, nearer the master, at about 49.88 N 34.04 E.
constexpr const char* kTwiceCrossedRow = "16409.09,28236.22";

// Without a start the row is ambiguous, both crossings named and the nearer to the master
// first; with a start near the true one it is a fix there, the other crossing alongside; and
// the waypoint formats keep the point and say so.
TEST(BatchCommand, LinesThatCrossTwiceAreAmbiguousWithoutAStart) {
  const std::string input = std::string("td1,td2,name\n") + kTwiceCrossedRow + ",twin\n";
  const CommandRun bare = Batch({"fix", "--chain", "8000", "--pairs", "W,X", "-"}, input);
  EXPECT_EQ(bare.exitStatus, 0) << bare.errors;
  std::vector<std::string> rows = Lines(bare.output);
  ASSERT_EQ(rows.size(), 2u);
  std::vector<std::string> fields = Fields(rows[1]);
  ASSERT_GE(fields.size(), 14u) << rows[1];
  EXPECT_EQ(fields[7], "ambiguous");
  EXPECT_NEAR(std::stod(fields[3]), 49.8753, 0.001) << rows[1];
  EXPECT_NEAR(std::stod(fields[4]), 34.0358, 0.001) << rows[1];
  EXPECT_NEAR(std::stod(fields[11]), 44.0, 0.001) << rows[1];
  EXPECT_NEAR(std::stod(fields[12]), 38.0, 0.001) << rows[1];
  EXPECT_NE(rows[1].find("ambiguous: 2 crossings within reception; the other, at "
                         "alt_lat/alt_lon, lies 719.3 km away"),
            std::string::npos)
      << rows[1];
  EXPECT_NE(bare.errors.find("stdin:2: ambiguous: "), std::string::npos) << bare.errors;

  const CommandRun started =
      Batch({"fix", "--chain", "8000", "--pairs", "W,X", "--near", "44.5,37.5", "-"}, input);
  rows = Lines(started.output);
  ASSERT_EQ(rows.size(), 2u);
  fields = Fields(rows[1]);
  ASSERT_GE(fields.size(), 14u) << rows[1];
  EXPECT_EQ(fields[7], "fix");
  EXPECT_NEAR(std::stod(fields[3]), 44.0, 0.001) << rows[1];
  EXPECT_NEAR(std::stod(fields[11]), 49.8753, 0.001) << rows[1];

  // A range narrows reception and chooses nothing: at 1500 km it leaves out the true
  // crossing, 1980 km from Petrozavodsk, and keeps the one near Kharkiv as the fix.
  const CommandRun near =
      Batch({"fix", "--chain", "8000", "--pairs", "W,X", "--range", "1500", "-"}, input);
  fields = Fields(Lines(near.output).at(1));
  ASSERT_GE(fields.size(), 14u) << near.output;
  EXPECT_EQ(fields[7], "fix");
  EXPECT_EQ(fields[3] + "," + fields[4], "49.8752855,34.0357911");
  EXPECT_EQ(fields[11] + "," + fields[12], ",");

  const CommandRun gpx =
      Batch({"fix", "--chain", "8000", "--pairs", "W,X", "--format", "gpx", "-"}, input);
  EXPECT_NE(gpx.output.find("<cmt>8000 W/X readings 16409.09 28236.22; ambiguous: "),
            std::string::npos)
      << gpx.output;
  const CommandRun geojson =
      Batch({"fix", "--chain", "8000", "--pairs", "W,X", "--format", "geojson", "-"}, input);
  EXPECT_NE(geojson.output.find("\"status\":\"ambiguous\""), std::string::npos)
      << geojson.output;
}

// A started row is a fix only where its lines cross within reception, at the crossing
// nearest the start, and only when no other crossing within reception lies nearly as near.
// Each row shows a way a wrong position was once called a fix.
TEST(BatchCommand, AStartedRowIsAFixOnlyAtTheCrossingNearestItWithinReception) {
  struct Case {
    const char* name;
    const char* row;    // td1,td2,near_lat,near_lon
    const char* range;  // --range
    const char* status;
    const char* position;     // lat,lon as written, or "," for none
    const char* alternative;  // alt_lat,alt_lon
    const char* message;      // part of the message
  };
  // The twice-crossed readings of 44 N 38 E; and readings of 44.30 N 33.30 E from which a
  // start at 58 N 28 E runs to Antarctica.
  const Case cases[] = {
      {"start by the true crossing: the solver's own fix, as the dialogue gives it",
       "16409.09,28236.22,44.5,37.5", "2000", "fix", "43.9995182,38.0002910",
       "49.8752855,34.0357911", "low accuracy: 2drms 2.7 km"},
      {"the solver ran past the nearer crossing to the far one",
       "16409.09,28236.22,43,34", "2000", "fix", "43.9995182,38.0002910",
       "49.8752855,34.0357911", "low accuracy"},
      {"the other way round", "16409.09,28236.22,52,37", "2000", "fix",
       "49.8752855,34.0357911", "43.9995182,38.0002910", ""},
      {"a start between the two tells them apart no better than 351 km to 368",
       "16409.09,28236.22,47,36", "2000", "ambiguous", "49.8752855,34.0357911",
       "43.9995182,38.0002910",
       "ambiguous: the crossing nearest the start lies 351.2 km from it, another within "
       "reception, at alt_lat/alt_lon, 368.3 km"},
      {"the solver's fix lies beyond reception; none within it", "16402.47,27628.33,58,28",
       "500", "no-fix", ",", ",",
       "no fix within reception: the lines cross at 66 5.0058 S 59 57.5460 E, 14344.6 km from "
       "8000 W, 13844.6 km beyond the range of 500 km"},
      {"the solver's fix lies beyond reception, the true one within it",
       "16402.47,27628.33,58,28", "2000", "no-fix", ",", "44.3005341,33.2998761",
       "12344.6 km beyond the range of 2000 km; the lines cross within reception at "
       "alt_lat/alt_lon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandRun run =
        Batch({"fix", "--chain", "8000", "--pairs", "W,X", "--range", c.range, "-"},
              std::string("td1,td2,near_lat,near_lon\n") + c.row + "\n");
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    const std::vector<std::string> rows = Lines(run.output);
    ASSERT_EQ(rows.size(), 2u) << run.output;
    const std::vector<std::string> fields = Fields(rows[1]);
    ASSERT_GE(fields.size(), 15u) << rows[1];
    EXPECT_EQ(fields[8], c.status) << rows[1];
    EXPECT_EQ(fields[4] + "," + fields[5], c.position) << rows[1];
    EXPECT_EQ(fields[12] + "," + fields[13], c.alternative) << rows[1];
    EXPECT_NE(rows[1].find(c.message), std::string::npos) << rows[1];
  }
}

// Readings that no position shows are refused with the span the pair can read, and positions
// outside reception get no readings: neither is sent to the solver or the chain model.
TEST(BatchCommand, ReadingsAndPositionsBeyondTheChainAreNamed) {
  const CommandRun fixes = Batch({"fix", "--chain", "8000", "--pairs", "W,X", "--near", "55,37",
                                  "--asf", "1,0", "-"},
                                 "td1,td2\n1462758,28826.24\n99999999,1\n14627.58,1\n"
                                 "10000.49,28826.24\n10000.51,28826.24\n");
  EXPECT_EQ(fixes.exitStatus, 1);
  const std::vector<std::string> rows = Lines(fixes.output);
  ASSERT_EQ(rows.size(), 6u) << fixes.output;
  const char* const refused[] = {
      "td1 1462758.00 is outside what pair W can read (10000.50 to 16435.80 \u00b5s)",
      "td1 99999999.00 is outside what pair W can read",
      "td2 1.00 is outside what pair X can read (24999.50 to 29250.19 \u00b5s)",
      "td1 10000.49 is outside what pair W can read",
  };
  for (std::size_t i = 0; i < std::size(refused); ++i) {
    SCOPED_TRACE(rows[i + 1]);
    EXPECT_NE(rows[i + 1].find(",error,"), std::string::npos);
    EXPECT_NE(rows[i + 1].find(refused[i]), std::string::npos);
    EXPECT_NE(fixes.errors.find("stdin:" + std::to_string(i + 2) + ": " + refused[i]),
              std::string::npos)
        << fixes.errors;
  }
  // Just within the span: an ordinary row, which the solver finds no fix for.
  EXPECT_NE(rows[5].find(",no-fix,"), std::string::npos) << rows[5];

  struct Outside {
    const char* chain;
    const char* position;
    const char* message;
  };
  const Outside outside[] = {
      {"8000", "-55.5,-37.25",
       "outside reception: 14392.8 km from 8000 W, 12392.8 km beyond the range of 2000 km"},
      {"7950", "43,135",
       "outside reception: 2018.5 km from 7950 W, 18.5 km beyond the range of 2000 km"},
      {"8000", "53.13,34.91",
       "outside reception: 0.2 km from 8000 M, within a station's clearance of 1 km"},
  };
  for (const Outside& o : outside) {
    SCOPED_TRACE(o.position);
    const CommandRun run = Batch({"readings", "--chain", o.chain, "--pairs", "W,X", "-"},
                                 std::string("lat,lon\n") + o.position + "\n");
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(Lines(run.output).at(1),
              std::string(o.position) + ",,,,,outside,\"" + o.message + "\"");
    EXPECT_NE(run.errors.find("stdin:2: " + std::string(o.message)), std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("1 row: 0 converted, 1 outside reception, 0 that could not be "
                              "converted"),
              std::string::npos)
        << run.errors;
  }
}

// Each fix and each position states how well the lines cross there: the readings command
// and the fix command agree at the same position, a sigma twice as large doubles error_m,
// and narrow crossings are named in the message.
TEST(BatchCommand, AccuracyColumnsAndPoorGeometry) {
  const CommandRun readings = Batch(
      {"readings", "--chain", "8000", "--pairs", "W,X", "-"}, "lat,lon\n55.5,37.25\n51.6291209,25.2455934\n");
  const std::vector<std::string> positions = Lines(readings.output);
  ASSERT_EQ(positions.size(), 3u) << readings.output;
  const std::vector<std::string> square = Fields(positions[1]);
  EXPECT_EQ(square[4], "44.50");
  EXPECT_EQ(square[5], "120.7");
  EXPECT_EQ(square[7], "");
  EXPECT_NE(positions[2].find(",ok,poor geometry: lines cross at 8.8\u00b0"), std::string::npos)
      << positions[2];

  // A 2drms over a kilometre is named, after the poor geometry where both hold.
  const CommandRun poor = Batch({"fix", "--chain", "8000", "--pairs", "W,X", "--near", "50,24",
                                 "-"},
                                "td1,td2\n15245.59,25554.84\n15279.76,25581.89\n");
  const std::vector<std::string> poorRows = Lines(poor.output);
  ASSERT_EQ(poorRows.size(), 3u) << poor.output;
  EXPECT_NE(poorRows[1].find(",fix,"), std::string::npos) << poorRows[1];
  EXPECT_NE(poorRows[1].find(",2.97,2237.6,"), std::string::npos) << poorRows[1];
  EXPECT_NE(poorRows[1].find(",poor geometry: lines cross at 2.9\u00b0; low accuracy: 2drms 2.2 km"),
            std::string::npos)
      << poorRows[1];
  EXPECT_NE(poorRows[2].find("low accuracy: 2drms 7.6 km"), std::string::npos) << poorRows[2];

  const std::string fixes = "td1,td2\n" + square[2] + "," + square[3] + "\n";
  const CommandRun fix =
      Batch({"fix", "--chain", "8000", "--pairs", "W,X", "--near", "55,37", "-"}, fixes);
  std::vector<std::string> fields = Fields(Lines(fix.output).at(1));
  EXPECT_EQ(fields[8], "44.50");
  EXPECT_EQ(fields[9], "120.7");
  const CommandRun wider = Batch(
      {"fix", "--chain", "8000", "--pairs", "W,X", "--near", "55,37", "--sigma", "0.2", "-"},
      fixes);
  fields = Fields(Lines(wider.output).at(1));
  EXPECT_EQ(fields[9], "241.5");
}

// --range and --sigma take positive numbers; anything else is a usage error.
TEST(BatchCommand, RangeAndSigmaWantPositiveNumbers) {
  for (const char* option : {"--range", "--sigma"}) {
    for (const char* value : {"0", "-1", "-0.1", "abc", "nan", "inf", "1e999", ""}) {
      SCOPED_TRACE(std::string(option) + " '" + value + "'");
      const CommandRun run =
          Batch({"fix", "--chain", "8000", option, value, "-"}, "td1,td2\n14627.58,28826.24\n");
      EXPECT_EQ(run.exitStatus, 2) << run.output;
      EXPECT_TRUE(run.output.empty());
      EXPECT_NE(run.errors.find("Try 'dialgp --help'"), std::string::npos) << run.errors;
    }
    const CommandRun good =
        Batch({"fix", "--chain", "8000", option, "1500", "-"}, "td1,td2\n14627.58,28826.24\n");
    EXPECT_EQ(good.exitStatus, 0) << good.errors;
  }
  const CommandRun far = Batch({"fix", "--chain", "8000", "--range", "20000", "-"}, "");
  EXPECT_EQ(far.exitStatus, 2);
  EXPECT_NE(far.errors.find("--range"), std::string::npos) << far.errors;
}

// The shipped chains' records with the operators' published emission delays after column 37,
// and chain 9990 on 8000's stations for what the shipped chains lack: a secondary without a
// published figure (X), and a letter that stands twice (W, the second at Simferopol with its
// figure), so that the pair X,W takes the W after X, as the station search does.
struct PublishedStation {
  const char* record;    // the 37 columns
  double emissionDelay;  // published, microseconds; 0 for none
};
constexpr PublishedStation kPublishedStations[] = {
    {" 7950M 5104 42.81N 14242  4.95E     0", 0.0},
    {" 7950W 5307 48.26N 15741 49.10E 11000", 14506.50},
    {" 7950X 4431 58.24N 13138 28.60E 30003", 33678.00},
    {" 8000M 5307 50.60N  3454 44.80E     0", 0.0},
    {" 8000W 6145 32.40N  3341 40.40E 10000", 13217.21},
    {" 8000X 5307 55.20N  2523 46.00E 25000", 27125.00},
    {" 8000Y 4453 20.18N  3352 23.79E 50000", 53070.25},
    {" 8000Z 5317 17.60N  4806 53.40E 65000", 67941.60},
    {" 9990M 5307 50.60N  3454 44.80E     0", 0.0},
    {" 9990W 6145 32.40N  3341 40.40E 10000", 13217.21},
    {" 9990X 5307 55.20N  2523 46.00E 25000", 0.0},
    {" 9990W 4453 20.18N  3352 23.79E 50000", 53070.25},
};

// The WGS-84 transmitter file of those stations, with the published figures (" %9.2f" after
// column 37) or as 37-column records only.
std::string PublishedStationsFile(bool withEmissionDelays) {
  std::string text;
  for (const PublishedStation& station : kPublishedStations) {
    text += station.record;
    if (withEmissionDelays && station.emissionDelay != 0.0) {
      char field[16];
      std::snprintf(field, sizeof field, " %9.2f", station.emissionDelay);
      text += field;
    }
    text += "\r\n";
  }
  return text;
}

// A position within each chain's coverage, with the published figures of its pairs'
// secondaries (0 for none).
struct PublishedPairs {
  const char* gri;
  std::array<char, 2> letters;
  double latitude, longitude;
  std::array<double, 2> published;
};
constexpr PublishedPairs kPublishedPairs[] = {
    {"8000", {'W', 'X'}, 55.5, 37.25, {13217.21, 27125.00}},
    {"8000", {'Y', 'Z'}, 50.0, 40.0, {53070.25, 67941.60}},
    {"7950", {'W', 'X'}, 49.0, 143.0, {14506.50, 33678.00}},
    {"9990", {'X', 'W'}, 50.0, 33.0, {0.0, 53070.25}},
    {"9990", {'W', 'X'}, 57.0, 32.0, {13217.21, 0.0}},
};

std::string Decimal(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// A reading is the arrival difference plus the pair's emission delay, so with --ed published
// a pair whose secondary has a published figure reads more by the published less the computed
// delay, exactly, and the other pair reads as before; the fix of the shifted readings is the
// position again, with a start or by the crossing search, and the fix of the computed readings
// moves as the offsets of that difference move it.
TEST(BatchCommand, PublishedEmissionDelayShiftsThePairsReadings) {
  const ScratchFolder folder;
  folder.Write("FWGS84.", PublishedStationsFile(true));
  const std::string stations = folder.path().string();
  ChainCatalog catalog(kDatums[2], stations);
  ASSERT_TRUE(catalog.ok()) << catalog.message();

  std::string positions = "lat,lon,gri,pair1,pair2\n";
  std::vector<std::array<double, 2>> shifts;
  for (const PublishedPairs& chain : kPublishedPairs) {
    SCOPED_TRACE(std::string(chain.gri) + " " + chain.letters[0] + chain.letters[1]);
    std::string message;
    const PreparedChain* computed = catalog.Find(
        std::stoi(chain.gri), chain.letters, message, EmissionDelaySource::Computed);
    const PreparedChain* published = catalog.Find(
        std::stoi(chain.gri), chain.letters, message, EmissionDelaySource::Published);
    ASSERT_NE(computed, nullptr) << message;
    ASSERT_NE(published, nullptr) << message;
    const PairReadings atComputed =
        ConvertPositionToReadings(*computed, chain.latitude, chain.longitude, {0.0, 0.0});
    const PairReadings atPublished =
        ConvertPositionToReadings(*published, chain.latitude, chain.longitude, {0.0, 0.0});
    std::array<double, 2> shift{};
    for (std::size_t pair = 0; pair < 2; ++pair) {
      if (chain.published[pair] != 0.0) {
        shift[pair] = chain.published[pair] - computed->chain.emissionDelay(pair);
        // The shipped coding delays put the computed delay within half a microsecond.
        EXPECT_LT(std::fabs(shift[pair]), 0.5) << pair;
      }
      EXPECT_NEAR(atPublished[pair] - atComputed[pair], shift[pair], 1e-9) << pair;
    }
    const FixConversion fix = ConvertReadingsToFix(
        *published, atPublished, {0.0, 0.0}, chain.latitude + 0.3, chain.longitude - 0.3);
    EXPECT_EQ(fix.outcome, FixOutcome::Converged);
    EXPECT_NEAR(fix.latitude, chain.latitude, 1e-8);
    EXPECT_NEAR(fix.longitude, chain.longitude, 1e-8);
    shifts.push_back(shift);
    positions += Decimal(chain.latitude, 4) + "," + Decimal(chain.longitude, 4) + "," + chain.gri +
                 "," + chain.letters[0] + "," + chain.letters[1] + "\n";
  }

  // The commands: the printed readings differ by the shift to their 0.01.
  const auto readings = [&](const char* source) {
    const CommandRun run =
        Batch({"readings", "--stations", stations, "--ed", source, "--quiet", "-"}, positions);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    std::vector<std::string> rows = Lines(run.output);
    rows.erase(rows.begin());
    return rows;
  };
  const std::vector<std::string> computedRows = readings("computed");
  const std::vector<std::string> publishedRows = readings("published");
  ASSERT_EQ(computedRows.size(), std::size(kPublishedPairs));
  ASSERT_EQ(publishedRows.size(), std::size(kPublishedPairs));
  for (std::size_t i = 0; i < computedRows.size(); ++i) {
    SCOPED_TRACE(publishedRows[i]);
    const std::vector<std::string> before = Fields(computedRows[i]);
    const std::vector<std::string> after = Fields(publishedRows[i]);
    ASSERT_GE(after.size(), 7u);
    for (std::size_t pair = 0; pair < 2; ++pair) {
      EXPECT_NEAR(std::stod(after[5 + pair]) - std::stod(before[5 + pair]), shifts[i][pair],
                  0.0101);
    }
    const PublishedPairs& chain = kPublishedPairs[i];
    const std::vector<std::string> common = {
        "--stations", stations,  "--chain",
        chain.gri,    "--pairs", std::string{chain.letters[0], ',', chain.letters[1]},
        "--quiet",    "-"};
    const auto fixOf = [&](const std::vector<std::string>& fields, std::vector<std::string> extra) {
      extra.insert(extra.begin(), "fix");
      extra.insert(extra.end(), common.begin(), common.end());
      const CommandRun run = Batch(extra, "td1,td2\n" + fields[5] + "," + fields[6] + "\n");
      EXPECT_EQ(run.exitStatus, 0) << run.errors;
      return Fields(Lines(run.output).at(1));
    };
    // The published readings fixed with the published delays from a start, and by the
    // crossing search (which finds the position among the crossings, the nearer to the master
    // or the other): the position, to the readings' printed 0.01.
    const std::string near =
        Decimal(chain.latitude + 0.3, 1) + "," + Decimal(chain.longitude - 0.3, 1);
    const std::vector<std::string> started = fixOf(after, {"--ed", "published", "--near", near});
    ASSERT_GE(started.size(), 7u);
    EXPECT_EQ(started[6], "fix");
    EXPECT_NEAR(std::stod(started[2]), chain.latitude, 1e-4);
    EXPECT_NEAR(std::stod(started[3]), chain.longitude, 1e-4);
    const std::vector<std::string> searched = fixOf(after, {"--ed", "published"});
    ASSERT_GE(searched.size(), 12u);
    ASSERT_TRUE(searched[6] == "fix" || searched[6] == "ambiguous") << searched[6];
    const std::size_t found = std::fabs(std::stod(searched[2]) - chain.latitude) < 1e-3 ? 2 : 10;
    ASSERT_FALSE(searched[found].empty());
    EXPECT_NEAR(std::stod(searched[found]), chain.latitude, 1e-4);
    EXPECT_NEAR(std::stod(searched[found + 1]), chain.longitude, 1e-4);
    // The computed readings fixed with the published delays: where the computed delays with
    // offsets of the shift put them.
    const std::vector<std::string> moved = fixOf(before, {"--ed", "published", "--near", near});
    const std::vector<std::string> offset =
        fixOf(before,
              {"--near", near, "--asf", Decimal(shifts[i][0], 9) + "," + Decimal(shifts[i][1], 9)});
    EXPECT_NEAR(std::stod(moved[2]), std::stod(offset[2]), 1e-6);
    EXPECT_NEAR(std::stod(moved[3]), std::stod(offset[3]), 1e-6);
  }
}

// With --ed, each row says where its pairs' emission delays come from, in ed_source before the
// message: one word when both pairs' come from the same place, else pair 1's and pair 2's. A
// row whose columns choose another chain gets that chain's; a row without a chain, nothing.
TEST(BatchCommand, EdSourceNamesWhereEachPairsEmissionDelayComesFrom) {
  const ScratchFolder folder;
  folder.Write("FWGS84.", PublishedStationsFile(true));
  const std::string stations = folder.path().string();
  const std::string positions =
      "lat,lon,gri,pair1,pair2\n"
      "55.5,37.25,,,\n"
      "50,40,,Y,Z\n"
      "49,143,7950,,\n"
      "50,33,9990,X,W\n"
      "57,32,9990,W,X\n"
      "55.5,37.25,99999,,\n";
  struct Case {
    std::string command;
    std::string source;
    std::string input;
    std::string header;
    std::vector<std::string> sources;  // ed_source of each row
  };
  const std::string marks =
      "lat,lon,td1,td2,gri,pair1,pair2\n"
      "55.5,37.25,14627.58,28826.24,,,\n"
      "57,32,14627.58,28826.24,9990,W,X\n";
  const std::vector<Case> cases = {
      {"readings",
       "published",
       positions,
       "lat,lon,gri,pair1,pair2,td1,td2,crossing_deg,error_m,status,ed_source,message",
       {"published", "published", "published", "computed/published", "published/computed", ""}},
      {"readings",
       "computed",
       positions,
       "lat,lon,gri,pair1,pair2,td1,td2,crossing_deg,error_m,status,ed_source,message",
       {"computed", "computed", "computed", "computed", "computed", ""}},
      {"fix",
       "published",
       "td1,td2,gri,pair1,pair2\n14627.58,28826.24,,,\n14627.58,28826.24,9990,X,W\n",
       "td1,td2,gri,pair1,pair2,lat,lon,lat_dm,lon_dm,status,passes,crossing_deg,error_m,alt_lat,"
       "alt_lon,ed_source,message",
       {"published", "computed/published"}},
      {"calibrate",
       "published",
       marks,
       "lat,lon,td1,td2,gri,pair1,pair2,asf1,asf2,status,ed_source,message",
       {"published", "published/computed"}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.command + " --ed " + row.source);
    const CommandRun run = Batch({row.command, "--stations", stations, "--chain", "8000", "--ed",
                                  row.source, "--quiet", "-"},
                                 row.input);
    const std::vector<std::string> rows = Lines(run.output);
    ASSERT_EQ(rows.size(), row.sources.size() + 1) << run.output;
    EXPECT_EQ(rows[0], row.header);
    const std::size_t column = Fields(row.header).size() - 2;
    for (std::size_t i = 0; i < row.sources.size(); ++i) {
      const std::vector<std::string> fields = Fields(rows[i + 1]);
      ASSERT_GT(fields.size(), column) << rows[i + 1];
      EXPECT_EQ(fields[column], row.sources[i]) << rows[i + 1];
    }
  }

  // GeoJSON carries it among a point's properties; GPX has no place for it.
  const CommandRun geojson =
      Batch({"readings", "--stations", stations, "--chain", "9990", "--pairs", "X,W", "--ed",
             "published", "--format", "geojson", "-"},
            "lat,lon\n50,33\n");
  EXPECT_EQ(geojson.exitStatus, 0) << geojson.errors;
  EXPECT_NE(geojson.output.find("\"ed_source\":\"computed/published\""), std::string::npos)
      << geojson.output;
}

// Without --ed nothing changes: no ed_source column, and the output of a file whose records
// carry published emission delays is byte for byte that of the same file without them; --ed
// computed adds the column and changes no other byte.
TEST(BatchCommand, WithoutEdTheOutputIsAsBefore) {
  const ScratchFolder withDelays;
  withDelays.Write("FWGS84.", PublishedStationsFile(true));
  const ScratchFolder without;
  without.Write("FWGS84.", PublishedStationsFile(false));
  const std::string readings =
      "lat,lon,gri,pair1,pair2\n55.5,37.25,,,\n50,40,,Y,Z\n49,143,7950,,\n50,33,9990,X,W\n";
  const std::string fixes = std::string("td1,td2,near_lat,near_lon,gri,pair1,pair2\n") +
                            "14627.58,28826.24,55,37,,,\n" + kTwiceCrossedRow + ",,,,,\n" +
                            "14627.58,28826.24,,,9990,W,X\n";
  const std::string marks =
      "lat,lon,td1,td2,gri,pair1,pair2\n55.5,37.25,14627.58,28826.24,,,\n"
      "57,32,14627.58,28826.24,9990,W,X\n";
  struct Case {
    std::string command;
    std::string input;
  };
  for (const Case& row :
       {Case{"readings", readings}, Case{"fix", fixes}, Case{"calibrate", marks}}) {
    SCOPED_TRACE(row.command);
    const auto run = [&](const ScratchFolder& folder, std::vector<std::string> extra) {
      std::vector<std::string> arguments = {
          row.command, "--stations", folder.path().string(), "--chain", "8000", "--quiet", "-"};
      arguments.insert(arguments.begin() + 1, extra.begin(), extra.end());
      const CommandRun done = Batch(arguments, row.input);
      EXPECT_EQ(done.exitStatus, 0) << done.errors;
      return done.output;
    };
    const std::string plain = run(without, {});
    EXPECT_EQ(plain.find("ed_source"), std::string::npos);
    EXPECT_EQ(run(withDelays, {}), plain);

    // --ed computed: the same rows with one more column before the message.
    const std::vector<std::string> plainRows = Lines(plain);
    const std::vector<std::string> computedRows = Lines(run(withDelays, {"--ed", "computed"}));
    ASSERT_EQ(computedRows.size(), plainRows.size());
    const std::size_t column = Fields(plainRows[0]).size() - 1;  // where ed_source stands
    for (std::size_t i = 0; i < plainRows.size(); ++i) {
      // The fields before the message are unquoted: the column is cut at its commas.
      std::size_t from = 0;
      for (std::size_t comma = 0; comma < column; ++comma) {
        from = computedRows[i].find(',', from) + 1;
      }
      const std::size_t to = computedRows[i].find(',', from);
      ASSERT_NE(to, std::string::npos) << computedRows[i];
      EXPECT_EQ(computedRows[i].substr(from, to - from), i == 0 ? "ed_source" : "computed");
      EXPECT_EQ(computedRows[i].substr(0, from) + computedRows[i].substr(to + 1), plainRows[i]);
    }
  }
}

}  // namespace
}  // namespace dialgp::testing

namespace dialgp::testing {
namespace {

// A list long enough for several batches of rows, with every kind of row: fixes from a start
// and without one (some ambiguous), rows of another pair choice, errors, readings that fit no
// position, and at the end a quote that is never closed.
std::string MixedFixList() {
  ChainCatalog catalog(kDatums[2], kShippedData.string());
  std::string message;
  const PreparedChain* chain = catalog.Find(8000, {'W', 'X'}, message);
  EXPECT_NE(chain, nullptr) << message;
  if (chain == nullptr) return "";
  std::mt19937_64 random(22);
  std::uniform_real_distribution<double> latitude(46.0, 62.0);
  std::uniform_real_distribution<double> longitude(22.0, 44.0);
  std::string list = "td1,td2,near_lat,near_lon,pair1,pair2\n";
  for (int row = 0; row < 5000; ++row) {
    const double lat = latitude(random);
    const double lon = longitude(random);
    const PairReadings readings = ConvertPositionToReadings(*chain, lat, lon, {0.0, 0.0});
    char line[128];
    switch (row % 7) {
      case 0:
        std::snprintf(line, sizeof line, "abc,%.2f,,,,\n", readings[1]);
        break;
      case 1:
        std::snprintf(line, sizeof line, "%.2f,%.2f,,,,\n", readings[0], readings[1]);
        break;
      case 2:
        std::snprintf(line, sizeof line, "%.2f,%.2f,,,W,Y\n", readings[0], readings[1]);
        break;
      case 3:
        std::snprintf(line, sizeof line, "%.2f,%.2f,,,,\n", readings[0] + 3000.0, readings[1]);
        break;
      default:
        std::snprintf(line, sizeof line, "%.2f,%.2f,%.3f,%.3f,,\n", readings[0], readings[1],
                      lat + 0.2, lon - 0.2);
        break;
    }
    list += line;
  }
  return list + "\"14627.58,28826.24,,,,\n";
}

// The rows come out in input order, byte for byte as one thread writes them, with the same
// notes in the same order and the same status, whatever the number of jobs.
TEST(BatchCommand, AnyNumberOfJobsWritesWhatOneJobWrites) {
  const std::string list = MixedFixList();
  for (const char* format : {"csv", "geojson"}) {
    SCOPED_TRACE(format);
    const std::vector<std::string> arguments = {"fix",      "--chain", "8000", "--pairs",
                                                "W,X",      "--format", format, "-"};
    std::vector<std::string> one = arguments;
    one.insert(one.begin() + 1, {"--jobs", "1"});
    const CommandRun single = Batch(one, list);
    EXPECT_EQ(single.exitStatus, 1);
    EXPECT_NE(single.errors.find("dialgp: stdin:5002: "), std::string::npos);
    if (std::string_view(format) == "csv") {
      // Every row carried through as it was read, its added columns after it.
      const std::vector<std::string> in = Lines(list);
      const std::vector<std::string> out = Lines(single.output);
      ASSERT_EQ(out.size(), in.size() - 1);
      for (std::size_t row = 1; row < out.size(); ++row) {
        ASSERT_EQ(out[row].rfind(in[row] + ",", 0), 0u) << "line " << row + 1;
      }
    }
    for (const char* jobs : {"2", "3", "8"}) {
      SCOPED_TRACE(jobs);
      std::vector<std::string> many = arguments;
      many.insert(many.begin() + 1, {"--jobs", jobs});
      const CommandRun parallel = Batch(many, list);
      EXPECT_EQ(parallel.exitStatus, single.exitStatus);
      EXPECT_TRUE(parallel.output == single.output);
      EXPECT_EQ(parallel.errors, single.errors);
    }
  }
}

}  // namespace
}  // namespace dialgp::testing
