// One step of the fix solvers: an estimate moved by a displacement north and east in metres,
// through the radii of curvature there, with the longitude kept within +-pi.
#pragma once

#include <optional>

#include "chain/ellipsoid.h"
#include "fix/solve_fix.h"

namespace dialgp {

// Moves (latitude, longitude), radians north and WEST positive, by dN metres north and dE
// metres east, with the radii of curvature at the estimate before it moves. A step that is
// not finite, that would turn more than once round the earth in longitude (at or next to a
// pole) or take the latitude past a pole leaves the estimate where it was and gives the
// outcome that ends the solution; a step taken gives none.
// sinPhi and cosPhi are the sine and cosine of the latitude before the step, which the
// solvers' pass has already worked out.
[[nodiscard]] std::optional<FixOutcome> StepEstimate(const Ellipsoid& ellipsoid, double sinPhi,
                                                     double cosPhi, double dN, double dE,
                                                     double& latitude, double& longitude);

}  // namespace dialgp
