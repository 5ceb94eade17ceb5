// A whole session at a real terminal on the shipped transmitter files: a LORAN-C station
// setup, a position to dial readings, the readings back to a fix from the position just
// typed, and the end. The captured screen must equal the expected screen line for line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/pty_session.h"

namespace dialgp::testing {
namespace {

// Plays one scripted session through a PtySession, then compares the screen it leaves with a list
// built by hand. The script waits for each prompt before typing its answer, and the screen is read
// once the program has exited. Script and list hold the same answers separately, so a changed
// answer has to be changed in both.
const std::filesystem::path kShippedData = std::filesystem::path(DIALGP_SOURCE_DIR) / "data";

struct Exchange {
  const char* prompt;
  const char* answer;
};

TEST(SessionPty, ShippedChainSetupPositionToReadingsAndBack) {
  const std::vector<Exchange> exchanges = {
      {"  ENTER DATUM,  1=WGS-72 , 2=NAD , 3=WGS-84 ", "3"},
      {" PLEASE ENTER YOUR CHOICE. ? ", "1"},
      {" ENTER STATION             1 XXXXA ", "8000W"},
      {" ENTER STATION             2 XXXXA ", "8000X"},
      {" ENTER SELECTION ? ", "3"},
      {"ENTER LATITUDE DEGREES ?", "55"},
      {"               MINUTES ?", "30"},
      {"               SECONDS ?", "0"},
      {"ENTER N=NORTH OR S=SOUTH ?", "N"},
      {"ENTER LONGITUDE DEGREES ?", "35"},
      {"                MINUTES ?", "0"},
      {"                SECONDS ?", "0"},
      {"ENTER E=EAST OR W=WEST  ?", "E"},
      {" ENTER SELECTION ? ", "2"},
      {"DDMMA DDDMMA XXXXX.XX XXXXX.XX", "0000N 00000W 14677.72 28506.40"},
      {" ENTER SELECTION ? ", "4"},
  };
  PtySession session(kShippedData);
  // A prompt that does not appear ends the test at once with the transcript so far, as later
  // answers would go to the wrong questions.
  for (const Exchange& exchange : exchanges) {
    ASSERT_TRUE(session.WaitFor(exchange.prompt)) << session.transcript();
    session.Type(exchange.answer);
  }
  EXPECT_EQ(session.WaitForExit(), 0);

  // Screen lines are expected without the trailing spaces that the prompts above carry. The menu
  // comes three times: after the setup and after each of commands 3 and 2.
  const std::vector<std::string> menu = {
      " YOUR OPTIONS ARE",         "     1) SELECT NEW STATIONS", "     2) DIAL READINGS TO GP",
      "     3) GP TO DIAL READINGS", "     4) EXIT TO DOS",         " ENTER SELECTION ?",
  };
  std::vector<std::string> expected = {
      "  ENTER DATUM,  1=WGS-72 , 2=NAD , 3=WGS-84",
      "3",
      "   1) LORAN-C",
      "   2) LORAN-A",
      "   3) OMEGA",
      " PLEASE ENTER YOUR CHOICE. ?",
      "1",
      " ENTER STATION             1 XXXXA",
      "8000W",
      " ENTER STATION             2 XXXXA",
      "8000X",
  };
  expected.insert(expected.end(), menu.begin(), menu.end());
  // The last line is command 3's answer. Its readings, 14677.72 and 28506.40, are the ones typed
  // for command 2, so the two places must agree.
  for (const char* line : {"3", "ENTER LATITUDE DEGREES ?", "55", "               MINUTES ?", "30",
                           "               SECONDS ?", "0", "ENTER N=NORTH OR S=SOUTH ?", "N",
                           "ENTER LONGITUDE DEGREES ?", "35", "                MINUTES ?", "0",
                           "                SECONDS ?", "0", "ENTER E=EAST OR W=WEST  ?", "E",
                           " 55  30    .00N       35   0    .00E       14677.72    28506.40"}) {
    expected.push_back(line);
  }
  expected.insert(expected.end(), menu.begin(), menu.end());
  // The fix comes back at 55 30 .03N, 35 0 .10E for a typed 55 30 0 N, 35 0 0 E: readings given to
  // 0.01 return the position to within about a tenth of a second.
  for (const char* line : {"2", "ENTER APPROXIMATE POSITION AND DIAL READINGS",
                           "DDMMA DDDMMA XXXXX.XX XXXXX.XX", "0000N 00000W 14677.72 28506.40",
                           "14677.72  28506.40     55 30   .03N      35  0   .10E"}) {
    expected.push_back(line);
  }
  expected.insert(expected.end(), menu.begin(), menu.end());
  expected.push_back("4");
  expected.push_back("Stop - Program terminated.");

  std::vector<std::string> screen = session.Screen();
  // Guards the iterator arithmetic below, which would reach before the first line of a shorter
  // screen.
  ASSERT_GE(screen.size(), expected.size());
  // The banner's twenty lines come first; the dialogue follows.
  std::vector<std::string> dialogue(screen.end() - static_cast<std::ptrdiff_t>(expected.size()),
                                    screen.end());
  // The list has 54 lines, so the screen must have 74. Because the dialogue is taken from the end,
  // a banner of another length fails here alone and leaves the line comparison aligned.
  EXPECT_EQ(screen.size(), expected.size() + 20);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(dialogue[i], expected[i]) << "screen line " << i + 21;
  }
}

}  // namespace
}  // namespace dialgp::testing
