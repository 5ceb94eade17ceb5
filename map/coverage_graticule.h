// The graticule of the maps: parallels and meridians, labelled at the edges, with the coast the
// ground the maps are read against.
#pragma once

#include <pugixml.hpp>
#include <vector>

#include "map/coverage_svg.h"
#include "map/map_projection.h"

namespace dialgp {

// Draws parallels and meridians at a round spacing of degrees over the map's frame, cut to it
// (by the clip path "map-frame"), with each parallel's latitude at the left edge and each
// meridian's longitude at the bottom edge. Returns the boxes of those labels.
std::vector<svg::Box> DrawGraticule(pugi::xml_node parent, const MapProjection& projection,
                                    const svg::Box& frame);

}  // namespace dialgp
