// Placeholder until this unit is written.
#include "geodesy/geodesic_inverse.h"
