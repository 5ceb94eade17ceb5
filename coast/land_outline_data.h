// The land's rings in their compact form, as coast/decode_land.js writes them at build time:
// for each ring its first point on the grid, the index of its first step and its count of
// steps; each step two numbers, the columns and the rows to the ring's next point.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dialgp::coast {

// The grid of the points: longitude = west + column * columnDegrees, latitude = south + row *
// rowDegrees.
struct LandGrid {
  double columnDegrees;
  double rowDegrees;
  double west;
  double south;
};

extern const LandGrid kLandGrid;
extern const std::int32_t kLandRingStarts[];  // 4 numbers a ring: column, row, first step, steps
extern const std::size_t kLandRingCount;
extern const std::int16_t kLandSteps[];  // 2 numbers a step: columns, rows
extern const std::size_t kLandStepCount;

}  // namespace dialgp::coast
