// Seeded real-chain positions for the benchmarks.
#include "bench/program/bench_fixes.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <stdexcept>

#include "chain/angles.h"
#include "chain/prepare_chain.h"
#include "tests/fix/shipped_chains.h"

namespace dialgp::bench {
namespace {

// RealChainFixes and MakeSession each start a fresh engine from this seed, so the command 3 and
// command 2 sessions, which call MakeSession separately, are built from the same positions.
constexpr std::uint32_t kSeed = 20240607;

std::vector<testing::ShippedChain> Wgs84Chains() {
  const testing::ShippedFile file =
      testing::ReadShippedChains(testing::ShippedDataDirectory() / "FWGS84.");
  // An empty list would give RealChainFixes no pairs to draw from, and its loop would never reach
  // `count`.
  if (!file.readToEnd || file.chains.empty()) throw std::runtime_error("FWGS84. not readable");
  return file.chains;
}

// Whole units of a magnitude in radians, as a navigator types it.
void SplitTyped(double radians, std::int32_t& degrees, std::int32_t& minutes,
                std::int32_t& hundredths) {
  // Rounding the total once, before the split, lets a carry reach the minutes and degrees: 10° 59'
  // 59.996" is 3959999.6 hundredths, rounds to 3960000 and splits into 11, 0 and 0, never 60
  // seconds. The sign is dropped here; the caller keeps it in the letter.
  const double totalHundredths = std::round(std::fabs(radians) / SecToRad * 100.0);
  const auto whole = static_cast<std::int64_t>(totalHundredths);
  hundredths = static_cast<std::int32_t>(whole % 6000);
  minutes = static_cast<std::int32_t>((whole / 6000) % 60);
  degrees = static_cast<std::int32_t>(whole / 360000);
}

}  // namespace

std::vector<BenchFix> RealChainFixes(std::size_t count, double startOffsetMetres,
                                     Ellipsoid& ellipsoid) {
  // Set before the loop because PrepareChain takes it for every pair; the caller gets back the
  // same ellipsoid.
  ellipsoid = testing::Wgs84();
  std::vector<DialogueState> pairs;
  for (const testing::ShippedChain& chain : Wgs84Chains()) {
    // Unordered pairs, each once: three secondaries give (0,1), (0,2) and (1,2), a single one
    // gives none.
    for (std::size_t first = 0; first < chain.secondaries.size(); ++first) {
      for (std::size_t second = first + 1; second < chain.secondaries.size(); ++second) {
        DialogueState& state = pairs.emplace_back();
        state.stations = testing::ChainOf(chain, first, second);
        PrepareChain(state, ellipsoid);
      }
    }
  }
  std::mt19937 random(kSeed);
  std::uniform_real_distribution<double> bearing(0.0, 360.0);
  std::vector<BenchFix> fixes;
  while (fixes.size() < count) {
    for (const DialogueState& chain : pairs) {
      for (const Position& truth : testing::GridAboutMaster(chain.chain, random)) {
        // Tested before each candidate, so the result holds exactly `count` fixes even when a grid
        // is partly used. Pairs are taken in file order, so a small `count` may not reach the
        // later ones.
        if (fixes.size() == count) return fixes;
        if (!testing::IsWellCovered(chain.chain, truth)) continue;
        fixes.push_back({chain, truth, testing::ReadingsAt(chain, truth),
                         testing::Offset(ellipsoid, truth, bearing(random), startOffsetMetres)});
      }
    }
  }
  // Reached when `count` is zero or the last fix needed closes a full pass over the pairs.
  return fixes;
}

Position TypedRadians(const TypedPosition& typed) {
  const auto angle = [](std::int32_t degrees, std::int32_t minutes, std::int32_t hundredths,
                        bool negative) {
    const double magnitude = (DegToRad * degrees + MinToRad * minutes) +
                             SecToRad * (static_cast<double>(hundredths) / 100.0);
    return magnitude * (negative ? -1.0 : 1.0);
  };
  // North and west are positive: 10° 30' 0" with 'E' becomes minus 10.5 degrees in radians.
  return {angle(typed.latitudeDegrees, typed.latitudeMinutes, typed.latitudeHundredthsOfSeconds,
                typed.latitudeLetter == 'S'),
          angle(typed.longitudeDegrees, typed.longitudeMinutes,
                typed.longitudeHundredthsOfSeconds, typed.longitudeLetter == 'E')};
}

Session MakeSession(std::size_t count) {
  Session session;
  session.ellipsoid = testing::Wgs84();
  for (const testing::ShippedChain& chain : Wgs84Chains()) {
    if (chain.gri != 8000) continue;
    session.chain.stations = testing::ChainOf(chain, 0, 1);  // W and X, in file order
  }
  PrepareChain(session.chain, session.ellipsoid);
  std::mt19937 random(kSeed);
  while (session.conversions.size() < count) {
    for (const Position& truth : testing::GridAboutMaster(session.chain.chain, random)) {
      // Leaves only the grid; the outer condition then ends the loop.
      if (session.conversions.size() == count) break;
      if (!testing::IsWellCovered(session.chain.chain, truth)) continue;
      SessionConversion conversion;
      TypedPosition& typed = conversion.typed;
      SplitTyped(truth.latitude, typed.latitudeDegrees, typed.latitudeMinutes,
                 typed.latitudeHundredthsOfSeconds);
      typed.latitudeLetter = truth.latitude < 0.0 ? 'S' : 'N';
      SplitTyped(truth.longitude, typed.longitudeDegrees, typed.longitudeMinutes,
                 typed.longitudeHundredthsOfSeconds);
      typed.longitudeLetter = truth.longitude < 0.0 ? 'E' : 'W';
      // Taken at the typed position, not at `truth`, so that the readings belong to the point as
      // rounded to 0.01". Both SplitTyped calls and both letters must come first.
      const std::array<double, kPairCount> readings =
          testing::ReadingsAt(session.chain, TypedRadians(typed));
      for (std::size_t pair = 0; pair < kPairCount; ++pair) {
        // Matches the two decimals Command2Line prints, so the solver benchmark and the whole
        // program work on the same readings: 1234.5678 becomes 1234.57.
        conversion.readings[pair] = std::round(readings[pair] * 100.0) / 100.0;
      }
      session.conversions.push_back(conversion);
    }
  }
  return session;
}

std::string Command3Answers(const TypedPosition& typed) {
  char text[96];
  // Seconds go out as four digits without a point: 5.07" is 507 hundredths, printed as 0507.
  std::snprintf(text, sizeof text, "%d\n%d\n%04d\n%c\n%d\n%d\n%04d\n%c\n", typed.latitudeDegrees,
                typed.latitudeMinutes, typed.latitudeHundredthsOfSeconds, typed.latitudeLetter,
                typed.longitudeDegrees, typed.longitudeMinutes, typed.longitudeHundredthsOfSeconds,
                typed.longitudeLetter);
  return text;
}

std::string Command2Line(const SessionConversion& conversion) {
  const TypedPosition& typed = conversion.typed;
  char text[64];
  // The seconds are left out, not rounded into the minutes: 41° 15' 59.99" N prints as 4115N.
  std::snprintf(text, sizeof text, "%02d%02d%c %03d%02d%c %8.2f %8.2f\n", typed.latitudeDegrees,
                typed.latitudeMinutes, typed.latitudeLetter, typed.longitudeDegrees,
                typed.longitudeMinutes, typed.longitudeLetter, conversion.readings[0],
                conversion.readings[1]);
  return text;
}

}  // namespace dialgp::bench
