// Fuzzes the whole dialogue in-process: RunProgram with console lines from the fuzz input and
// the transmitter files of a fixture folder, until the stop or the run-time error report.
// Besides the screen's properties, no computation of the run may divide by zero or make an
// invalid operation (0/0, the root of a negative number) and go on: such a fault ends the run
// with its report, or the program avoids it (the fix solver gives up where the geometry admits
// no step). An overflow is let pass together with what follows from it: a reading typed with an
// exponent (1E306 fits an F8.2 field) overflows the solver's step, which then gives up with
// "NO FIX".
#include <cfenv>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include "app/run_program.h"
#include "tests/fuzz/fuzz_run.h"
#include "tests/fuzz/screen_invariants.h"
#include "tests/support/fake_platform.h"

namespace dialgp::fuzz {
namespace {

constexpr char kHostileFilesMark = '\x01';

// Every file of the folder, by its exact name.
testing::FakeFileSystem LoadFolder(const std::filesystem::path& folder) {
  testing::FakeFileSystem files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    files.Add(entry.path().filename().string(), text.str());
  }
  return files;
}

// The shipped transmitter files.
testing::FakeFileSystem& ShippedFiles() {
  static testing::FakeFileSystem files = [] {
    testing::FakeFileSystem shipped;
    for (const char* name : {"FWGS72.", "FNAD.", "FWGS84."}) {
      std::ifstream file(std::filesystem::path(DIALGP_SOURCE_DIR) / "data" / name,
                         std::ios::binary);
      shipped.Add(name, std::string(std::istreambuf_iterator<char>(file), {}));
    }
    return shipped;
  }();
  return files;
}

// Transmitter files that break the record layout in the ways a damaged or hand-edited file
// does; one datum's file is missing.
testing::FakeFileSystem& HostileFiles() {
  static testing::FakeFileSystem files =
      LoadFolder(std::filesystem::path(DIALGP_FUZZ_FIXTURES_DIR) / "hostile");
  return files;
}

// The report of a floating-point fault: a code of 2000 or more and no status part.
bool EndsWithFloatingPointReport(std::string_view screen) {
  constexpr std::string_view kCodeHeading = "\r\n  Error Code";
  const std::size_t at = screen.rfind(kCodeHeading);
  if (at == std::string_view::npos) return false;
  const std::string_view codeLine = screen.substr(at + kCodeHeading.size());
  const std::string_view code = codeLine.substr(0, codeLine.find("\r\n"));
  return code.find(", Status") == std::string_view::npos && code.size() >= 4 &&
         code.substr(code.size() - 4) >= "2000";
}

}  // namespace
}  // namespace dialgp::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dialgp::fuzz;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const bool hostile = input.starts_with(kHostileFilesMark);
  if (hostile) input.remove_prefix(1);
  dialgp::testing::FakeFileSystem& files = hostile ? HostileFiles() : ShippedFiles();
  const auto runProgram = [](const ScriptedConsole&) { dialgp::RunProgram(); };
  std::feclearexcept(FE_ALL_EXCEPT);
  const FuzzRun run = RunFuzzed(runProgram, input, files);
  const int raised = std::fetestexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
  const bool faulted = (raised & (FE_DIVBYZERO | FE_INVALID)) != 0 && (raised & FE_OVERFLOW) == 0;
  Require(!faulted || EndsWithFloatingPointReport(run.output),
          "a division by zero or an invalid operation ends the run with its report", run.output);
  CheckRunEnd(run, CountConsoleLines(input));
  CheckLineStructure(run.output, kFormattedLineLimit);
  CheckNoNonNumberText(run.output);
  // A run owes nothing to the one before it (the record facility's units and console state,
  // the geodesic's retained ellipsoid terms): every fourth input runs again, after itself, and
  // must show the same screen.
  if (size % 4 == 0) {
    Require(RunFuzzed(runProgram, input, files).output == run.output,
            "a run shows the same screen whatever ran before it", run.output);
  }
  return 0;
}
