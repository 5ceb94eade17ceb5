// The places round a mark, tried in order.
#include "map/label_placement.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace dialgp {
namespace {

struct Candidate {
  double dx;  // direction from the mark
  double dy;
  std::string_view anchor;
};

// Right, left, above, below, then the corners.
constexpr std::array<Candidate, 8> kCandidates{{{1.0, 0.0, "start"},
                                                 {-1.0, 0.0, "end"},
                                                 {0.0, -1.0, "middle"},
                                                 {0.0, 1.0, "middle"},
                                                 {0.7, -0.7, "start"},
                                                 {-0.7, -0.7, "end"},
                                                 {0.7, 0.7, "start"},
                                                 {-0.7, 0.7, "end"}}};

PlacedLabel At(MapPoint mark, const Candidate& c, double width, double fontSize, double gap) {
  const double x = mark.x + c.dx * gap;
  // The text's middle height at the mark's height beside it, its top or bottom above or below.
  const double middleY = mark.y + c.dy * (gap + fontSize * 0.45);
  const double baseline = middleY + fontSize * 0.35;
  const double left = c.anchor == "start" ? x : c.anchor == "end" ? x - width : x - width / 2.0;
  return {{x, baseline}, c.anchor,
          {left - 2.0, baseline - fontSize * 0.85, left + width + 2.0, baseline + fontSize * 0.3}};
}

}  // namespace

PlacedLabel PlaceLabel(MapPoint mark, double width, double fontSize, double gap,
                       const svg::Box& frame, const std::vector<svg::Box>& taken, double towardX,
                       double towardY) {
  std::array<Candidate, kCandidates.size()> order = kCandidates;
  std::stable_sort(order.begin(), order.end(), [&](const Candidate& a, const Candidate& b) {
    return a.dx * towardX + a.dy * towardY > b.dx * towardX + b.dy * towardY;
  });
  std::optional<PlacedLabel> inside;
  for (const Candidate& candidate : order) {
    const PlacedLabel label = At(mark, candidate, width, fontSize, gap);
    if (!frame.Holds(label.box)) continue;
    if (std::none_of(taken.begin(), taken.end(),
                     [&](const svg::Box& other) { return other.Overlaps(label.box); })) {
      return label;
    }
    if (!inside) inside = label;
  }
  if (inside) return *inside;
  // Too near an edge everywhere: the first place, moved into the frame as far as it fits.
  PlacedLabel label = At(mark, order.front(), width, fontSize, gap);
  const double shiftX = std::max(frame.left - label.box.left, 0.0) -
                        std::max(label.box.right - frame.right, 0.0);
  const double shiftY = std::max(frame.top - label.box.top, 0.0) -
                        std::max(label.box.bottom - frame.bottom, 0.0);
  label.at = {label.at.x + shiftX, label.at.y + shiftY};
  label.box = {label.box.left + shiftX, label.box.top + shiftY, label.box.right + shiftX,
               label.box.bottom + shiftY};
  return label;
}

}  // namespace dialgp
