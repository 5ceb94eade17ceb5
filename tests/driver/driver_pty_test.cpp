// The dialogue at a real terminal: the prompt, the typed answer on the line below it and the
// next output directly under that, with no doubled or missing line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/pty_session.h"

namespace dialgp::testing {
namespace {

const std::filesystem::path kEmptyFiles = std::filesystem::path(DIALGP_FIXTURES_DIR) / "empty_files";

struct Exchange {
  std::string prompt;  // the last line shown before the answer is typed
  std::string answer;
};

TEST(DriverPty, TypedAnswersStandOnTheLineBelowTheirPrompts) {
  std::vector<Exchange> exchanges = {
      {"  ENTER DATUM,  1=WGS-72 , 2=NAD , 3=WGS-84 ", "7"},  // out of range: asked again
      {"  ENTER DATUM,  1=WGS-72 , 2=NAD , 3=WGS-84 ", "1"},
      {" PLEASE ENTER YOUR CHOICE. ? ", "3"},
  };
  for (char station : {'1', '2'}) {
    for (const char* prompt : {" LATITUDE DEGREES ", "          MINUTES ", "          SECONDS ",
                               " N=NORTH, S=SOUTH ", " LONGITUDE DEGREES ", "           MINUTES ",
                               "           SECONDS ", " E= EAST, W= WEST  "}) {
      exchanges.push_back({prompt, ""});
    }
    exchanges.push_back({std::string("ENTER CODING DELAY FOR STATION ") + station, ""});
  }
  exchanges.push_back({" ENTER SELECTION ? ", "9"});
  exchanges.push_back({" ENTER SELECTION ? ", "4"});

  PtySession session(kEmptyFiles);
  for (const Exchange& exchange : exchanges) {
    ASSERT_TRUE(session.WaitFor(exchange.prompt)) << session.transcript();
    session.Type(exchange.answer);
  }
  EXPECT_EQ(session.WaitForExit(), 0);

  std::vector<std::string> screen = session.Screen();
  ASSERT_FALSE(screen.empty());
  EXPECT_EQ(screen.back(), "Stop - Program terminated.");
  // Every prompt line is followed by the line that holds the typed answer, and the line after
  // the answer is the next output: never an empty line in between, never two answers on one.
  std::size_t row = 0;
  for (const Exchange& exchange : exchanges) {
    std::string prompt = exchange.prompt;
    while (!prompt.empty() && prompt.back() == ' ') prompt.pop_back();
    while (row < screen.size() && screen[row] != prompt) ++row;
    ASSERT_LT(row + 2, screen.size()) << "prompt not found: " << prompt;
    EXPECT_EQ(screen[row + 1], exchange.answer) << "below " << prompt;
    EXPECT_FALSE(screen[row + 2].empty()) << "empty line after the answer to " << prompt;
    row += 2;
  }
}

}  // namespace
}  // namespace dialgp::testing
