// The graticule of the maps: parallels and meridians, labelled at the edges, with the coast the
// ground the maps are read against.
#pragma once

#include <pugixml.hpp>
#include <vector>

#include "batch/coverage_svg.h"
#include "batch/map_projection.h"

namespace dialgp::batch {

// Draws parallels and meridians at a round spacing of degrees over the map's frame, cut to it
// (by the clip path "map-frame"), with each parallel's latitude at the left edge and each
// meridian's longitude at the bottom edge. Returns the boxes of those labels.
std::vector<svg::Box> DrawGraticule(pugi::xml_node parent, const MapProjection& projection,
                                    const svg::Box& frame);

}  // namespace dialgp::batch
