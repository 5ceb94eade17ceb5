// Placeholder until this unit is written.
#include "geodesy/radians_to_dms.h"
