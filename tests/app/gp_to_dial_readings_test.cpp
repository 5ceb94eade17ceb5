// Command 3, "GP TO DIAL READINGS": the eight questions, the typed position as the current
// position, the readings of both pairs and the echo of the position, as the screen shows them.
#include "app/gp_to_dial_readings.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "chain/angles.h"
#include "tests/fix/fixture_chain.h"
#include "tests/support/fake_platform.h"
#include "tests/support/screen_transcript.h"

namespace dialgp::testing {
namespace {

// Sodano's closed form is within a few centimetres of the exact geodesic over these paths:
// 0.001 us is 0.3 m.
constexpr double kReadingMicroseconds = 0.001;

const std::array<const char*, 8> kQuestions = {
    "ENTER LATITUDE DEGREES ?",  "               MINUTES ?",   "               SECONDS ?",
    "ENTER N=NORTH OR S=SOUTH ?", "ENTER LONGITUDE DEGREES ?", "                MINUTES ?",
    "                SECONDS ?",  "ENTER E=EAST OR W=WEST  ?",
};

struct Conversion {
  std::string output;  // the screen's bytes
  DialogueState chain;  // the chain after the command
};

Conversion RunCommand(DialogueState chain, const std::array<std::string, 8>& answers) {
  std::string input;
  for (const std::string& answer : answers) input += answer + "\n";
  const InProcessRun run = RunInProcess([&] { GpToDialReadings(chain); }, input);
  EXPECT_FALSE(run.ended);
  return {run.output, chain};
}

std::string Transcript(const std::array<std::string, 8>& answers, const std::string& shown) {
  ScreenTranscript screen;
  for (std::size_t i = 0; i < answers.size(); ++i) screen.Show(kQuestions[i]).Answer(answers[i]);
  screen.Show(shown);
  return screen.bytes();
}

// LORAN-A: pair 1's master and secondary are mirror images about the Greenwich meridian.
ChainStations LoranAAboutGreenwich() {
  ChainStations stations;
  stations.system = kLoranA;
  stations.master = {40.0, 0.0, 0.0, 1.0, 0.0, 0.0};
  stations.secondary1 = {40.0, 0.0, 0.0, -1.0, 0.0, 0.0};
  stations.codingDelay1 = 5000.0;  // ignored for LORAN-A
  stations.secondary2 = {43.0, 0.0, 0.0, 2.0, 0.0, 0.0};
  return stations;
}

TEST(GpToDialReadings, Transcripts) {
  struct Case {
    std::string name;
    ChainStations stations;
    std::array<std::string, 8> answers;
    std::string shown;  // the result line without its carriage-control blank
  };
  ChainStations hugeDelay = kNewEnglandChain;
  hugeDelay.codingDelay1 = 1.0e8;
  const std::vector<Case> cases = {
      {"LORAN-C position", kNewEnglandChain, {"41", "30", "0", "N", "68", "45", "3050", "W"},
       " 41  30    .00N       68  45  30.50W       13377.04    29173.92"},
      {"seconds 59.60 carry into the minute and the degree", kNewEnglandChain,
       {"41", "59", "5960", "N", "68", "45", "3050", "W"},
       " 42   0    .00N       68  45  30.50W       13274.04    29315.03"},
      {"seconds without a point have two implied decimals", kNewEnglandChain,
       {"41", "30", "30", "N", "68", "45", "30.", "W"},
       " 41  30    .30N       68  45  30.00W       13376.97    29173.95"},
      {"south and east letters, echoed without sign", kTasmanChain,
       {"34", "30", "0", "S", "150", "0", "0", "E"},
       " 34  30    .00S      150   0    .00E       13979.92    28179.87"},
      {"single-station pair reads the master's path term", kNewEnglandRangeChain,
       {"41", "30", "0", "N", "68", "45", "3050", "W"},
       " 41  30    .00N       68  45  30.50W       13377.04      391.35"},
      {"LORAN-A on the bisector reads exactly 900", LoranAAboutGreenwich(),
       {"45", "0", "0", "N", "0", "0", "0", "W"},
       " 45   0    .00N        0   0    .00W         900.00      890.25"},
      {"on the master: its path term is 0", kNewEnglandChain,
       {"42", "0", "0", "N", "70", "0", "0", "W"},
       " 42   0    .00N       70   0    .00W       13852.77    29380.38"},
      {"a reading too large for its field", hugeDelay,
       {"41", "30", "0", "N", "68", "45", "3050", "W"},
       " 41  30    .00N       68  45  30.50W     **********    29173.92"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    Ellipsoid ellipsoid = Wgs84();
    const DialogueState chain = PreparedChain(row.stations, ellipsoid);
    const Conversion run = RunCommand(chain, row.answers);
    EXPECT_EQ(run.output, Transcript(row.answers, row.shown));
    EXPECT_EQ(run.chain.statusFlag, 1.0);
  }
}

// The letter, and only the capital letter, decides the hemisphere; the numbers are used as
// typed; the letter is echoed exactly as typed.
TEST(GpToDialReadings, TypedPositionBecomesTheCurrentPosition) {
  struct Case {
    std::string name;
    std::array<std::string, 8> answers;
    double latitude;   // radians, north positive
    double longitude;  // radians, west positive
    std::string echoedLetters;
  };
  const double tenDegrees = DegToRad * 10.0;
  const std::vector<Case> cases = {
      {"south and east", {"10", "0", "0", "S", "20", "0", "0", "E"}, -tenDegrees,
       -(DegToRad * 20.0), "SE"},
      {"lower-case letters count as north and west", {"10", "0", "0", "s", "20", "0", "0", "e"},
       tenDegrees, DegToRad * 20.0, "se"},
      {"empty letter lines count as north and west", {"10", "0", "0", "", "20", "0", "0", ""},
       tenDegrees, DegToRad * 20.0, "  "},
      {"-5 degrees south is 5 degrees north", {"-5", "0", "0", "S", "20", "0", "0", "W"},
       DegToRad * 5.0, DegToRad * 20.0, "SW"},
      {"minutes and seconds as typed", {"10", "30", "1525", "N", "20", "5", "1.5", "W"},
       (DegToRad * 10.0 + MinToRad * 30.0) + SecToRad * 15.25,
       (DegToRad * 20.0 + MinToRad * 5.0) + SecToRad * 1.5, "NW"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    Ellipsoid ellipsoid = Wgs84();
    const DialogueState chain = PreparedChain(kNewEnglandChain, ellipsoid);
    const Conversion run = RunCommand(chain, row.answers);
    EXPECT_EQ(run.chain.currentLatitude, row.latitude);
    EXPECT_EQ(run.chain.currentLongitude, row.longitude);
    // Columns 16 and 37 of the record are columns 15 and 36 of the screen line.
    const std::string shown = run.output.substr(run.output.rfind("\r\n") + 2);
    ASSERT_EQ(shown.size(), 63u) << shown;
    EXPECT_EQ(std::string({shown[14], shown[35]}), row.echoedLetters) << shown;
  }
}

// The readings against exact geodesic distances, per system code and pair kind.
TEST(GpToDialReadings, ReadingsAgreeWithExactGeodesics) {
  struct Case {
    std::string name;
    ChainStations stations;
  };
  ChainStations omega = kNewEnglandChain;
  omega.system = kOmega;
  ChainStations loranA = kNewEnglandChain;
  loranA.system = kLoranA;
  const std::vector<Case> cases = {
      {"LORAN-C", kNewEnglandChain},
      {"single-station pair", kNewEnglandRangeChain},
      {"OMEGA", omega},
      {"LORAN-A", loranA},
      {"south and east", kTasmanChain},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    Ellipsoid ellipsoid = Wgs84();
    DialogueState chain = PreparedChain(row.stations, ellipsoid);
    const double centreLatitude = chain.chain.masterLatitude(0);
    const double centreLongitude = chain.chain.masterLongitude(0);
    for (double northOffset : {-2.0, 0.5, 3.0}) {
      for (double westOffset : {-4.0, 1.0}) {
        chain.currentLatitude = centreLatitude + northOffset * DegToRad;
        chain.currentLongitude = centreLongitude + westOffset * DegToRad;
        std::array<double, kPairCount> readings{};
        ComputeDialReadings(chain, readings);
        const std::array<double, kPairCount> expected =
            OracleReadings(chain.chain, chain.currentLatitude, chain.currentLongitude);
        // LORAN-A units are 98 times longer than a microsecond of path.
        const double tolerance =
            row.stations.system == kLoranA ? kReadingMicroseconds / 98.0 : kReadingMicroseconds;
        EXPECT_NEAR(readings[0], expected[0], tolerance);
        EXPECT_NEAR(readings[1], expected[1], tolerance);
      }
    }
  }
}

// Equal path terms cancel to within the rounding of (t + 900) - t, far below the 0.01 shown.
TEST(GpToDialReadings, BisectorReadsExactly900) {
  Ellipsoid ellipsoid = Wgs84();
  DialogueState chain = PreparedChain(LoranAAboutGreenwich(), ellipsoid);
  for (double latitude : {-30.0, 10.0, 40.0, 75.0}) {
    chain.currentLatitude = latitude * DegToRad;
    chain.currentLongitude = 0.0;
    std::array<double, kPairCount> readings{};
    ComputeDialReadings(chain, readings);
    EXPECT_NEAR(readings[0], 900.0, 1e-12) << latitude;
  }
}

// Seconds of 9E97 (typed "9+99" with two implied decimals) make an angle that no field can
// show: the echo is asterisks and the command ends normally.
TEST(GpToDialReadings, AngleTooLargeToEchoShowsAsterisks) {
  Ellipsoid ellipsoid = Wgs84();
  const DialogueState chain = PreparedChain(kNewEnglandChain, ellipsoid);
  const Conversion run = RunCommand(chain, {"41", "59", "9+99", "N", "68", "45", "9+99", "W"});
  const std::string shown = run.output.substr(run.output.rfind("\r\n") + 2);
  EXPECT_EQ(shown.substr(0, 36), "*** ***    .00N     **** ***    .00W") << shown;
}

TEST(GpToDialReadings, BadNumberEndsTheRunWithTheReport) {
  Ellipsoid ellipsoid = Wgs84();
  DialogueState chain = PreparedChain(kNewEnglandChain, ellipsoid);
  const InProcessRun run = RunInProcess([&] { GpToDialReadings(chain); }, "41\n3x\n");
  EXPECT_TRUE(run.ended);
  EXPECT_NE(run.output.find("Data format"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace dialgp::testing
