// Command 2, "DIAL READINGS TO GP": the heading, the input line and its error branch, the
// approximate position (or the current one when it is zero), the fix and "NO FIX" records.
#include "app/dial_readings_to_gp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chain/angles.h"
#include "fix/solve_fix.h"
#include "tests/fix/fixture_chain.h"
#include "tests/support/fake_platform.h"
#include "tests/support/screen_transcript.h"

namespace dialgp::testing {
namespace {

void ShowHeading(ScreenTranscript& screen) {
  screen.Show("ENTER APPROXIMATE POSITION AND DIAL READINGS").Show("DDMMA DDDMMA XXXXX.XX XXXXX.XX");
}

// One command: the typed line and the result line as shown (without carriage control).
struct Exchange {
  std::string typed;
  std::string shown;
};

std::string InputOf(const std::vector<Exchange>& exchanges) {
  std::string input;
  for (const Exchange& exchange : exchanges) input += exchange.typed + "\n";
  return input;
}

std::string Transcript(const std::vector<Exchange>& exchanges) {
  ScreenTranscript screen;
  for (const Exchange& exchange : exchanges) {
    ShowHeading(screen);
    screen.Answer(exchange.typed).Show(exchange.shown);
  }
  return screen.bytes();
}

// Runs command 2 once per exchange on one chain, as successive menu choices do.
std::string RunCommands(DialogueState& chain, const std::vector<Exchange>& exchanges) {
  const InProcessRun run = RunInProcess(
      [&] {
        for (std::size_t i = 0; i < exchanges.size(); ++i) DialReadingsToGp(chain);
      },
      InputOf(exchanges));
  EXPECT_FALSE(run.ended);
  return run.output;
}

// The readings below are those that command 3 shows at 41 30 00.00 N 68 45 30.50 W (first
// pair of numbers) and at 41 59 59.60 N 68 45 30.50 W (second) on kNewEnglandChain.
const Exchange kFix{"4130N 06845W 13377.04 29173.92",
                    "13377.04  29173.92     41 29 59.98N      68 45 30.49W"};
const Exchange kNoFix{"4130N 06845W 13984.00 28752.20", "13984.00  28752.20     NO FIX"};

TEST(DialReadingsToGp, Transcripts) {
  struct Case {
    std::string name;
    ChainStations stations;
    std::vector<Exchange> exchanges;
  };
  const std::vector<Case> cases = {
      {"a fix", kNewEnglandChain, {kFix}},
      {"readings without a point have two implied decimals", kNewEnglandChain,
       {{"4130N 06845W  1337704  2917392", kFix.shown}}},
      {"lower-case letters start north and west", kNewEnglandChain,
       {{"4130s 06845e 13377.04 29173.92", kFix.shown}}},
      // Pair 1 reads beyond its largest reading: the solver gives up after 26 passes.
      {"no fix", kNewEnglandChain, {kNoFix}},
      // From 0 N 0 W, the start of a run, the first step of these readings would be larger
      // than the earth; from the last fix the solver reaches the position 55 km north.
      {"zero approximate position starts from the last fix", kNewEnglandChain,
       {kFix,
        {"0000N 00000W 13274.04 29315.03", "13274.04  29315.03     41 59 59.60N      68 45 30.49W"}}},
      {"zero approximate position at the start of a run", kNewEnglandChain,
       {{"0000N 00000W 13377.04 29173.92", "13377.04  29173.92     NO FIX"}}},
      // The failure stopped near 41.55 N 71.17 W; from there the solver reaches the other
      // crossing of the same two lines of position, about 210 km from the first.
      {"zero approximate position starts where a failure stopped", kNewEnglandChain,
       {kNoFix,
        {"0000S 00000E 13377.04 29173.92", "13377.04  29173.92     42 57 12.55N      70 26 16.43W"}}},
      {"south and east", kTasmanChain,
       {{"3430S 15000E 13979.92 28179.87", "13979.92  28179.87     34 30   .00S     150  0   .03E"}}},
      {"a range and a hyperbola", kNewEnglandRangeChain,
       {{"4130N 06845W 13377.04   391.35", "13377.04    391.35     41 30   .01N      68 45 30.50W"}}},
      {"seconds of 59.995 and more show 60.00 with no carry", kNewEnglandChain,
       {{"4200N 06900W 13317.39 29281.18", "13317.39  29281.18     41 50 60.00N      68 46  2.71W"}}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    Ellipsoid ellipsoid = Wgs84();
    DialogueState chain = PreparedChain(row.stations, ellipsoid);
    EXPECT_EQ(RunCommands(chain, row.exchanges), Transcript(row.exchanges));
    EXPECT_EQ(chain.statusFlag, 1.0) << "a failure is set back to 1.0";
  }
}

TEST(DialReadingsToGp, LineThatDoesNotFitTheFormatAsksAgain) {
  Ellipsoid ellipsoid = Wgs84();
  DialogueState chain = PreparedChain(kNewEnglandChain, ellipsoid);
  const std::string bad = "41x0N 06845W 13377.04 29173.92";
  const InProcessRun run = RunInProcess([&] { DialReadingsToGp(chain); },
                                        bad + "\n4130N 06845W 13377.04 2917a.92\n" + kFix.typed);
  ScreenTranscript screen;
  ShowHeading(screen);
  screen.Answer(bad);
  ShowHeading(screen);
  screen.Answer("4130N 06845W 13377.04 2917a.92");
  ShowHeading(screen);
  screen.Answer(kFix.typed).Show(kFix.shown);
  EXPECT_EQ(run.output, screen.bytes());
}

TEST(DialReadingsToGp, FailureLeavesTheSolverAtItsLastEstimate) {
  Ellipsoid ellipsoid = Wgs84();
  DialogueState chain = PreparedChain(kNewEnglandChain, ellipsoid);
  DialogueState afterFailure;
  DialogueState afterNext;
  RunInProcess(
      [&] {
        DialReadingsToGp(chain);
        afterFailure = chain;
        DialReadingsToGp(chain);
        afterNext = chain;
      },
      kNoFix.typed + "\n0000N 00000W 13377.04 29173.92\n");
  EXPECT_EQ(afterFailure.statusFlag, 1.0);
  EXPECT_NEAR(afterFailure.currentLatitude, 41.55 * DegToRad, 0.1 * DegToRad);
  // The second command solves from exactly that estimate.
  DialogueState expected = afterFailure;
  SolveFix(expected, {13377.04, 29173.92});
  EXPECT_EQ(afterNext.currentLatitude, expected.currentLatitude);
  EXPECT_EQ(afterNext.currentLongitude, expected.currentLongitude);
}

// The approximate position as the solver receives it. Parallel lines of position (the same
// pair twice) make the solver fail before any step, so the current position afterwards is
// the start exactly.
TEST(DialReadingsToGp, ApproximatePosition) {
  struct Case {
    std::string name;
    std::string position;  // columns 1 to 12
    double latitude;       // radians, north positive
    double longitude;      // radians, west positive
  };
  const double before = 0.25;  // the current position before the command, both coordinates
  const std::vector<Case> cases = {
      {"north and west", "3352N 11815W", DegToRad * 33.0 + MinToRad * 52.0,
       DegToRad * 118.0 + 15.0 * MinToRad},
      {"south and east", "3352S 11815E", -(DegToRad * 33.0 + MinToRad * 52.0),
       -(DegToRad * 118.0 + 15.0 * MinToRad)},
      {"lower-case s and e", "3352s 11815e", DegToRad * 33.0 + MinToRad * 52.0,
       DegToRad * 118.0 + 15.0 * MinToRad},
      {"degrees made absolute", "-352N -1815W", DegToRad * 3.0 + MinToRad * 52.0,
       DegToRad * 18.0 + 15.0 * MinToRad},
      {"minutes as typed", "30-5N 000-5W", DegToRad * 30.0 + MinToRad * -5.0, -5.0 * MinToRad},
      {"all zero keeps the current position", "0000S 00000E", before, before},
      {"all blank keeps the current position", "            ", before, before},
      {"numbers that add up to zero", "01-1N 00000W", before, before},
  };
  ChainStations samePairTwice = kNewEnglandChain;
  samePairTwice.secondary2 = samePairTwice.secondary1;
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    Ellipsoid ellipsoid = Wgs84();
    DialogueState chain = PreparedChain(samePairTwice, ellipsoid);
    chain.currentLatitude = before;
    chain.currentLongitude = before;
    const std::string typed = row.position + " 12345.67 12345.67";
    EXPECT_EQ(RunCommands(chain, {{typed, ""}}),
              Transcript({{typed, "12345.67  12345.67     NO FIX"}}));
    EXPECT_EQ(chain.currentLatitude, row.latitude);
    EXPECT_EQ(chain.currentLongitude, row.longitude);
  }
}

}  // namespace
}  // namespace dialgp::testing
