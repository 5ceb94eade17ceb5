// Inverse-distance weighting of the marks' offsets. A mark's neighbours are looked for within
// the band of latitude the radius spans, the marks sorted by latitude; the distances are
// geodesics on the chain's ellipsoid.
#include "rows/offset_field.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "rows/offset_spread.h"

namespace dialgp {
namespace {

// Kilometres in a degree of latitude, taken low (the meridian degree is 110.57 km at the
// equator and more towards the poles), so that the band searched always holds the radius.
constexpr double kKilometresPerDegreeLatitude = 110.5;

// A mark closer than this to the position gives its offsets alone: the weight of the
// inverse square would overflow, and the mark is where the position is.
constexpr double kSameMarkKm = 0.001;

std::tuple<std::int32_t, char, char> KeyOf(const PreparedChain& chain) {
  return {chain.gri, chain.letters[0], chain.letters[1]};
}

}  // namespace

OffsetField::OffsetField(std::span<const KnownMark> marks, double radiusKm)
    : radiusKm_(radiusKm) {
  for (const KnownMark& mark : marks) {
    const auto key = KeyOf(*mark.chain);
    auto chain = std::find_if(chains_.begin(), chains_.end(),
                              [&](const ChainMarks& c) { return c.key == key; });
    if (chain == chains_.end()) chain = chains_.insert(chains_.end(), ChainMarks{key, {}});
    chain->marks.push_back(mark);
  }
  // Outliers by the chain's own median and spread: offsets of another chain's pairs are no
  // measure of these.
  for (ChainMarks& chain : chains_) {
    std::vector<PairOffsets> offsets;
    for (const KnownMark& mark : chain.marks) offsets.push_back(mark.offsets);
    const OffsetSpread spread = SpreadOf(offsets);
    std::vector<KnownMark> kept;
    for (const KnownMark& mark : chain.marks) {
      (IsOutlier(mark.offsets, spread) ? outliers_ : kept).push_back(mark);
    }
    std::sort(kept.begin(), kept.end(), [](const KnownMark& a, const KnownMark& b) {
      return a.place.latitude < b.place.latitude;
    });
    chain.marks = std::move(kept);
    markCount_ += chain.marks.size();
  }
  std::sort(outliers_.begin(), outliers_.end(),
            [](const KnownMark& a, const KnownMark& b) { return a.line < b.line; });
}

const OffsetField::ChainMarks* OffsetField::MarksOf(const PreparedChain& chain) const {
  const auto key = KeyOf(chain);
  for (const ChainMarks& marks : chains_) {
    if (marks.key == key && !marks.marks.empty()) return &marks;
  }
  return nullptr;
}

FieldOffsets OffsetField::At(const PreparedChain& chain, const GeoPosition& place) const {
  FieldOffsets field;
  const ChainMarks* marks = MarksOf(chain);
  if (marks == nullptr) return field;
  field.found = true;
  const std::vector<KnownMark>& list = marks->marks;
  const double band = radiusKm_ / kKilometresPerDegreeLatitude;
  const auto first = std::lower_bound(
      list.begin(), list.end(), place.latitude - band,
      [](const KnownMark& mark, double latitude) { return mark.place.latitude < latitude; });
  double weights = 0.0;
  PairOffsets sums{0.0, 0.0};
  field.nearestKm = std::numeric_limits<double>::infinity();
  for (auto mark = first; mark != list.end() && mark->place.latitude <= place.latitude + band;
       ++mark) {
    const double km = KilometresBetween(chain, place, mark->place);
    if (km > radiusKm_) continue;
    ++field.marksUsed;
    if (km < kSameMarkKm) {
      // On the mark: its offsets alone, whatever lies around.
      field.offsets = mark->offsets;
      field.nearestKm = km;
      field.marksUsed = 1;
      return field;
    }
    field.nearestKm = std::min(field.nearestKm, km);
    const double weight = 1.0 / (km * km);
    weights += weight;
    for (std::size_t pair = 0; pair < kPairCount; ++pair) sums[pair] += weight * mark->offsets[pair];
  }
  if (field.marksUsed > 0) {
    for (std::size_t pair = 0; pair < kPairCount; ++pair) field.offsets[pair] = sums[pair] / weights;
    return field;
  }
  // None within the radius: the nearest mark, wherever it lies.
  field.beyondRadius = true;
  field.marksUsed = 1;
  for (const KnownMark& mark : list) {
    const double km = KilometresBetween(chain, place, mark.place);
    if (km < field.nearestKm) {
      field.nearestKm = km;
      field.offsets = mark.offsets;
    }
  }
  return field;
}

}  // namespace dialgp
