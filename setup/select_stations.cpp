// Placeholder until this unit is written.
#include "setup/select_stations.h"
