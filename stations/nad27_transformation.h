// WGS 84 to NAD 27 through PROJ: the EPSG transformation that PROJ ranks first at the position
// among those that need no grid file, so the result is the same on every machine whatever
// grids it has installed.
#pragma once

#include <string>

#include "geodesy/geo_position.h"

namespace dialgp {

struct Nad27Conversion {
  // False outside NAD 27's area of use, where no transformation without a grid covers the
  // position, or when PROJ is not there.
  bool ok = false;
  GeoPosition nad27;  // when ok
  // PROJ's name of the operation taken, e.g. "Inverse of NAD27 to WGS 84 (4)" (EPSG:1173).
  std::string transformation;
  double accuracyMetres = -1.0;  // the operation's stated accuracy; -1 when unknown
  std::string message;           // when not ok: why
};

// The NAD 27 position of a point given on WGS 84 at zero ellipsoidal height. PROJ
// (libproj) is loaded at the first call, not at the program's start; without it every call
// answers not ok. Safe to call from several threads (the calls take turns).
Nad27Conversion Wgs84ToNad27(GeoPosition wgs84);

}  // namespace dialgp
