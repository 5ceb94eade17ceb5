// A calibration that follows the area: the offsets of the known marks near a position,
// weighted by the inverse square of their distance, over the marks of the position's chain
// and pairs within a radius; beyond it the nearest mark's own. Marks whose offsets lie far
// outside the others' on their chain (as `calibrate` flags outliers) are left out. Built once,
// it never changes: rows may ask it from several threads at once.
#pragma once

#include <cstddef>
#include <span>
#include <tuple>
#include <vector>

#include "rows/known_points.h"
#include "rows/row_conversion.h"

namespace dialgp {

struct FieldOffsets {
  bool found = false;     // the chain and pairs have marks; false: no offsets
  PairOffsets offsets{};  // microseconds, per pair
  double nearestKm = 0.0;  // the distance to the nearest mark used
  bool beyondRadius = false;  // no mark within the radius: the nearest mark's offsets alone
  std::size_t marksUsed = 0;
};

class OffsetField {
 public:
  OffsetField(std::span<const KnownMark> marks, double radiusKm);

  // The offsets at the position, on the chain and pairs it is converted on.
  [[nodiscard]] FieldOffsets At(const PreparedChain& chain, const GeoPosition& place) const;

  // The marks left out as outliers, in the list's order.
  const std::vector<KnownMark>& outliers() const { return outliers_; }
  // The marks the field weighs.
  std::size_t markCount() const { return markCount_; }
  double radiusKm() const { return radiusKm_; }

 private:
  // The marks of one chain and pairs, by latitude, so that a position's neighbours are found
  // within a band of latitude.
  struct ChainMarks {
    std::tuple<std::int32_t, char, char> key;
    std::vector<KnownMark> marks;
  };
  const ChainMarks* MarksOf(const PreparedChain& chain) const;

  double radiusKm_;
  std::vector<ChainMarks> chains_;
  std::vector<KnownMark> outliers_;
  std::size_t markCount_ = 0;
};

}  // namespace dialgp
