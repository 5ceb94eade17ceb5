// Seeded sets of real-chain positions for the benchmarks: fixes to solve on every chain pair
// of the shipped WGS-84 file, and the typed positions and readings of a conversion session on
// one chain.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/dialogue_state.h"
#include "chain/ellipsoid.h"
#include "tests/fix/fixture_chain.h"

namespace dialgp::bench {

using testing::Position;

// One fix to solve: the prepared chain, the readings at `truth` and the start.
struct BenchFix {
  DialogueState chain;
  Position truth;
  std::array<double, kPairCount> readings{};
  Position start;
};

// `count` fixes over the coverage of every pair of secondaries of every chain in the shipped
// WGS-84 file, started `startOffsetMetres` away in a random direction.
std::vector<BenchFix> RealChainFixes(std::size_t count, double startOffsetMetres,
                                     Ellipsoid& ellipsoid);

// A position as command 3 takes it: whole degrees and minutes, seconds to 0.01, letters.
struct TypedPosition {
  std::int32_t latitudeDegrees = 0;
  std::int32_t latitudeMinutes = 0;
  std::int32_t latitudeHundredthsOfSeconds = 0;
  char latitudeLetter = 'N';
  std::int32_t longitudeDegrees = 0;
  std::int32_t longitudeMinutes = 0;
  std::int32_t longitudeHundredthsOfSeconds = 0;
  char longitudeLetter = 'W';
};

// The conversions of a session on chain 8000, secondaries W and X, of the WGS-84 file: for
// each position, what is typed for command 3, and for command 2 the approximate position
// (the position cut to whole minutes) with the readings of command 3 rounded to 0.01 us.
struct SessionConversion {
  TypedPosition typed;
  std::array<double, kPairCount> readings{};  // as typed for command 2
};

struct Session {
  DialogueState chain;  // prepared
  Ellipsoid ellipsoid;
  std::vector<SessionConversion> conversions;
};

Session MakeSession(std::size_t count);

// The position in the program's radians that the typed answers of command 3 make.
Position TypedRadians(const TypedPosition& typed);

// The answers to the eight questions of command 3, one line each.
std::string Command3Answers(const TypedPosition& typed);
// The input line of command 2.
std::string Command2Line(const SessionConversion& conversion);

}  // namespace dialgp::bench
