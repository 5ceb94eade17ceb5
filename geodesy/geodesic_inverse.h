// Distance and direction between two positions on the reference ellipsoid, in closed form.
#pragma once

namespace dialgp {

// Sodano's non-iterative inverse on the auxiliary sphere, to the second power of the
// flattening. a and b are the semi-axes in metres; latitudes in radians, north positive;
// longitudes in radians, WEST positive, within +-pi. flag <= 0.0 makes the call recompute the
// process-wide ellipsoid terms from a and b and set flag to 1.0. distance is in the unit of b;
// azimuth in [0, 2*pi) is the direction at point 1, clockwise from north, pointing directly
// away from point 2.
void GeodesicInverse(double a, double b, double lat1, double lon1, double lat2, double lon2,
                     double& flag, double& distance, double& azimuth);

}  // namespace dialgp
