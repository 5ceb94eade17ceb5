// Placeholder until this unit is written.
#include "app/gp_to_dial_readings.h"
