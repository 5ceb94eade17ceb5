// Marching squares, the cutting of lines at a limit, and their simplification.
#include "map/coverage_contours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>

namespace dialgp {
namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// The sides of a cell; a crossing of the level lies on one of them.
enum Side : std::uint8_t { kTop, kRight, kBottom, kLeft };

// The sides a cell's lines join, by which of its corners are above the level (top left 1, top
// right 2, bottom right 4, bottom left 8). The saddles, 5 and 10, are joined as their centre
// decides and are not read from here.
constexpr std::array<std::array<Side, 2>, 16> kJoinedSides{{
    {kTop, kTop},       // 0: no line
    {kLeft, kTop},      // 1
    {kTop, kRight},     // 2
    {kLeft, kRight},    // 3
    {kRight, kBottom},  // 4
    {kTop, kTop},       // 5: saddle
    {kTop, kBottom},    // 6
    {kLeft, kBottom},   // 7
    {kBottom, kLeft},   // 8
    {kTop, kBottom},    // 9
    {kTop, kTop},       // 10: saddle
    {kRight, kBottom},  // 11
    {kLeft, kRight},    // 12
    {kTop, kRight},     // 13
    {kLeft, kTop},      // 14
    {kTop, kTop},       // 15: no line
}};

// One piece of a line in one cell, between crossings on two of its sides. A crossing is known
// by the grid edge it lies on, which the cell on the other side of that edge shares.
struct Segment {
  std::array<std::size_t, 2> edges{};
  std::array<MapPoint, 2> points{};
};

class CellTracer {
 public:
  explicit CellTracer(const NodeGrid& grid) : grid_(grid) {}

  // The segments of the cell at one level, which the cell's corners, all with values, lie on
  // both sides of.
  void Trace(std::size_t column, std::size_t row, double level, std::vector<Segment>& segments) {
    level_ = level;
    const double topLeft = grid_.at(column, row);
    const double topRight = grid_.at(column + 1, row);
    const double bottomRight = grid_.at(column + 1, row + 1);
    const double bottomLeft = grid_.at(column, row + 1);
    const unsigned corners = (topLeft >= level_ ? 1u : 0u) | (topRight >= level_ ? 2u : 0u) |
                             (bottomRight >= level_ ? 4u : 0u) | (bottomLeft >= level_ ? 8u : 0u);
    if (corners == 0 || corners == 15) return;
    if (corners == 5 || corners == 10) {
      // The centre above joins the corners above across the cell and cuts off those below.
      const bool centreAbove = (topLeft + topRight + bottomRight + bottomLeft) / 4.0 >= level_;
      const bool cutTopRight = (corners == 5) == centreAbove;
      if (cutTopRight) {
        segments.push_back(Join(column, row, kTop, kRight));
        segments.push_back(Join(column, row, kBottom, kLeft));
      } else {
        segments.push_back(Join(column, row, kLeft, kTop));
        segments.push_back(Join(column, row, kRight, kBottom));
      }
      return;
    }
    segments.push_back(Join(column, row, kJoinedSides[corners][0], kJoinedSides[corners][1]));
  }

 private:
  Segment Join(std::size_t column, std::size_t row, Side from, Side to) const {
    Segment segment;
    Cross(column, row, from, segment.edges[0], segment.points[0]);
    Cross(column, row, to, segment.edges[1], segment.points[1]);
    return segment;
  }

  // The crossing on a side of the cell: the horizontal edge from node (c, r) to (c + 1, r) is
  // numbered 2 (r columns + c), the vertical one from (c, r) to (c, r + 1) one more.
  void Cross(std::size_t column, std::size_t row, Side side, std::size_t& edge,
             MapPoint& point) const {
    const bool horizontal = side == kTop || side == kBottom;
    const std::size_t fromColumn = column + (side == kRight ? 1 : 0);
    const std::size_t fromRow = row + (side == kBottom ? 1 : 0);
    const std::size_t toColumn = fromColumn + (horizontal ? 1 : 0);
    const std::size_t toRow = fromRow + (horizontal ? 0 : 1);
    const double from = grid_.at(fromColumn, fromRow);
    const double to = grid_.at(toColumn, toRow);
    const double t = (level_ - from) / (to - from);
    edge = 2 * (fromRow * grid_.columns + fromColumn) + (horizontal ? 0 : 1);
    point = horizontal
                ? MapPoint{static_cast<double>(fromColumn) + t, static_cast<double>(fromRow)}
                : MapPoint{static_cast<double>(fromColumn), static_cast<double>(fromRow) + t};
  }

  const NodeGrid& grid_;
  double level_ = 0.0;
};

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// The segments joined into lines through the edges they share: the open lines first, each from
// its end met first in the grid's order, then the closed ones. An edge holds one end of a
// segment (at the rim of the field) or two (of the segments of the cells on its two sides);
// `atEdge`, one entry per edge of the grid and all kNone, finds the first, and is left so.
std::vector<GridLine> JoinSegments(const std::vector<Segment>& segments,
                                   std::vector<std::size_t>& atEdge) {
  // The ends of the segments are numbered 2 s and 2 s + 1.
  std::vector<std::size_t> partner(2 * segments.size(), kNone);
  for (std::size_t end = 0; end < partner.size(); ++end) {
    std::size_t& first = atEdge[segments[end / 2].edges[end % 2]];
    if (first == kNone) {
      first = end;
    } else {
      partner[first] = end;
      partner[end] = first;
    }
  }
  for (const Segment& segment : segments) {
    atEdge[segment.edges[0]] = kNone;
    atEdge[segment.edges[1]] = kNone;
  }

  std::vector<bool> used(segments.size(), false);
  std::vector<GridLine> lines;
  const auto walk = [&](std::size_t startEnd) {
    GridLine line;
    std::size_t end = startEnd;
    line.points.push_back(segments[end / 2].points[end % 2]);
    for (;;) {
      const std::size_t segment = end / 2;
      used[segment] = true;
      const std::size_t otherEnd = end ^ 1u;
      line.points.push_back(segments[segment].points[otherEnd % 2]);
      const std::size_t next = partner[otherEnd];
      if (next == kNone) break;
      if (used[next / 2]) {
        line.closed = next == startEnd;
        break;
      }
      end = next;
    }
    lines.push_back(std::move(line));
  };
  for (std::size_t end = 0; end < partner.size(); ++end) {
    if (partner[end] == kNone && !used[end / 2]) walk(end);
  }
  for (std::size_t s = 0; s < segments.size(); ++s) {
    if (!used[s]) walk(2 * s);
  }
  return lines;
}

// The distance of p from the segment a-b.
double DistanceFromSegment(MapPoint p, MapPoint a, MapPoint b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

NodeGrid::NodeGrid(std::size_t columnCount, std::size_t rowCount)
    : columns(columnCount), rows(rowCount), values(columnCount * rowCount, kNoValue) {}

double NodeGrid::Interpolate(MapPoint point) const {
  if (columns < 2 || rows < 2 || !(point.x >= 0.0) || !(point.y >= 0.0)) return kNoValue;
  const double lastColumn = static_cast<double>(columns - 1);
  const double lastRow = static_cast<double>(rows - 1);
  if (point.x > lastColumn || point.y > lastRow) return kNoValue;
  const double cellX = std::min(std::floor(point.x), lastColumn - 1.0);
  const double cellY = std::min(std::floor(point.y), lastRow - 1.0);
  const auto column = static_cast<std::size_t>(cellX);
  const auto row = static_cast<std::size_t>(cellY);
  const double u = point.x - cellX;
  const double v = point.y - cellY;
  const double top = at(column, row) * (1.0 - u) + at(column + 1, row) * u;
  const double bottom = at(column, row + 1) * (1.0 - u) + at(column + 1, row + 1) * u;
  return top * (1.0 - v) + bottom * v;
}

std::vector<std::vector<GridLine>> TraceLevels(const NodeGrid& grid,
                                               std::span<const double> levels) {
  std::vector<std::vector<Segment>> segments(levels.size());
  if (grid.columns >= 2 && grid.rows >= 2 && !levels.empty()) {
    CellTracer tracer(grid);
    const double* const values = grid.values.data();
    for (std::size_t row = 0; row + 1 < grid.rows; ++row) {
      const double* top = values + row * grid.columns;
      const double* bottom = top + grid.columns;
      for (std::size_t column = 0; column + 1 < grid.columns; ++column) {
        const double corners[4] = {top[column], top[column + 1], bottom[column + 1],
                                   bottom[column]};
        if (std::isnan(corners[0]) || std::isnan(corners[1]) || std::isnan(corners[2]) ||
            std::isnan(corners[3])) {
          continue;
        }
        const double lowest =
            std::min(std::min(corners[0], corners[1]), std::min(corners[2], corners[3]));
        const double highest =
            std::max(std::max(corners[0], corners[1]), std::max(corners[2], corners[3]));
        // The levels above the lowest corner and not above the highest: the first above it
        // by halving, then on while they are not above the highest.
        std::size_t from = 0;
        std::size_t to = levels.size();
        while (from < to) {
          const std::size_t middle = from + (to - from) / 2;
          if (levels[middle] <= lowest) {
            from = middle + 1;
          } else {
            to = middle;
          }
        }
        for (std::size_t k = from; k < levels.size() && levels[k] <= highest; ++k) {
          tracer.Trace(column, row, levels[k], segments[k]);
        }
      }
    }
  }
  std::vector<std::size_t> atEdge(2 * grid.columns * grid.rows, kNone);
  std::vector<std::vector<GridLine>> lines;
  lines.reserve(levels.size());
  for (const std::vector<Segment>& level : segments) lines.push_back(JoinSegments(level, atEdge));
  return lines;
}

std::vector<GridLine> TraceLevel(const NodeGrid& grid, double level) {
  return std::move(TraceLevels(grid, std::span<const double>(&level, 1)).front());
}

std::vector<GridLine> KeepWhereNotNegative(const GridLine& line, const NodeGrid& field) {
  std::vector<GridLine> parts;
  GridLine part;
  const auto finish = [&] {
    if (part.points.size() >= 2) parts.push_back(std::move(part));
    part = GridLine{};
  };
  double previousValue = kNoValue;
  for (std::size_t k = 0; k < line.points.size(); ++k) {
    const MapPoint point = line.points[k];
    const double value = field.Interpolate(point);
    const bool inside = value >= 0.0;
    if (k > 0) {
      const bool wasInside = previousValue >= 0.0;
      if (inside != wasInside && !std::isnan(value) && !std::isnan(previousValue)) {
        const MapPoint previous = line.points[k - 1];
        const double t = previousValue / (previousValue - value);
        part.points.push_back(
            {previous.x + t * (point.x - previous.x), previous.y + t * (point.y - previous.y)});
      }
      if (wasInside && !inside) finish();
    }
    if (inside) part.points.push_back(point);
    previousValue = value;
  }
  finish();
  // A closed line inside all along stays closed; one cut somewhere has its first part join
  // its last across the closing point.
  if (line.closed) {
    if (parts.size() == 1 && parts.front().points.size() == line.points.size()) {
      parts.front().closed = true;
    } else if (parts.size() >= 2 && field.Interpolate(line.points.front()) >= 0.0) {
      GridLine& last = parts.back();
      last.points.insert(last.points.end(), parts.front().points.begin() + 1,
                         parts.front().points.end());
      parts.front() = std::move(last);
      parts.pop_back();
    }
  }
  return parts;
}

std::vector<MapPoint> Simplify(const std::vector<MapPoint>& points, double tolerance) {
  if (points.size() <= 2) return points;
  std::vector<bool> keep(points.size(), false);
  keep.front() = true;
  keep.back() = true;
  std::vector<std::pair<std::size_t, std::size_t>> spans{{0, points.size() - 1}};
  while (!spans.empty()) {
    const auto [first, last] = spans.back();
    spans.pop_back();
    double farthest = -1.0;
    std::size_t at = first;
    for (std::size_t k = first + 1; k < last; ++k) {
      const double distance = DistanceFromSegment(points[k], points[first], points[last]);
      if (distance > farthest) {
        farthest = distance;
        at = k;
      }
    }
    if (farthest > tolerance) {
      keep[at] = true;
      spans.emplace_back(at, last);
      spans.emplace_back(first, at);
    }
  }
  std::vector<MapPoint> kept;
  for (std::size_t k = 0; k < points.size(); ++k) {
    if (keep[k]) kept.push_back(points[k]);
  }
  return kept;
}

}  // namespace dialgp
