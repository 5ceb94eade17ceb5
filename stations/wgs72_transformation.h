// WGS 84 to WGS 72: the inverse of the standard 7-parameter transformation EPSG:1238
// ("WGS 72 to WGS 84 (2)", the one PROJ chooses for EPSG:4326 to EPSG:4322).
#pragma once

#include "geodesy/geo_position.h"

namespace dialgp {

// The WGS 72 position of a point given on WGS 84 at zero ellipsoidal height: to geocentric
// coordinates on the WGS 84 ellipsoid, the inverse Helmert transformation (position-vector
// convention, dz = +4.5 m, rz = +0.554", scale +0.219 ppm), back to geographic coordinates on
// the WGS 72 ellipsoid. Moves a station by about 10 to 15 m.
GeoPosition Wgs84ToWgs72(GeoPosition wgs84);

}  // namespace dialgp
