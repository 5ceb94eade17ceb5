// Lines of equal value through a field sampled on a square grid: the lines of position of a
// pair (equal readings) and the limit of reception (equal margin) of the coverage map.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "map/map_projection.h"

namespace dialgp {

// Values at the nodes of a grid, row by row; NaN where a node has none (off the map's sphere,
// or outside the area the field is wanted in).
struct NodeGrid {
  std::size_t columns = 0;
  std::size_t rows = 0;
  std::vector<double> values;

  NodeGrid() = default;
  NodeGrid(std::size_t columnCount, std::size_t rowCount);
  double at(std::size_t column, std::size_t row) const { return values[row * columns + column]; }
  double& at(std::size_t column, std::size_t row) { return values[row * columns + column]; }
  // The value at a point between the nodes (column and row as fractions), bilinear in the
  // cell that holds it; NaN when a corner of that cell has none.
  double Interpolate(MapPoint point) const;
};

// A line of a level: points in grid units (x the column, y the row), closed when it returns
// to its first point (which it then repeats last).
struct GridLine {
  std::vector<MapPoint> points;
  bool closed = false;
};

// The lines where the field passes through `level`, by marching squares: each cell with all
// four values is crossed where the level falls between two corners, at the point linear
// between them; a saddle cell joins its corners as the mean of the four does. A node equal to
// the level counts as above it. Lines end where the cells without values begin. The order of
// the lines and of their points follows the grid: the same field gives the same lines.
std::vector<GridLine> TraceLevel(const NodeGrid& grid, double level);

// The lines of each of `levels` (in increasing order), in that order, traced in one pass over
// the cells.
std::vector<std::vector<GridLine>> TraceLevels(const NodeGrid& grid,
                                               std::span<const double> levels);

// The parts of a line where `field` is at least 0, each cut where the field, linear between
// two points, reaches 0. A point where the field has no value counts as below.
std::vector<GridLine> KeepWhereNotNegative(const GridLine& line, const NodeGrid& field);

// The line with the points dropped that lie within `tolerance` (in the line's units) of the
// line through those kept on either side (Douglas and Peucker); the ends are kept.
std::vector<MapPoint> Simplify(const std::vector<MapPoint>& points, double tolerance);

}  // namespace dialgp
