// The system platform in a child process: standard input cut into lines and echoed, output
// flushed before reads from a pipe and at the end of the run, files of the current directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "recordio/platform.h"
#include "recordio/record_io.h"

namespace dialgp {
namespace {

// Where standard input comes from; EndlessZeros is /dev/zero, one line without end.
enum class Input { Pipe, File, Terminal, EndlessZeros };

struct ChildRun {
  std::string output;
  int exitStatus = -1;
};

// Reads what the child writes until it closes its end, or the deadline passes.
std::string ReadUntilClosed(int descriptor) {
  std::string output;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  char buffer[65536];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd watched{.fd = descriptor, .events = POLLIN, .revents = 0};
    if (poll(&watched, 1, 200) <= 0) continue;
    const ssize_t count = read(descriptor, buffer, sizeof buffer);
    if (count <= 0) break;
    output.append(buffer, static_cast<std::size_t>(count));
  }
  return output;
}

// Waits until `text` has arrived on the descriptor (false after five seconds).
bool WaitForText(int descriptor, std::string& received, std::string_view text) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  char buffer[4096];
  while (received.find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    pollfd watched{.fd = descriptor, .events = POLLIN, .revents = 0};
    if (poll(&watched, 1, 100) <= 0) continue;
    const ssize_t count = read(descriptor, buffer, sizeof buffer);
    if (count <= 0) return false;
    received.append(buffer, static_cast<std::size_t>(count));
  }
  return true;
}

int WaitForChild(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Runs `body` on the system platform in a child process whose standard input holds `input`
// and whose current directory is `directory`. A body that returns ends the child through
// exit, as main's return would.
ChildRun RunOnSystemPlatform(const std::function<void()>& body, const std::string& input,
                             Input source, const std::filesystem::path& directory) {
  int output[2];
  if (pipe(output) != 0) return {};
  int inputPipe[2] = {-1, -1};
  std::filesystem::path inputFile = directory / "console-input";
  if (source == Input::Pipe && pipe(inputPipe) != 0) return {};
  if (source == Input::File) std::ofstream(inputFile, std::ios::binary) << input;
  const pid_t child = fork();
  if (child == 0) {
    if (source == Input::Pipe) {
      dup2(inputPipe[0], STDIN_FILENO);
      close(inputPipe[1]);
    } else {
      const int file =
          open(source == Input::EndlessZeros ? "/dev/zero" : inputFile.c_str(), O_RDONLY);
      dup2(file, STDIN_FILENO);
    }
    dup2(output[1], STDOUT_FILENO);
    close(output[0]);
    if (chdir(directory.c_str()) != 0) _exit(3);
    ConnectPlatform(SystemPlatform());
    body();
    std::exit(0);
  }
  close(output[1]);
  // The pipe is fed beside the reading of the output: the child echoes a line as it reads
  // it, so neither side may wait for the other to finish.
  std::thread feeder;
  if (source == Input::Pipe) {
    close(inputPipe[0]);
    // A child that ends before it has read everything closes the pipe: a write error, not a
    // signal that would end the test.
    std::signal(SIGPIPE, SIG_IGN);
    feeder = std::thread([&input, descriptor = inputPipe[1]] {
      for (std::size_t done = 0; done < input.size();) {
        const ssize_t count = write(descriptor, input.data() + done, input.size() - done);
        if (count <= 0) break;
        done += static_cast<std::size_t>(count);
      }
      close(descriptor);
    });
  }
  ChildRun run;
  run.output = ReadUntilClosed(output[0]);
  close(output[0]);
  if (feeder.joinable()) feeder.join();
  run.exitStatus = WaitForChild(child);
  return run;
}

class SystemPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "recordio-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::filesystem::path directory_;
};

// Reads lines under "(A3)" and shows each between brackets until the input ends.
void EchoLines() {
  for (;;) {
    std::array<char, 3> text{};
    ReadFormatted(kConsoleUnit, "(A3)", kToMatchingParenthesis, {std::span<char>(text)});
    WriteFormatted(kConsoleUnit, "(1X,'[',A3,']')", kToMatchingParenthesis,
                   {std::string_view(text.data(), text.size())});
  }
}

constexpr std::string_view kEndOfInputReport =
    "\r\n? Error: Operation error in file USER\r\n  Error Code 1298, Status  0003\r\n"
    "PC = 0000: 0000; SS = 0000, FP = 0000, SP = 0000\r\n";

// LF and CR LF end lines, a last line without an end still counts, and each line read is
// written after the read, so the output is what the screen shows.
TEST_F(SystemPlatformTest, RedirectedInputIsCutIntoLinesAndEchoed) {
  for (const Input source : {Input::Pipe, Input::File}) {
    SCOPED_TRACE(source == Input::Pipe ? "pipe" : "file");
    const ChildRun run = RunOnSystemPlatform(EchoLines, "12\r\n\n345", source, directory_);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.output,
              "12\r\n[12 ]\r\n\r\n[   ]\r\n345\r\n[345]\r\n" + std::string(kEndOfInputReport));
  }
}

// Lines whose end falls on the edge of a block of input: the line gathered from both blocks,
// a CR before the LF dropped even when the two lie in different blocks.
TEST_F(SystemPlatformTest, LinesAcrossTheEdgeOfAnInputBlockAreReadWhole) {
  constexpr std::size_t kInputBlock = 16384;  // the bytes taken from the input at a time
  constexpr std::string_view kFiller = "ab\r\n";
  for (std::size_t emptyLines = 0; emptyLines < kFiller.size(); ++emptyLines) {
    SCOPED_TRACE(emptyLines);
    // The last line "12\r\n" starts 4 - emptyLines bytes before the edge.
    std::string input(emptyLines, '\n');
    std::string expected;
    for (std::size_t i = 0; i < emptyLines; ++i) expected += "\r\n[   ]\r\n";
    while (input.size() + kFiller.size() <= kInputBlock - kFiller.size() + emptyLines) {
      input += kFiller;
      expected += "ab\r\n[ab ]\r\n";
    }
    input += "12\r\n";
    expected += "12\r\n[12 ]\r\n" + std::string(kEndOfInputReport);
    ASSERT_EQ(input.size(), kInputBlock + emptyLines);
    const ChildRun run = RunOnSystemPlatform(EchoLines, input, Input::File, directory_);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.output, expected);
  }
}

// A line far beyond the console's 132 characters is rejected and, with an error branch,
// passed over to its end without being held; the screen shows it whole as typed, and the next
// line is read normally.
TEST_F(SystemPlatformTest, VeryLongLinesAreRejectedWhole) {
  const std::string longLine(1 << 20, '9');
  const ChildRun run = RunOnSystemPlatform(
      [] {
        std::int32_t value = 0;
        const bool rejected = ReadFormatted(kConsoleUnit, "(I1)", kToMatchingParenthesis, {value},
                                            kErrorBranch) == IoOutcome::Error;
        ReadFormatted(kConsoleUnit, "(I1)", kToMatchingParenthesis, {value});
        WriteList({rejected ? " REJECTED" : " TAKEN", value});
        StopProgram();
      },
      longLine + "\r\n7\n", Input::Pipe, directory_);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_TRUE(run.output ==
              longLine + "\r\n7\r\n REJECTED            7\r\nStop - Program terminated.\r\n");
}

// A line without end (/dev/zero) read without an error branch: the report comes as soon as the
// line passes 132 characters, and the run ends; the line was once gathered whole first, without
// bound.
TEST_F(SystemPlatformTest, ALineWithoutEndIsReportedAtOnce) {
  const ChildRun run = RunOnSystemPlatform(
      [] {
        std::int32_t value = 0;
        ReadFormatted(kConsoleUnit, "(I1)", kToMatchingParenthesis, {value});
        WriteList({" READ"});
      },
      "", Input::EndlessZeros, directory_);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.output, std::string(132, '\0') +
                            "\r\n? Error: Data format error in file USER\r\n"
                            "  Error Code 1273, Status  000E\r\n"
                            "PC = 0000: 0000; SS = 0000, FP = 0000, SP = 0000\r\n");
}

// A program that waits for each prompt before it answers sees the prompt: output is flushed
// before a read from a pipe.
TEST_F(SystemPlatformTest, PromptIsShownBeforeAReadFromAPipe) {
  int input[2];
  int output[2];
  ASSERT_EQ(pipe(input), 0);
  ASSERT_EQ(pipe(output), 0);
  const pid_t child = fork();
  if (child == 0) {
    dup2(input[0], STDIN_FILENO);
    dup2(output[1], STDOUT_FILENO);
    close(input[1]);
    close(output[0]);
    ConnectPlatform(SystemPlatform());
    WriteList({" ENTER SELECTION ? "});
    std::int32_t choice = 0;
    ReadFormatted(kConsoleUnit, "(I1)", kToMatchingParenthesis, {choice});
    WriteList({" CHOICE", choice});
    StopProgram();
  }
  close(input[0]);
  close(output[1]);
  std::string received;
  EXPECT_TRUE(WaitForText(output[0], received, "ENTER SELECTION ? "));
  ASSERT_EQ(write(input[1], "3\n", 2), 2);
  close(input[1]);
  received += ReadUntilClosed(output[0]);
  close(output[0]);
  EXPECT_EQ(WaitForChild(child), 0);
  EXPECT_EQ(received,
            " ENTER SELECTION ? \r\n3\r\n CHOICE            3\r\nStop - Program terminated.\r\n");
}

// At a terminal the line discipline echoes the typed line; the program adds no echo.
TEST_F(SystemPlatformTest, TerminalInputIsNotEchoedAgain) {
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    ConnectPlatform(SystemPlatform());
    WriteList({" ENTER ? "});
    std::int32_t choice = 0;
    ReadFormatted(kConsoleUnit, "(I1)", kToMatchingParenthesis, {choice});
    WriteList({" GOT", choice});
    StopProgram();
  }
  std::string received;
  EXPECT_TRUE(WaitForText(terminal, received, "ENTER ? "));
  ASSERT_EQ(write(terminal, "5\n", 2), 2);
  EXPECT_TRUE(WaitForText(terminal, received, "terminated."));
  EXPECT_EQ(WaitForChild(child), 0);  // before the terminal closes, which would hang it up
  close(terminal);
  // The terminal turns each LF written into CR LF; the typed line's echo is the terminal's.
  std::string screen;
  for (std::size_t i = 0; i < received.size(); ++i) {
    if (received.compare(i, 3, "\r\r\n") != 0) screen += received[i];
  }
  EXPECT_EQ(screen, " ENTER ? \r\n5\r\n GOT            5\r\nStop - Program terminated.\r\n");
}

// Output still buffered when the run ends by leaving main is shown.
TEST_F(SystemPlatformTest, OutputIsFlushedAtTheEnd) {
  const ChildRun run =
      RunOnSystemPlatform([] { WriteList({" LAST WORDS"}); }, "", Input::File, directory_);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.output, " LAST WORDS");
}

// A file line longer than a record keeps its first 132 columns; the rest is passed over, and
// the next read takes the next line.
TEST_F(SystemPlatformTest, LongFileLinesKeepTheirFirstColumns) {
  std::ofstream(directory_ / "FNAD.", std::ios::binary)
      << "AB" << std::string(129, 'x') << "YZ" << std::string(100000, 'x') << "\r\nCD\r\n";
  const ChildRun run = RunOnSystemPlatform(
      [] {
        OpenUnit(10, "FNAD.");
        std::array<char, 2> first{};
        std::array<char, 2> edge{};
        std::array<char, 2> next{};
        ReadFormatted(10, "(A2,129X,A2)", kToMatchingParenthesis,
                      {std::span<char>(first), std::span<char>(edge)});
        ReadFormatted(10, "(A2)", kToMatchingParenthesis, {std::span<char>(next)});
        WriteList({std::string_view(first.data(), 2), std::string_view(edge.data(), 2),
                   std::string_view(next.data(), 2)});
      },
      "", Input::File, directory_);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.output, "ABY CD");  // column 133, Z, lies past the record's end
}

// Files of the current directory by exact name, lines ended by CR LF or LF, read one by one
// and restarted at the first.
TEST_F(SystemPlatformTest, FilesOfTheCurrentDirectory) {
  std::ofstream(directory_ / "FWGS72.", std::ios::binary) << "AB\r\nCD\nEF";
  const ChildRun run = RunOnSystemPlatform(
      [] {
        OpenUnit(10, "FWGS72. ");
        for (int pass = 0; pass < 2; ++pass) {
          for (;;) {
            std::array<char, 2> text{};
            if (ReadFormatted(10, "(A2)", kToMatchingParenthesis, {std::span<char>(text)},
                              kErrorAndEndOfFileBranches) != IoOutcome::Done) {
              break;
            }
            WriteList({std::string_view(text.data(), text.size())});
          }
          RewindUnit(10);
        }
        OpenUnit(10, "fwgs72.");  // names are exact
      },
      "", Input::File, directory_);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.output,
            "AB\r\nCD\r\nEF\r\nAB\r\nCD\r\nEF\r\n"
            "? Error: File not found error in file fwgs72.\r\n"
            "  Error Code 1004, Status  000A\r\n"
            "PC = 0000: 0000; SS = 0000, FP = 0000, SP = 0000\r\n");
}

}  // namespace
}  // namespace dialgp
