// The readings of a target chain and pairs at a fix: what a receiver set to other pairs of the
// chain, or to another chain, shows where the row's own readings put it (`dialgp retd`).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "rows/batch_options.h"
#include "stations/chain_catalog.h"
#include "rows/reception.h"
#include "rows/row_conversion.h"

namespace dialgp {

// The chain and pairs a row's fix is read on: --to-chain, else the row's own chain; on it
// --to-pairs, else the row's own pairs when it is the row's chain and (letters ' ') the
// chain's first two secondaries when it is another.
struct TargetChoice {
  std::int32_t gri = 0;
  std::array<char, kPairCount> letters{' ', ' '};
};
[[nodiscard]] TargetChoice TargetChoiceOf(const BatchOptions& options,
                                          const PreparedChain& rowChain);

struct TargetReadings {
  const PreparedChain* chain = nullptr;
  // Outside: no receiver there reads the target's three stations; readings and accuracy are
  // then the model's alone and not shown.
  Reception reception;
  PairReadings readings{};  // computed, without offsets: a row's --asf is its own pairs'
  FixAccuracy accuracy;   // of a fix on the target pairs there
};

// The target's readings at the fix, and its reception there within `rangeKm`.
[[nodiscard]] TargetReadings ReadingsOnTarget(const PreparedChain& target, const GeoPosition& fix,
                                              double sigma, double rangeKm);

}  // namespace dialgp
