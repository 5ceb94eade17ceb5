// The land's rings read from their compact form, a step at a time.
#include "coast/land_outline.h"

#include <cstdint>

#include "coast/land_outline_data.h"

namespace dialgp::coast {
namespace {

// The columns between the grid's first and last, both on the date line (a ring that crosses
// it runs on past them), and its first row, the bottom edge round the south pole: an edge
// along either is a cut of the polygons, not a shore.
constexpr std::int32_t kDateLineColumns = 99999;
constexpr std::int32_t kSouthRow = 0;

bool IsCut(std::int32_t column, std::int32_t row, std::int32_t nextColumn, std::int32_t nextRow) {
  return (column == nextColumn && column % kDateLineColumns == 0) ||
         (row == kSouthRow && nextRow == kSouthRow);
}

LandVertex VertexAt(std::int32_t column, std::int32_t row, bool cut) {
  return {kLandGrid.south + row * kLandGrid.rowDegrees,
          kLandGrid.west + column * kLandGrid.columnDegrees, cut};
}

}  // namespace

std::size_t LandRingCount() { return kLandRingCount; }

void LandRing(std::size_t ring, std::vector<LandVertex>& vertices) {
  vertices.clear();
  if (ring >= kLandRingCount) return;
  const std::int32_t* start = kLandRingStarts + 4 * ring;
  std::int32_t column = start[0];
  std::int32_t row = start[1];
  const auto first = static_cast<std::size_t>(start[2]);
  const auto count = static_cast<std::size_t>(start[3]);
  vertices.reserve(count + 1);
  vertices.push_back(VertexAt(column, row, false));
  for (std::size_t k = first; k < first + count && k < kLandStepCount; ++k) {
    const std::int32_t nextColumn = column + kLandSteps[2 * k];
    const std::int32_t nextRow = row + kLandSteps[2 * k + 1];
    vertices.push_back(VertexAt(nextColumn, nextRow, IsCut(column, row, nextColumn, nextRow)));
    column = nextColumn;
    row = nextRow;
  }
}

}  // namespace dialgp::coast
