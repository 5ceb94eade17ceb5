// Station setup through the built program: piped answers, a folder of transmitter files as
// the current directory, the screen's exact bytes and the exit status.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/setup/setup_screens.h"
#include "tests/support/run_binary.h"

namespace dialgp::testing {
namespace {

// These tests run the built program in a chosen folder, feed it a whole session of typed lines and
// compare its output with a scripted Dialogue. Output before the first datum question is cut away,
// so the script starts where station setup does. Successful lookups go on to the main menu, where
// answer 4 leaves the program, and failures stop earlier. The exit status is expected to be 0 in
// both cases.
const std::filesystem::path kTwoChains = std::filesystem::path(DIALGP_FIXTURES_DIR) / "two_chains";
const std::filesystem::path kShippedData = std::filesystem::path(DIALGP_SOURCE_DIR) / "data";

// This must stay identical to the text that Dialogue::Datum shows, since it marks where the
// compared output begins.
constexpr std::string_view kDatumQuestion = "  ENTER DATUM,  1=WGS-72 , 2=NAD , 3=WGS-84 ";

// Only the menu's lines are added; the caller supplies the answer, and the Stop if the program is
// to end there.
void ShowMenu(Dialogue& dialogue) {
  dialogue.Message(" YOUR OPTIONS ARE ")
      .Message("     1) SELECT NEW STATIONS ")
      .Message("     2) DIAL READINGS TO GP ")
      .Message("     3) GP TO DIAL READINGS ")
      .Message("     4) EXIT TO DOS         ")
      .Message(" ENTER SELECTION ? ");
}

// The output from the first datum question on: the banner before it is the driver's.
std::string FromDatumQuestion(const std::string& output) {
  // When the question never appeared, the result is empty and the comparison with the script
  // fails, rather than substr throwing on npos.
  const std::size_t start = output.find(kDatumQuestion);
  return start == std::string::npos ? std::string() : output.substr(start);
}

TEST(SetupBinary, LookupThenTheMenu) {
  Dialogue dialogue;
  dialogue.Datum("3").System("1").Identifier(1, "1111W").Identifier(2, "1111X");
  ShowMenu(dialogue);
  dialogue.Answer("4").Stop();
  BinaryRun run = RunDialgp(dialogue.input(), kTwoChains);
  EXPECT_EQ(FromDatumQuestion(run.output), dialogue.bytes());
  EXPECT_EQ(run.exitStatus, 0);
}

TEST(SetupBinary, MissingTransmitterFileEndsAtTheDatum) {
  Dialogue dialogue;
  dialogue.Datum("1").Report("File not found error in file FWGS72.", " 1004, Status  000A");
  // The additional "2" would pick manual entry, but the program has to end at the failed open
  // before asking for it.
  BinaryRun run = RunDialgp(dialogue.input() + "2\n", kTwoChains);
  ExpectEndsWithReport(FromDatumQuestion(run.output), dialogue.screen());
  EXPECT_EQ(run.exitStatus, 0);
}

TEST(SetupBinary, OddFilesOnDiskNeverCrashTheProgram) {
  struct Row {
    const char* name;
    std::string text;
    bool found;
  };
  // The records are joined by hand because TransmitterFile would write CR LF.
  std::string lfOnly;
  for (std::string_view record : {kMaster2222, kWhiskey2222, kXray2222}) {
    lfOnly += std::string(record) + "\n";
  }
  const std::string noFinalEnd = TransmitterFile({kMaster2222, kWhiskey2222}) + std::string(kXray2222);
  // The explicit length of 5 keeps the NUL byte, at which a plain string literal would be cut off.
  // The valid records come last, so the expected read error shows that the lookup does not skip
  // the bad lines to reach them.
  const std::string junk = std::string(100000, '#') + "\r\n" + std::string("\0\xff\r\r\n", 5) +
                           TransmitterFile({kMaster2222, kWhiskey2222, kXray2222});
  // The process id keeps test processes running at the same time from overwriting each other's
  // files.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("dialgp_setup_" + std::to_string(::getpid()));
  for (const Row& row : {Row{"LF only", lfOnly, true}, Row{"no final line end", noFinalEnd, true},
                         Row{"long line and control bytes", junk, false}}) {
    SCOPED_TRACE(row.name);
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program starts. Opening it also discards the previous row's text, and binary mode leaves the
    // line ends as given.
    std::ofstream(folder / "FWGS84.", std::ios::binary) << row.text;
    Dialogue dialogue;
    dialogue.Datum("3").System("1").Identifier(1, "2222W").Identifier(2, "2222X");
    if (row.found) {
      ShowMenu(dialogue);
      dialogue.Answer("4");
    } else {
      // After a read error the program stops without showing the menu, so no answer is typed for
      // it.
      dialogue.Message(" XMITR FILE READ ERROR ");
    }
    dialogue.Stop();
    BinaryRun run = RunDialgp(dialogue.input(), folder);
    EXPECT_EQ(FromDatumQuestion(run.output), dialogue.bytes());
    EXPECT_EQ(run.exitStatus, 0);
  }
  std::filesystem::remove_all(folder);
}

// The README's worked example of a station setup on a shipped chain: the screen it shows
// (the first code block of its "Station setup" section) is what the program writes.
TEST(SetupBinary, ReadmeWorkedExampleMatchesTheProgram) {
  std::ifstream readme(std::filesystem::path(DIALGP_SOURCE_DIR) / "README.md");
  std::stringstream text;
  text << readme.rdbuf();
  const std::string all = text.str();
  const std::size_t section = all.find("\n## Station setup\n");
  ASSERT_NE(section, std::string::npos);
  // Only a bare fence matches, and the search starts at the section heading so that earlier code
  // blocks are passed over.
  const std::size_t open = all.find("\n```\n", section);
  ASSERT_NE(open, std::string::npos);
  const std::size_t close = all.find("\n```\n", open + 5);
  ASSERT_NE(close, std::string::npos);
  std::string screen;
  // The marker is 5 characters long, so the block starts at open + 5, and its last newline, at
  // close, is kept. With open at 100 and close at 180, that is 76 characters from 105 to 180. Each
  // newline gains a carriage return to match the program's line ends.
  for (char c : all.substr(open + 5, close + 1 - (open + 5))) {
    if (c == '\n') screen += '\r';
    screen += c;
  }

  Dialogue dialogue;
  dialogue.Datum("3").System("1").Identifier(1, "8000W").Identifier(2, "8000X");
  ShowMenu(dialogue);
  dialogue.Answer("4").Stop();
  BinaryRun run = RunDialgp(dialogue.input(), kShippedData);
  const std::string shown = FromDatumQuestion(run.output);
  EXPECT_EQ(shown, dialogue.bytes());
  // The README shows only part of the session, so its block is looked for inside the output
  // instead of being compared with the whole.
  EXPECT_NE(shown.find(screen), std::string::npos) << screen;
}

}  // namespace
}  // namespace dialgp::testing
