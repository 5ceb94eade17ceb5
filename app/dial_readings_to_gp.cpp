// Placeholder until this unit is written.
#include "app/dial_readings_to_gp.h"
