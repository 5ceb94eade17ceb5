// The offsets of a calibration's known points summed up robustly: their median per pair and
// the median absolute deviation about it, so that one mistyped reading neither moves the
// suggested --asf nor hides among the others.
#pragma once

#include <span>
#include <string>

#include "rows/row_conversion.h"

namespace dialgp {

struct OffsetSpread {
  PairOffsets median{0.0, 0.0};     // microseconds, per pair
  PairOffsets deviation{0.0, 0.0};  // the median absolute deviation about it, microseconds
};

// The median and its deviation of each pair's offsets; zeros for no offsets.
OffsetSpread SpreadOf(std::span<const PairOffsets> offsets);

// True when either pair's offset lies more than five deviations and more than 1 us from its
// median: a typo or a misidentified mark rather than the signal's own delay.
bool IsOutlier(const PairOffsets& offsets, const OffsetSpread& spread);

// "0.52,-0.31": offsets to 0.01 us, as --asf takes them.
std::string OffsetsText(const PairOffsets& offsets);

}  // namespace dialgp
