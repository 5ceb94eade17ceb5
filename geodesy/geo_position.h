// A position in degrees, as the world outside the chain model states it: lists of positions,
// start positions, station tables and datum transformations, maps and the page.
#pragma once

namespace dialgp {

// Degrees; latitude north positive, longitude EAST positive (unlike the chain model's
// west-positive radians).
struct GeoPosition {
  double latitude = 0.0;
  double longitude = 0.0;
};

}  // namespace dialgp
