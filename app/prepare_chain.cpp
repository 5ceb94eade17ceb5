// Placeholder until this unit is written.
#include "app/prepare_chain.h"
