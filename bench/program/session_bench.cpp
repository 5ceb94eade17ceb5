// The whole program on redirected sessions: the built dialgp reads a regular file of answers
// in a folder holding the transmitter files and writes to /dev/null. Cost per conversion of
// a session of 10,000 command 3 or command 2 conversions (the session less an empty one),
// and the start-up to the first prompt.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "bench/program/bench_fixes.h"
#include "tests/fix/shipped_chains.h"
#include "tests/support/scratch_folder.h"

namespace dialgp::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kConversions = 10000;

// WGS-84, LORAN-C, chain 8000 with secondaries W and X.
constexpr const char* kStationSetup = "3\n1\n8000W\n8000X\n";
constexpr const char* kExit = "4\n";

// A folder with the transmitter files and the session inputs, removed at exit.
const testing::ScratchFolder& Folder() {
  static const testing::ScratchFolder folder(testing::ShippedDataDirectory());
  return folder;
}

// Starts dialgp in the folder with standard input from `input` and standard output to
// `output` (a path, or a pipe's write end when outputFd >= 0).
pid_t StartDialgp(const fs::path& input, int outputFd) {
  const pid_t child = fork();
  if (child == 0) {
    const int in = open(input.c_str(), O_RDONLY);
    const int out = outputFd >= 0 ? outputFd : open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || chdir(Folder().path().c_str()) != 0) _exit(127);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    execl(DIALGP_BINARY, DIALGP_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

void Wait(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("dialgp failed");
}

double RunSeconds(const fs::path& input) {
  const auto start = Clock::now();
  Wait(StartDialgp(input, -1));
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string SessionInput(bool command3) {
  const Session session = MakeSession(kConversions);
  std::string input = kStationSetup;
  for (const SessionConversion& conversion : session.conversions) {
    input += command3 ? "3\n" + Command3Answers(conversion.typed) : "2\n" + Command2Line(conversion);
  }
  return input + kExit;
}

// The time of an iteration is the session less the empty session (setup and exit only);
// `per_conversion_us` divides it by the number of conversions. On a shared machine other
// work only ever adds time, so `best_per_conversion_us` takes the fastest full session less
// the fastest empty one.
void WholeProgramSession(benchmark::State& state, bool command3) {
  const fs::path empty = Folder().Write("empty_session", std::string(kStationSetup) + kExit);
  const fs::path full =
      Folder().Write(command3 ? "command3_session" : "command2_session", SessionInput(command3));
  double conversionSeconds = 0.0;
  double bestFull = 1e9;
  double bestEmpty = 1e9;
  for (auto _ : state) {
    const double fullSeconds = RunSeconds(full);
    const double emptySeconds = RunSeconds(empty);
    conversionSeconds += fullSeconds - emptySeconds;
    bestFull = std::min(bestFull, fullSeconds);
    bestEmpty = std::min(bestEmpty, emptySeconds);
    state.SetIterationTime(fullSeconds - emptySeconds);
  }
  const auto conversions = static_cast<double>(kConversions);
  state.counters["per_conversion_us"] =
      1e6 * conversionSeconds / (static_cast<double>(state.iterations()) * conversions);
  state.counters["best_per_conversion_us"] = 1e6 * (bestFull - bestEmpty) / conversions;
}
BENCHMARK_CAPTURE(WholeProgramSession, command3, true)
    ->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeProgramSession, command2, false)
    ->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// From the start of the process to the first bytes on its standard output: the banner and
// the datum question, shown before the first read.
void StartUpToFirstPrompt(benchmark::State& state) {
  const fs::path input = Folder().Write("setup_only", std::string(kStationSetup) + kExit);
  for (auto _ : state) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::runtime_error("no pipe");
    const auto start = Clock::now();
    const pid_t child = StartDialgp(input, pipeEnds[1]);
    close(pipeEnds[1]);
    char first = 0;
    if (read(pipeEnds[0], &first, 1) != 1) throw std::runtime_error("no output");
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    char rest[4096];
    while (read(pipeEnds[0], rest, sizeof rest) > 0) {
    }
    close(pipeEnds[0]);
    Wait(child);
  }
}
BENCHMARK(StartUpToFirstPrompt)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dialgp::bench
