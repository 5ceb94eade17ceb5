// The world's land as closed rings of positions: Natural Earth's 1:50 m land polygons (public
// domain), decoded at build time from npm's world-atlas and carried in the program, for the
// coast drawn under the maps.
#pragma once

#include <cstddef>
#include <vector>

namespace dialgp::coast {

struct LandVertex {
  double latitude = 0.0;   // degrees, north positive
  // Degrees, EAST positive, from -180 to 180 but for the rings that cross the date line,
  // which run on beyond it (to 190 E, or -190) rather than jump to its other side.
  double longitude = 0.0;
  // The edge from the ring's previous vertex to this one is no shore but where the polygons
  // are cut: along the date line, or along the bottom of the grid round the south pole.
  bool cut = false;
};

// The number of rings: outer shores and the shores of the lakes and seas inside them, which
// together fill the land by the even-odd rule.
std::size_t LandRingCount();

// The ring's vertices, its first one repeated last, into `vertices` (cleared first).
void LandRing(std::size_t ring, std::vector<LandVertex>& vertices);

}  // namespace dialgp::coast
