// A position given by latitude and longitude, as station tables and datum transformations
// state it.
#pragma once

namespace dialgp {

// Degrees; latitude north positive, longitude EAST positive (the sources' convention, unlike
// the program's west-positive longitudes).
struct GeographicPosition {
  double latitude = 0.0;
  double longitude = 0.0;
};

}  // namespace dialgp
