// The computation of the two conversions alone, without the console: the fix solver per fix
// with its number of passes, and each command's arithmetic per conversion, on the same
// positions as the whole-program sessions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/dial_readings_to_gp.h"
#include "app/gp_to_dial_readings.h"
#include "bench/program/bench_fixes.h"
#include "chain/angles.h"
#include "geodesy/radians_to_dms.h"

namespace dialgp::bench {
namespace {

constexpr std::size_t kFixCount = 4096;
constexpr std::size_t kSessionCount = 10000;

// SolveFix on real-chain fixes; `passes` is the mean number of passes per fix, the largest
// and the share of fixes that need more than five.
void SolveFixPerFix(benchmark::State& state) {
  const double startOffsetMetres = static_cast<double>(state.range(0));
  Ellipsoid ellipsoid;
  const std::vector<BenchFix> fixes = RealChainFixes(kFixCount, startOffsetMetres, ellipsoid);
  std::int64_t passesTotal = 0;
  std::int32_t passesMost = 0;
  std::int64_t overFive = 0;
  std::int64_t failures = 0;
  std::size_t next = 0;
  for (auto _ : state) {
    const BenchFix& fix = fixes[next];
    next = (next + 1) % fixes.size();
    DialogueState chain = fix.chain;
    chain.currentLatitude = fix.start.latitude;
    chain.currentLongitude = fix.start.longitude;
    std::int32_t passes = 0;
    SolveFix(chain, fix.readings, passes);
    benchmark::DoNotOptimize(chain.currentLatitude);
    passesTotal += passes;
    passesMost = std::max(passesMost, passes);
    overFive += passes > 5;
    failures += chain.statusFlag < -98.0;
  }
  const auto fixesSolved = static_cast<double>(state.iterations());
  state.counters["passes"] = static_cast<double>(passesTotal) / fixesSolved;
  state.counters["passes_max"] = passesMost;
  state.counters["over_5_passes"] = static_cast<double>(overFive) / fixesSolved;
  state.counters["no_fix"] = static_cast<double>(failures) / fixesSolved;
}
BENCHMARK(SolveFixPerFix)->ArgName("start_offset_m")->Arg(2000)->Arg(20000);

// Command 3 without the dialogue: the typed position to radians, both readings, the echo.
void GpToDialReadingsComputation(benchmark::State& state) {
  Session session = MakeSession(kSessionCount);
  DialogueState& chain = session.chain;
  std::size_t next = 0;
  for (auto _ : state) {
    const TypedPosition& typed = session.conversions[next].typed;
    next = (next + 1) % session.conversions.size();
    const Position position = TypedRadians(typed);
    chain.currentLatitude = position.latitude;
    chain.currentLongitude = position.longitude;
    std::array<double, kPairCount> readings{};
    ComputeDialReadings(chain, readings);
    std::int32_t degrees = 0;
    std::int32_t minutes = 0;
    double seconds = 0.0;
    RadiansToDms(std::fabs(chain.currentLatitude), degrees, minutes, seconds);
    RadiansToDms(std::fabs(chain.currentLongitude), degrees, minutes, seconds);
    benchmark::DoNotOptimize(readings);
    benchmark::DoNotOptimize(seconds);
  }
}
BENCHMARK(GpToDialReadingsComputation);

// Command 2 without the dialogue: the approximate position, the fix and its split into
// degrees, minutes and seconds.
void DialReadingsToGpComputation(benchmark::State& state) {
  Session session = MakeSession(kSessionCount);
  DialogueState& chain = session.chain;
  std::size_t next = 0;
  std::int64_t passesTotal = 0;
  for (auto _ : state) {
    const SessionConversion& conversion = session.conversions[next];
    next = (next + 1) % session.conversions.size();
    TypedPosition approximate = conversion.typed;
    approximate.latitudeHundredthsOfSeconds = 0;
    approximate.longitudeHundredthsOfSeconds = 0;
    const Position start = TypedRadians(approximate);
    chain.currentLatitude = start.latitude;
    chain.currentLongitude = start.longitude;
    std::int32_t passes = 0;
    SolveFix(chain, conversion.readings, passes);
    passesTotal += passes;
    for (double angle : {chain.currentLatitude, chain.currentLongitude}) {
      const double x = std::fabs(angle) * RadToDeg;
      const auto degrees = static_cast<std::int32_t>(x);
      const double m = (x - degrees) * 60.0;
      const auto minutes = static_cast<std::int32_t>(m);
      double seconds = (m - minutes) * 60.0;
      benchmark::DoNotOptimize(seconds);
    }
  }
  state.counters["passes"] =
      static_cast<double>(passesTotal) / static_cast<double>(state.iterations());
}
BENCHMARK(DialReadingsToGpComputation);

}  // namespace
}  // namespace dialgp::bench
