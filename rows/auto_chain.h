// The chain and pairs of a row found from its readings and its start: every chain of the
// transmitter file with every choice of two of its secondaries (pair 1 the earlier in the
// file) is a candidate, and
// the candidates whose fix from the start lies within reception and within a radius of the
// start are kept, nearest the start first.
//
// Most candidates are ruled out without a fix: by the span their pairs can read, by the
// start's distance from their stations, and by the readings' gradients at the start, which
// bound how far the readings can move within the radius.
#pragma once

#include <cstdint>
#include <vector>

#include "rows/batch_options.h"
#include "stations/chain_catalog.h"
#include "rows/reading_span.h"
#include "rows/row_conversion.h"

namespace dialgp {

// A candidate that gives a fix within the radius.
struct AutoFix {
  const PreparedChain* chain = nullptr;
  GeoPosition place;
  double startKm = 0.0;  // from the start
  std::int32_t passes = 0;
  FixAccuracy accuracy;
};

class AutoChainChoice {
 public:
  // Prepares every chain and pair choice of the catalog's file. The catalog must
  // outlive the choice.
  AutoChainChoice(ChainCatalog& catalog, const BatchOptions& options);

  // Replaces `fixes` with the candidates whose fix from `start` lies within reception and
  // within the radius of it, nearest the start first. Returns the number of candidates whose
  // pairs can read the readings at all.
  std::size_t Choose(const PairReadings& observed, const PairOffsets& offsets,
                     const GeoPosition& start, std::vector<AutoFix>& fixes);

  // The started fixes solved so far, over all rows: what the screens leave to the solver.
  [[nodiscard]] std::int64_t startedFixes() const { return startedFixes_; }
  [[nodiscard]] std::size_t candidateCount() const { return candidates_.size(); }

 private:
  struct Candidate {
    const PreparedChain* chain = nullptr;
    std::array<ReadingSpan, kPairCount> spans{};
  };
  // False when the readings cannot be those of a position within the radius of the start.
  [[nodiscard]] bool MayHoldFix(const Candidate& candidate, const PairReadings& computed,
                                const ReadingsWithAccuracy& atStart) const;

  std::vector<Candidate> candidates_;
  double rangeMetres_ = 0.0;
  double radiusMetres_ = 0.0;
  double sigma_ = 0.0;
  std::int64_t startedFixes_ = 0;
};

}  // namespace dialgp
