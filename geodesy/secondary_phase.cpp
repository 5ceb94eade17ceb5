// Placeholder until this unit is written.
#include "geodesy/secondary_phase.h"
