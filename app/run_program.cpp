// Placeholder until this unit is written.
#include "app/run_program.h"

#include "recordio/io_error.h"

namespace dialgp {
void RunProgram() { StopProgram(); }
}  // namespace dialgp
