// Whole-program transcripts of the driver: the banner, station setup before the first menu,
// the menu's re-prompts, the stop and the end of console input, through the built binary
// with piped input.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/screen_transcript.h"
#include "tests/support/run_binary.h"

namespace dialgp::testing {
namespace {

// Each test builds two things side by side: the console input fed to the built program and a
// ScreenTranscript of what should appear. ShowBanner, ShowManualSetup and ShowMenu add the fixed
// passages, and the test appends the typed answers in the order the program reads them. Where the
// program stops on selection 4, its output must equal the transcript's bytes in full; where the
// input ends or a letter stands at the datum question, ExpectEndsWithReport makes the comparison.
// An expected passage and the input that brings it about must therefore change together.
const std::filesystem::path kEmptyFiles = std::filesystem::path(DIALGP_FIXTURES_DIR) / "empty_files";

// Compared byte for byte, so spelling and spaces count: the lines that look empty hold five, one
// or three spaces. A line added or removed also changes the 20 that session_pty_test.cpp adds to
// its expected screen size.
const std::vector<std::string> kBannerLines = {
    "     ",
    "           !!!     DISCLAMER      !!!",
    "     ",
    " This program and all of the information that it",
    " produces are provided as they are, without any",
    " warranty of any kind, express or implied. Nor",
    " is any warranty given that the program or its output",
    " is accurate, complete or reliable, or that they are",
    " fit for navigation or for any other purpose. All the",
    " risk as to the quality and performance of them lies",
    " with the user. No liability whatever is accepted for",
    " any loss, harm or damage that may arise from any use",
    " made of the program or of its own output.",
    " ",
    " Whoever receives this program accepts it, and",
    " every result that it produces, on these terms alone,",
    " and agrees to verify each position it gives against",
    " the other aids to navigation before using it",
    " at sea.",
    "   ",
};

void ShowBanner(ScreenTranscript& screen) {
  for (const std::string& line : kBannerLines) screen.Show(line);
}

// Leaves the selection unanswered, so that the caller can follow it with Answer or, when the input
// runs out there, with EndOfInput.
void ShowMenu(ScreenTranscript& screen) {
  screen.Show(" YOUR OPTIONS ARE ")
      .Show("     1) SELECT NEW STATIONS ")
      .Show("     2) DIAL READINGS TO GP ")
      .Show("     3) GP TO DIAL READINGS ")
      .Show("     4) EXIT TO DOS         ")
      .Show(" ENTER SELECTION ? ");
}

// A station setup on WGS-72 with LORAN-A stations typed as empty answers.
constexpr const char* kManualSetupInput = "1\n2\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n";

// Mirrors kManualSetupInput answer for answer: 1 for the datum, 2 for the station kind, then eight
// position questions and one coding delay per station, 2 x 9 = 18 empty lines. One answer too few
// or too many would shift the menu selections that come after it in the input.
void ShowManualSetup(ScreenTranscript& screen) {
  screen.Show("  ENTER DATUM,  1=WGS-72 , 2=NAD , 3=WGS-84 ").Answer("1");
  screen.Show("   1) LORAN-C ")
      .Show("   2) LORAN-A ")
      .Show("   3) OMEGA   ")
      .Show(" PLEASE ENTER YOUR CHOICE. ? ")
      .Answer("2");
  for (char station : {'1', '2'}) {
    screen.Show(std::string("ENTER STATION POSITION  ") + station);
    for (const char* prompt : {" LATITUDE DEGREES ", "          MINUTES ", "          SECONDS ",
                               " N=NORTH, S=SOUTH ", " LONGITUDE DEGREES ", "           MINUTES ",
                               "           SECONDS ", " E= EAST, W= WEST  "}) {
      screen.Show(prompt).Answer("");
    }
    screen.Show(std::string("ENTER CODING DELAY FOR STATION ") + station).Answer("");
  }
}

TEST(DriverTranscript, BannerIsWrittenOnceBeforeTheFirstQuestion) {
  // The input stops after the datum answer, so only the start of the output is compared here, up
  // to that answer.
  BinaryRun run = RunDialgp("1\n", kEmptyFiles);
  // Spelled out by hand, so that the CR LF line ends are checked without relying on
  // ScreenTranscript.
  const std::string start =
      "     \r\n           !!!     DISCLAMER      !!!\r\n     \r\n This program and all";
  EXPECT_EQ(run.output.substr(0, start.size()), start);
  ScreenTranscript screen;
  ShowBanner(screen);
  screen.Show("  ENTER DATUM,  1=WGS-72 , 2=NAD , 3=WGS-84 ").Answer("1");
  EXPECT_EQ(run.output.substr(0, screen.bytes().size()), screen.bytes());
}

TEST(DriverTranscript, StationSetupThenMenuThenStop) {
  BinaryRun run = RunDialgp(std::string(kManualSetupInput) + "4\n", kEmptyFiles);
  ScreenTranscript screen;
  ShowBanner(screen);
  ShowManualSetup(screen);
  ShowMenu(screen);
  screen.Answer("4").Stop();
  EXPECT_EQ(run.output, screen.bytes());
  EXPECT_EQ(run.exitStatus, 0);
}

TEST(DriverTranscript, BadSelectionsShowTheMenuAgainWithNothingElse) {
  // 0 and 5 to 9 are out of range; a blank first column and an empty line read as 0; a
  // letter is a data-format error that the selection's error branch takes silently.
  const std::vector<std::string> answers = {"0", "5", "9", " 2", "", "x", "%3"};
  std::string input = kManualSetupInput;
  ScreenTranscript screen;
  ShowBanner(screen);
  ShowManualSetup(screen);
  // Input and transcript grow in step, one menu per answer. An error message after any of them
  // would show up in the comparison of the whole output.
  for (const std::string& answer : answers) {
    input += answer + "\n";
    ShowMenu(screen);
    screen.Answer(answer);
  }
  input += "4\n";
  ShowMenu(screen);
  screen.Answer("4").Stop();
  BinaryRun run = RunDialgp(input, kEmptyFiles);
  EXPECT_EQ(run.output, screen.bytes());
  EXPECT_EQ(run.exitStatus, 0);
}

TEST(DriverTranscript, SelectionTwelveActsAsOneAndRepeatsSetupWithoutTheBanner) {
  // The second copy of the setup input fits the questions only if 12 starts a new setup; a refused
  // 12 would bring the menu back instead.
  std::string input = std::string(kManualSetupInput) + "12\n" + kManualSetupInput + "4\n";
  ScreenTranscript screen;
  ShowBanner(screen);
  ShowManualSetup(screen);
  ShowMenu(screen);
  screen.Answer("12");
  ShowManualSetup(screen);
  ShowMenu(screen);
  screen.Answer("4").Stop();
  BinaryRun run = RunDialgp(input, kEmptyFiles);
  EXPECT_EQ(run.output, screen.bytes());
  EXPECT_EQ(run.exitStatus, 0);
}

TEST(DriverTranscript, EndOfInputAtTheMenuEndsWithTheOperationReport) {
  ScreenTranscript screen;
  ShowBanner(screen);
  ShowManualSetup(screen);
  ShowMenu(screen);
  screen.EndOfInput();
  // The setup input holds nothing for the menu, so the selection itself meets the end of input.
  // The exit status is still 0: the output alone tells this end from a normal stop.
  BinaryRun run = RunDialgp(kManualSetupInput, kEmptyFiles);
  ExpectEndsWithReport(run.output, screen);
  EXPECT_EQ(run.exitStatus, 0);
}

TEST(DriverTranscript, LetterAtTheDatumQuestionEndsWithTheDataFormatReport) {
  ScreenTranscript screen;
  ShowBanner(screen);
  screen.Show("  ENTER DATUM,  1=WGS-72 , 2=NAD , 3=WGS-84 ").Answer("A");
  screen.ReportStart("Data format error in file USER", " 1274, Status  000E");
  // The 4 gives the program a further line to read, so the report must come from the letter and
  // not from the end of input.
  BinaryRun run = RunDialgp("A\n4\n", kEmptyFiles);
  ExpectEndsWithReport(run.output, screen);
  EXPECT_EQ(run.exitStatus, 0);
}

TEST(DriverTranscript, CrLfInputAndAFinalLineWithoutEndAreRead) {
  std::string crlf;
  for (char c : std::string(kManualSetupInput)) crlf += c == '\n' ? "\r\n" : std::string(1, c);
  // The last answer has no line end at all. The expected bytes are those of
  // StationSetupThenMenuThenStop, so the added CRs must leave no trace in the output.
  BinaryRun run = RunDialgp(crlf + "4", kEmptyFiles);
  ScreenTranscript screen;
  ShowBanner(screen);
  ShowManualSetup(screen);
  ShowMenu(screen);
  screen.Answer("4").Stop();
  EXPECT_EQ(run.output, screen.bytes());
}

}  // namespace
}  // namespace dialgp::testing
