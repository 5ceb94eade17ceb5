// The coast under a map: the land filled in a pale tint and its shore as a thin line, on the
// map's projection and cut to its frame, drawn before everything else.
#pragma once

#include <pugixml.hpp>
#include <string_view>

#include "map/coverage_svg.h"
#include "map/map_projection.h"

namespace dialgp {

// Appends the group of class "coast" to `parent`: a path of the land within `frame` (filled
// by the even-odd rule, so that lakes and inland seas stay open) and a path of the shore,
// clipped by the clip path `clipId` of the frame. `tolerance` is how far, in pixels, a drawn
// shore may stray from the 1:50 m one.
void DrawCoast(pugi::xml_node parent, const MapProjection& projection, const svg::Box& frame,
               std::string_view clipId, double tolerance = 0.3);

}  // namespace dialgp
