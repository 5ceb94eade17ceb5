// The choice of a started row's fix among the crossings of its lines of position within
// reception: the one nearest the start, unless another lies nearly as near, when the start
// does not tell them apart and the row is ambiguous.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace dialgp {

// Another crossing less than this many times as far from the start as the nearest makes the
// choice ambiguous.
inline constexpr double kAmbiguousDistanceRatio = 2.0;

struct CrossingChoice {
  std::optional<std::size_t> nearest;  // index of the crossing nearest the start
  std::optional<std::size_t> next;     // the next nearest
  bool ambiguous = false;              // the next is less than the ratio times as far
};

// The choice among crossings at these distances from the start (any unit). Of two at the same
// distance the earlier is nearer, so a caller that lists the solver's own fix first keeps it.
[[nodiscard]] CrossingChoice ChooseByStart(std::span<const double> startDistances);

}  // namespace dialgp
