// Geodesy and propagation: geodesic distances, the LORAN-C secondary phase correction and
// the degrees-minutes-seconds split.
#pragma once

#include "geodesy/geodesic_inverse.h"
#include "geodesy/radians_to_dms.h"
#include "geodesy/secondary_phase.h"
