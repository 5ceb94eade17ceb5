// Placeholder until this unit is written.
#include "fix/solve_fix.h"
