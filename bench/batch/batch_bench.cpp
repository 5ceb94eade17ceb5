// The batch commands' speed and memory. In-process, on the same rows: `fix` converting a
// CSV list of readings with a start per row beside the fix solver alone from the same starts,
// and `readings` beside the readings computation alone; the ratios of the two are the cost
// of reading and writing the rows. Whole processes: `dialgp fix` over a list beside the
// dialogue's command 2 on the same rows from a redirected answers file, with the peak
// resident size of the batch run. `fix` of rows without starts beside the same rows
// with good starts, on chain 8000's heartland and its wide area and on the North American
// chain 9960; the crossing search's build per chain. `fix --chain auto` over North America:
// the started fixes a row costs.
// `fix` of rows of three and four readings beside the same rows' first two, with and without
// starts, on the Northeast U.S. chain 9960.
// And `fix --calibration` on a made-up land-path field: the position error of 10,000 points
// without calibration, with the marks' median offset and with the field of 200 marks.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "rows/auto_chain.h"
#include "cli/command_line.h"
#include "stations/chain_catalog.h"
#include "cli/list_conversion.h"
#include "text/number_text.h"
#include "rows/offset_field.h"
#include "rows/offset_spread.h"
#include "rows/readings_fix.h"
#include "rows/row_conversion.h"
#include "chain/ellipsoid.h"
#include "fix/crossing_search.h"
#include "tests/support/land_path_field.h"
#include "tests/support/rows_over_an_area.h"
#include "tests/support/scratch_folder.h"

namespace dialgp::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kShippedData = fs::path(DIALGP_SOURCE_DIR) / "data";

// A row of the list: a position in chain 8000's coverage, its readings to 0.01 us as a
// receiver shows them, and a start 10 to 30 km off, all in degrees north and east.
struct Row {
  double latitude, longitude;
  PairReadings readings;
  double startLatitude, startLongitude;
};

ChainCatalog& Catalog() {
  static ChainCatalog catalog(kDatums[2], kShippedData.string());
  return catalog;
}

// A chain of the shipped WGS 84 file by its GRI and the secondaries of its pairs.
struct ChainChoice {
  std::int32_t gri;
  std::array<char, 2> pairs;
};
constexpr ChainChoice k8000WX{8000, {'W', 'X'}};
// The Northeast U.S. chain, Seneca with Caribou and Nantucket.
constexpr ChainChoice k9960WX{9960, {'W', 'X'}};

const PreparedChain& ChainOf(const ChainChoice& choice) {
  std::string message;
  const PreparedChain* chain = Catalog().Find(choice.gri, choice.pairs, message);
  if (chain == nullptr) throw std::runtime_error(message);
  return *chain;
}

const PreparedChain& Chain8000() { return ChainOf(k8000WX); }

// An area of positions, degrees north and east.
struct Area {
  double south, north, west, east;
};
// Chain 8000's heartland, and the wide area of its whole coverage.
constexpr Area kChainArea{51.0, 58.0, 27.0, 40.0};
constexpr Area kWideArea{44.0, 66.0, 20.0, 45.0};

std::vector<Row> MakeRows(std::size_t count, const Area& area = kChainArea,
                          const ChainChoice& choice = k8000WX) {
  std::mt19937_64 random(20261223);
  std::uniform_real_distribution<double> latitude(area.south, area.north);
  std::uniform_real_distribution<double> longitude(area.west, area.east);
  std::uniform_real_distribution<double> offset(-0.2, 0.2);
  std::vector<Row> rows(count);
  for (Row& row : rows) {
    row.latitude = latitude(random);
    row.longitude = longitude(random);
    const PairReadings exact =
        ConvertPositionToReadings(ChainOf(choice), row.latitude, row.longitude, {0.0, 0.0});
    row.readings = {std::round(exact[0] * 100.0) / 100.0, std::round(exact[1] * 100.0) / 100.0};
    row.startLatitude = row.latitude + offset(random);
    row.startLongitude = row.longitude + offset(random);
  }
  return rows;
}

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = MakeRows(1000000);
  return rows;
}

std::string FixList(const std::vector<Row>& rows, std::size_t count) {
  std::string text = "td1,td2,near_lat,near_lon\n";
  for (std::size_t i = 0; i < count; ++i) {
    const Row& row = rows[i];
    AppendFixed(text, row.readings[0], 2);
    text += ',';
    AppendFixed(text, row.readings[1], 2);
    text += ',';
    AppendFixed(text, row.startLatitude, 4);
    text += ',';
    AppendFixed(text, row.startLongitude, 4);
    text += '\n';
  }
  return text;
}

// The same rows without their starts: every crossing found by the search.
std::string BareFixList(const std::vector<Row>& rows, std::size_t count) {
  std::string text = "td1,td2\n";
  for (std::size_t i = 0; i < count; ++i) {
    AppendFixed(text, rows[i].readings[0], 2);
    text += ',';
    AppendFixed(text, rows[i].readings[1], 2);
    text += '\n';
  }
  return text;
}

std::string PositionList(const std::vector<Row>& rows) {
  std::string text = "lat,lon\n";
  for (const Row& row : rows) {
    AppendFixed(text, row.latitude, 6);
    text += ',';
    AppendFixed(text, row.longitude, 6);
    text += '\n';
  }
  return text;
}

// An output that counts what it is given and keeps none of it.
class CountingBuffer final : public std::streambuf {
 public:
  std::streamsize bytes = 0;

 protected:
  int_type overflow(int_type c) override {
    ++bytes;
    return c;
  }
  std::streamsize xsputn(const char*, std::streamsize n) override {
    bytes += n;
    return n;
  }
};

// Seconds of converting the list in-process with the options, its output counted and dropped.
double ConvertList(const BatchOptions& options, const std::string& list) {
  const auto start = Clock::now();
  std::istringstream input(list);
  CountingBuffer sink;
  std::ostream out(&sink);
  std::ostringstream notes;
  ListConversion conversion(options, Catalog(), input, "bench");
  std::string message;
  if (!conversion.Start(message)) throw std::runtime_error(message);
  benchmark::DoNotOptimize(conversion.Run(out, notes, nullptr));
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The same with the command on a chain, by default 8000 W/X.
double ConvertList(Command command, const std::string& list,
                   const ChainChoice& choice = k8000WX) {
  BatchOptions options;
  options.command = command;
  options.chain = choice.gri;
  options.pairs = choice.pairs;
  options.quiet = true;
  return ConvertList(options, list);
}

double SolveRows(const std::vector<Row>& rows, const ChainChoice& choice = k8000WX) {
  const PreparedChain& chain = ChainOf(choice);
  const auto start = Clock::now();
  for (const Row& row : rows) {
    benchmark::DoNotOptimize(ConvertReadingsToFix(chain, row.readings, {0.0, 0.0},
                                                         row.startLatitude, row.startLongitude));
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double ComputeReadings(const std::vector<Row>& rows) {
  const PreparedChain& chain = Chain8000();
  const auto start = Clock::now();
  for (const Row& row : rows) {
    benchmark::DoNotOptimize(
        ConvertPositionToReadings(chain, row.latitude, row.longitude, {0.0, 0.0}));
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The computation alone and the command on its list, in turn, each iteration; the figures are
// the fastest of each, since on a shared machine other work only ever adds time.
template <typename Alone>
void SideBySide(benchmark::State& state, Alone alone, Command command,
                const std::string& list) {
  const auto rows = static_cast<double>(Rows().size());
  double bestAlone = 1e9;
  double bestCommand = 1e9;
  for (auto _ : state) {
    bestAlone = std::min(bestAlone, alone(Rows()));
    const double seconds = ConvertList(command, list);
    bestCommand = std::min(bestCommand, seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["alone_rows_per_s"] = rows / bestAlone;
  state.counters["command_rows_per_s"] = rows / bestCommand;
  state.counters["ratio"] = bestCommand / bestAlone;
}

// `fix` of the list, each row with a start 10 to 30 km off, beside the fix solver alone from
// the same starts.
void FixListBesideTheSolver(benchmark::State& state) {
  SideBySide(
      state, [](const std::vector<Row>& rows) { return SolveRows(rows); }, Command::Fix,
      FixList(Rows(), Rows().size()));
}
BENCHMARK(FixListBesideTheSolver)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Rows without a start beside the same rows with good starts and the solver alone from them,
// over an area of a chain.
void WithoutStartsOver(benchmark::State& state, const Area& area, const ChainChoice& choice) {
  constexpr std::size_t kRows = 100000;
  const std::vector<Row> rows = MakeRows(kRows, area, choice);
  const std::string bare = BareFixList(rows, kRows);
  const std::string started = FixList(rows, kRows);
  double bestBare = 1e9;
  double bestStarted = 1e9;
  double bestSolver = 1e9;
  for (auto _ : state) {
    const double seconds = ConvertList(Command::Fix, bare, choice);
    bestBare = std::min(bestBare, seconds);
    bestStarted = std::min(bestStarted, ConvertList(Command::Fix, started, choice));
    bestSolver = std::min(bestSolver, SolveRows(rows, choice));
    state.SetIterationTime(seconds);
  }
  const auto count = static_cast<double>(kRows);
  state.counters["without_start_rows_per_s"] = count / bestBare;
  state.counters["good_start_rows_per_s"] = count / bestStarted;
  state.counters["solver_alone_rows_per_s"] = count / bestSolver;
  state.counters["started_to_solver_alone"] = bestStarted / bestSolver;
  state.counters["ratio_to_good_starts"] = bestBare / bestStarted;
  state.counters["ratio_to_solver_alone"] = bestBare / bestSolver;
}

// `fix` of 100,000 rows without starts beside the same rows with good starts (10 to 30 km
// off), each way through the whole conversion, in turn; and the fix solver alone from those
// starts. A row with a start is solved from it and also searched for another crossing.
void FixListWithoutStartsBesideGoodStarts(benchmark::State& state) {
  WithoutStartsOver(state, kChainArea, k8000WX);
}
BENCHMARK(FixListWithoutStartsBesideGoodStarts)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The wide area of chain 8000's coverage, 44 to 66 N and 20 to 45 E, where more rows have a
// second crossing and more lie near a fold of the lines.
void WideAreaWithoutStartsBesideGoodStarts(benchmark::State& state) {
  WithoutStartsOver(state, kWideArea, k8000WX);
}
BENCHMARK(WideAreaWithoutStartsBesideGoodStarts)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// A North American chain, 9960 W/X, over 38 to 47 N and 66 to 80 W.
void NorthAmericanChainWithoutStartsBesideGoodStarts(benchmark::State& state) {
  WithoutStartsOver(state, {38.0, 47.0, -80.0, -66.0}, k9960WX);
}
BENCHMARK(NorthAmericanChainWithoutStartsBesideGoodStarts)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The crossing search of a chain built from nothing, its closed form and its cover, as a run
// builds it once per chain and pair choice: every pair choice of chain 8000, the slowest.
void CrossingSearchBuiltOncePerChain(benchmark::State& state) {
  const std::array<std::array<char, 2>, 6> choices{
      {{'W', 'X'}, {'W', 'Y'}, {'W', 'Z'}, {'X', 'Y'}, {'X', 'Z'}, {'Y', 'Z'}}};
  double slowest = 0.0;
  for (auto _ : state) {
    slowest = 0.0;
    for (const std::array<char, 2>& letters : choices) {
      std::string message;
      const PreparedChain* chain = Catalog().Find(8000, letters, message);
      if (chain == nullptr) throw std::runtime_error(message);
      const auto start = Clock::now();
      const CrossingSearch search(chain->chain, 2000.0e3);
      benchmark::DoNotOptimize(&search);
      slowest = std::max(slowest, std::chrono::duration<double>(Clock::now() - start).count());
    }
  }
  state.counters["slowest_build_ms"] = slowest * 1e3;
}
BENCHMARK(CrossingSearchBuiltOncePerChain)->Iterations(3)->Unit(benchmark::kMillisecond);

// `readings` of the positions beside the readings computation alone.
void ReadingsListBesideTheComputation(benchmark::State& state) {
  SideBySide(state, ComputeReadings, Command::Readings, PositionList(Rows()));
}
BENCHMARK(ReadingsListBesideTheComputation)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// A folder of the benchmark's own with the transmitter files, removed at exit.
const testing::ScratchFolder& Folder() {
  static const testing::ScratchFolder folder(kShippedData);
  return folder;
}

struct ProcessRun {
  double seconds = 0.0;
  double peakMebibytes = 0.0;
};

// Runs dialgp in the folder with the arguments, standard input from `input` and standard
// output to /dev/null.
ProcessRun Run(const std::vector<std::string>& arguments, const fs::path& input) {
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    const int in = open(input.c_str(), O_RDONLY);
    const int out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0 || chdir(Folder().path().c_str()) != 0) _exit(127);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    std::vector<char*> argv{const_cast<char*>(DIALGP_BINARY)};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(DIALGP_BINARY, argv.data());
    _exit(127);
  }
  // The peak resident size of the program itself, from its VmHWM while it runs: the rusage of
  // a child counts the pages of this (large) process that the fork shared with it.
  const std::string statusFile = "/proc/" + std::to_string(child) + "/status";
  double peakKibibytes = 0.0;
  int status = 0;
  const fs::path program = fs::canonical(DIALGP_BINARY);
  const fs::path image = "/proc/" + std::to_string(child) + "/exe";
  while (waitpid(child, &status, WNOHANG) == 0) {
    // Only once the child runs the program: before its exec it is a copy of this process.
    std::error_code error;
    if (fs::read_symlink(image, error) != program) {
      usleep(200);
      continue;
    }
    std::ifstream file(statusFile);
    for (std::string line; std::getline(file, line);) {
      if (line.rfind("VmHWM:", 0) == 0)
        peakKibibytes = std::max(peakKibibytes, std::stod(line.substr(6)));
    }
    usleep(10000);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) throw std::runtime_error("dialgp failed");
  return {std::chrono::duration<double>(Clock::now() - start).count(), peakKibibytes / 1024.0};
}

// The same rows: `dialgp fix` over a CSV list on one job, and the dialogue's command 2 on a
// redirected answers file (each start as the dialogue takes it, whole degrees and minutes).
void WholeFixCommandBesideTheDialogue(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::vector<Row>& rows = Rows();
  std::string answers = "3\n1\n8000W\n8000X\n";
  std::string list = "td1,td2,near_lat,near_lon\n";
  for (std::size_t i = 0; i < count; ++i) {
    const Row& row = rows[i];
    const auto whole = [](double degrees, int& d, int& m) {
      const long minutes = std::lround(std::fabs(degrees) * 60.0);
      d = static_cast<int>(minutes / 60);
      m = static_cast<int>(minutes % 60);
    };
    int latD = 0, latM = 0, lonD = 0, lonM = 0;
    whole(row.startLatitude, latD, latM);
    whole(row.startLongitude, lonD, lonM);
    char line[96];
    std::snprintf(line, sizeof line, "2\n%02d%02dN %03d%02dE %8.2f %8.2f\n", latD, latM, lonD, lonM,
                  row.readings[0], row.readings[1]);
    answers += line;
    // The same start in the batch's usual form, decimal degrees.
    std::snprintf(line, sizeof line, "%.2f,%.2f,%.6f,%.6f\n", row.readings[0], row.readings[1],
                  latD + latM / 60.0, lonD + lonM / 60.0);
    list += line;
  }
  answers += "4\n";
  const fs::path answersFile = Folder().Write("answers", answers);
  const fs::path listFile = Folder().Write("list.csv", list);
  double batchSeconds = 1e9;
  double dialogueSeconds = 1e9;
  double peak = 0.0;
  for (auto _ : state) {
    const ProcessRun batch =
        Run({"fix", "--jobs", "1", "--chain", "8000", "--pairs", "W,X", "list.csv"}, listFile);
    const ProcessRun dialogue = Run({}, answersFile);
    batchSeconds = std::min(batchSeconds, batch.seconds);
    dialogueSeconds = std::min(dialogueSeconds, dialogue.seconds);
    peak = std::max(peak, batch.peakMebibytes);
    state.SetIterationTime(batch.seconds);
  }
  state.counters["batch_rows_per_s"] = static_cast<double>(count) / batchSeconds;
  state.counters["dialogue_rows_per_s"] = static_cast<double>(count) / dialogueSeconds;
  state.counters["batch_to_dialogue"] = batchSeconds / dialogueSeconds;
  state.counters["batch_peak_MiB"] = peak;
}
// `dialgp fix --jobs 8` beside `--jobs 1` on a million started rows, whole processes on one
// list file; and the peak resident size of the run with 8 jobs.
void WholeFixCommandOnEightJobs(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const fs::path listFile = Folder().Write("jobs.csv", FixList(Rows(), count));
  const fs::path nothing = Folder().Write("empty", "");
  double oneJob = 1e9;
  double eightJobs = 1e9;
  double peak = 0.0;
  for (auto _ : state) {
    const ProcessRun single =
        Run({"fix", "--quiet", "--jobs", "1", "--chain", "8000", "--pairs", "W,X", "jobs.csv"},
            nothing);
    const ProcessRun parallel =
        Run({"fix", "--quiet", "--jobs", "8", "--chain", "8000", "--pairs", "W,X", "jobs.csv"},
            nothing);
    oneJob = std::min(oneJob, single.seconds);
    eightJobs = std::min(eightJobs, parallel.seconds);
    peak = std::max(peak, parallel.peakMebibytes);
    state.SetIterationTime(parallel.seconds);
  }
  state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
  state.counters["one_job_rows_per_s"] = static_cast<double>(count) / oneJob;
  state.counters["eight_jobs_rows_per_s"] = static_cast<double>(count) / eightJobs;
  state.counters["speedup"] = oneJob / eightJobs;
  state.counters["eight_jobs_peak_MiB"] = peak;
}
BENCHMARK(WholeFixCommandOnEightJobs)
    ->Arg(1000000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(WholeFixCommandBesideTheDialogue)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// `fix --chain auto` on 20,000 logbook rows over North America and the North Atlantic, each
// of a random chain and pair choice at a random position within reception, with a start up to
// 100 km off: the choice alone, in-process, with the started fixes per row that its screens
// leave to the solver; and the whole list through the conversion beside the same rows with
// their chain and pairs given, in turn.
void FixAutoChainOverNorthAmerica(benchmark::State& state) {
  constexpr int kRows = 20000;
  const std::vector<testing::AreaRow> rows = testing::RowsOverAnArea(
      Catalog(), testing::kNorthAmericaAndTheAtlantic, kRows, 2000.0, 100.0, 20261225);
  if (rows.empty()) {
    state.SkipWithError("the shipped files have no chain over North America");
    return;
  }
  std::string automatic = "td1,td2,near_lat,near_lon\n";
  std::string given = "gri,pair1,pair2,td1,td2,near_lat,near_lon\n";
  for (const testing::AreaRow& row : rows) {
    std::string cells;
    AppendFixed(cells, row.readings[0], 2);
    cells += ',';
    AppendFixed(cells, row.readings[1], 2);
    cells += ',';
    AppendFixed(cells, row.start.latitude, 4);
    cells += ',';
    AppendFixed(cells, row.start.longitude, 4);
    automatic += cells + '\n';
    given += std::to_string(row.chain->gri) + ',' + row.chain->letters[0] + ',' +
             row.chain->letters[1] + ',' + cells + '\n';
  }
  const auto convert = [&](const std::string& list, bool autoChain) {
    BatchOptions options;
    options.command = Command::Fix;
    options.autoChain = autoChain;
    options.quiet = true;
    return ConvertList(options, list);
  };
  double bestChoice = 1e9;
  double bestAuto = 1e9;
  double bestGiven = 1e9;
  double startedPerRow = 0.0;
  double fixShare = 0.0;
  std::size_t candidates = 0;
  for (auto _ : state) {
    BatchOptions options;
    AutoChainChoice choice(Catalog(), options);
    std::vector<AutoFix> fixes;
    int single = 0;
    const auto start = Clock::now();
    for (const testing::AreaRow& row : rows) {
      choice.Choose(row.readings, {0.0, 0.0}, row.start, fixes);
      if (fixes.size() == 1) ++single;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    bestChoice = std::min(bestChoice, seconds);
    startedPerRow = static_cast<double>(choice.startedFixes()) / kRows;
    fixShare = static_cast<double>(single) / kRows;
    candidates = choice.candidateCount();
    bestAuto = std::min(bestAuto, convert(automatic, true));
    bestGiven = std::min(bestGiven, convert(given, false));
    state.SetIterationTime(seconds);
  }
  state.counters["candidates"] = static_cast<double>(candidates);
  state.counters["started_fixes_per_row"] = startedPerRow;
  state.counters["fix_share"] = fixShare;
  state.counters["choice_rows_per_s"] = kRows / bestChoice;
  state.counters["auto_list_rows_per_s"] = kRows / bestAuto;
  state.counters["given_chain_rows_per_s"] = kRows / bestGiven;
}
BENCHMARK(FixAutoChainOverNorthAmerica)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The value below which the share of the sorted values lies.
double Quantile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

// 200 known marks and 10,000 test points over the Gulf of Maine on 9960 W/X, their offsets
// those of a made-up coastline's land paths (up to 2 us a path): the median and 95 % position
// error of the fixes without calibration, with the marks' median offset (--asf as calibrate
// suggests it) and with --calibration; the time is the calibrated list's.
void FixCalibratedOnALandPathField(benchmark::State& state) {
  std::string message;
  const PreparedChain* chain = Catalog().Find(9960, {'W', 'X'}, message);
  if (chain == nullptr) {
    state.SkipWithError(message.c_str());
    return;
  }
  const std::vector<testing::FieldPoint> known = testing::FieldPoints(*chain, 200, 23);
  const std::vector<testing::FieldPoint> points = testing::FieldPoints(*chain, 10000, 1225);
  std::vector<KnownMark> marks;
  std::vector<PairOffsets> offsets;
  for (const testing::FieldPoint& point : known) {
    marks.push_back({chain,
                     {point.latitude, point.longitude},
                     OffsetsAt(*chain, point.latitude, point.longitude, point.readings),
                     0});
    offsets.push_back(marks.back().offsets);
  }
  BatchOptions options;
  options.command = Command::Fix;
  options.chain = 9960;
  options.pairs = {'W', 'X'};
  options.quiet = true;
  BatchOptions median = options;
  median.asf = SpreadOf(offsets).median;
  BatchOptions calibrated = options;
  calibrated.calibration = "marks";
  const OffsetField field(marks, calibrated.calibrationRadiusKm);
  std::vector<double> none;
  std::vector<double> mean;
  std::vector<double> followed;
  double best = 1e9;
  double bestPlain = 1e9;
  for (auto _ : state) {
    auto start = Clock::now();
    none = testing::FixErrors(Catalog(), *chain, points, options, nullptr);
    bestPlain = std::min(bestPlain, std::chrono::duration<double>(Clock::now() - start).count());
    mean = testing::FixErrors(Catalog(), *chain, points, median, nullptr);
    start = Clock::now();
    followed = testing::FixErrors(Catalog(), *chain, points, calibrated, &field);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    best = std::min(best, seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["none_median_m"] = Quantile(none, 0.5);
  state.counters["none_95_m"] = Quantile(none, 0.95);
  state.counters["mean_median_m"] = Quantile(mean, 0.5);
  state.counters["mean_95_m"] = Quantile(mean, 0.95);
  state.counters["field_median_m"] = Quantile(followed, 0.5);
  state.counters["field_95_m"] = Quantile(followed, 0.95);
  state.counters["plain_rows_per_s"] = static_cast<double>(points.size()) / bestPlain;
  state.counters["calibrated_rows_per_s"] = static_cast<double>(points.size()) / best;
}
BENCHMARK(FixCalibratedOnALandPathField)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// Rows of 9960's Gulf of Maine and its approaches with their readings on W, X, Y and Z to
// 0.01 us and a start 10 to 30 km off, as a list of the first `count` readings.
std::string ManyReadingsList(std::size_t rows, std::size_t count, bool started) {
  std::string message;
  const ReadingChain* pairs = Catalog().FindReadingChain(9960, std::string("WXYZ"), message);
  if (pairs == nullptr) throw std::runtime_error(message);
  std::mt19937_64 random(20261225);
  std::uniform_real_distribution<double> latitude(41.0, 45.0);
  std::uniform_real_distribution<double> longitude(-72.0, -66.0);
  std::uniform_real_distribution<double> offset(-0.2, 0.2);
  const std::array<double, 4> none{};
  std::string text;
  for (std::size_t k = 0; k < count; ++k) text += (k == 0 ? "td" : ",td") + std::to_string(k + 1);
  text += started ? ",near_lat,near_lon\n" : "\n";
  for (std::size_t i = 0; i < rows; ++i) {
    const GeoPosition position{latitude(random), longitude(random)};
    const PairsReadings at = ReadingsOnPairs(*pairs, position, none, 0.1, 2000.0);
    for (std::size_t k = 0; k < count; ++k) {
      if (k > 0) text += ',';
      AppendFixed(text, std::round(at.readings[k] * 100.0) / 100.0, 2);
    }
    if (started) {
      text += ',';
      AppendFixed(text, position.latitude + offset(random), 4);
      text += ',';
      AppendFixed(text, position.longitude + offset(random), 4);
    }
    text += '\n';
  }
  return text;
}

void ThreeAndFourReadingsBesideTwo(benchmark::State& state) {
  constexpr std::size_t kRows = 100000;
  constexpr std::array<const char*, 3> kPairs = {"WX", "WXY", "WXYZ"};
  std::array<std::array<std::string, 2>, 3> lists;
  for (std::size_t n = 0; n < kPairs.size(); ++n) {
    for (const bool started : {true, false}) {
      lists[n][started ? 0 : 1] = ManyReadingsList(kRows, n + 2, started);
    }
  }
  std::array<std::array<double, 2>, 3> best{};
  for (auto& row : best) row = {1e9, 1e9};
  for (auto _ : state) {
    double total = 0.0;
    for (std::size_t n = 0; n < kPairs.size(); ++n) {
      BatchOptions options;
      options.command = Command::Fix;
      options.chain = 9960;
      options.quiet = true;
      options.readingCount = n + 2;
      for (std::size_t k = 0; k < n + 2; ++k) options.readingPairs[k] = kPairs[n][k];
      options.pairs = {kPairs[n][0], kPairs[n][1]};
      for (std::size_t started = 0; started < 2; ++started) {
        const double seconds = ConvertList(options, lists[n][started]);
        best[n][started] = std::min(best[n][started], seconds);
        total += seconds;
      }
    }
    state.SetIterationTime(total);
  }
  const char* names[] = {"two", "three", "four"};
  for (std::size_t n = 0; n < kPairs.size(); ++n) {
    state.counters[std::string(names[n]) + "_started_rows_per_s"] =
        static_cast<double>(kRows) / best[n][0];
    state.counters[std::string(names[n]) + "_bare_rows_per_s"] =
        static_cast<double>(kRows) / best[n][1];
  }
}
BENCHMARK(ThreeAndFourReadingsBesideTwo)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dialgp::bench
