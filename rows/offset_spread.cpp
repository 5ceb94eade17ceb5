// Medians by partial sorting: nth_element, and for an even count the largest of the lower half.
#include "rows/offset_spread.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "text/number_text.h"

namespace dialgp {
namespace {

// Deviations beyond this many times the median absolute deviation are outliers...
constexpr double kOutlierDeviations = 5.0;
// ...when they are also larger than this, in microseconds: a spread of a few hundredths would
// otherwise call a good point an outlier for a tenth of a microsecond.
constexpr double kOutlierFloorMicroseconds = 1.0;

double MedianOf(std::vector<double>& values) {
  if (values.empty()) return 0.0;
  const std::size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle),
                   values.end());
  const double upper = values[middle];
  if (values.size() % 2 == 1) return upper;
  const double lower =
      *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle));
  return (lower + upper) / 2.0;
}

}  // namespace

OffsetSpread SpreadOf(std::span<const PairOffsets> offsets) {
  OffsetSpread spread;
  std::vector<double> values(offsets.size());
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    for (std::size_t i = 0; i < offsets.size(); ++i) values[i] = offsets[i][pair];
    spread.median[pair] = MedianOf(values);
    for (std::size_t i = 0; i < offsets.size(); ++i) {
      values[i] = std::fabs(offsets[i][pair] - spread.median[pair]);
    }
    spread.deviation[pair] = MedianOf(values);
  }
  return spread;
}

bool IsOutlier(const PairOffsets& offsets, const OffsetSpread& spread) {
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    const double off = std::fabs(offsets[pair] - spread.median[pair]);
    if (off > kOutlierDeviations * spread.deviation[pair] && off > kOutlierFloorMicroseconds) {
      return true;
    }
  }
  return false;
}

std::string OffsetsText(const PairOffsets& offsets) {
  std::string text;
  AppendFixed(text, offsets[0], 2);
  text += ',';
  AppendFixed(text, offsets[1], 2);
  return text;
}

}  // namespace dialgp
