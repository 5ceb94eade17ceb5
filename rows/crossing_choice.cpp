// The nearest and next nearest crossing to a start.
#include "rows/crossing_choice.h"

namespace dialgp {

CrossingChoice ChooseByStart(std::span<const double> startDistances) {
  CrossingChoice choice;
  for (std::size_t i = 0; i < startDistances.size(); ++i) {
    const double distance = startDistances[i];
    if (!choice.nearest || distance < startDistances[*choice.nearest]) {
      // The old nearest moves down before it is replaced. Distances 30, 10, 15 give nearest 1 and
      // next 0, then next 2; 15 is under 2 x 10, so ambiguous.
      choice.next = choice.nearest;
      choice.nearest = i;
    } else if (!choice.next || distance < startDistances[*choice.next]) {
      choice.next = i;
    }
  }
  // With fewer than two crossings `next` is unset and neither distance is looked up.
  choice.ambiguous = choice.next && startDistances[*choice.next] <
                                        kAmbiguousDistanceRatio * startDistances[*choice.nearest];
  return choice;
}

}  // namespace dialgp
