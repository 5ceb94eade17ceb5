// Menu choice 2: an approximate position and two dial readings to a fix.
#pragma once

#include <array>
#include <cstdint>

#include "app/dialogue_state.h"
#include "fix/solve_fix.h"

namespace dialgp {

void DialReadingsToGp(DialogueState& state);

// The dialogue's fix: iterates from the current position and leaves the fix (or the last
// estimate) there. A status value of 0.0 or below first becomes 1.0, as at any geodesic
// computation; on success it is 1.0, otherwise -99.0. Returns the outcome too.
FixOutcome SolveFix(DialogueState& state, const std::array<double, 2>& readings);

// The same, also giving the number of passes that moved the estimate (at most 26).
FixOutcome SolveFix(DialogueState& state, const std::array<double, 2>& readings,
                    std::int32_t& passes);

}  // namespace dialgp
