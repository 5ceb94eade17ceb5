// Where a label goes beside its mark: inside the picture's frame and clear of what is drawn.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "map/coverage_svg.h"
#include "map/map_projection.h"

namespace dialgp {

struct PlacedLabel {
  MapPoint at;              // the text's anchor point, on its baseline
  std::string_view anchor;  // "start", "middle" or "end"
  svg::Box box;             // the room the text takes
};

// Of the places round a mark `gap` pixels from it (to its right, left, above, below and at its
// corners, the ones nearest the direction (towardX, towardY) first), the first where a text of
// `width` pixels in a font of `fontSize` lies inside `frame` clear of every box of `taken`;
// failing that the first inside the frame; failing that the first moved into the frame.
PlacedLabel PlaceLabel(MapPoint mark, double width, double fontSize, double gap,
                       const svg::Box& frame, const std::vector<svg::Box>& taken,
                       double towardX = 1.0, double towardY = 0.0);

}  // namespace dialgp
