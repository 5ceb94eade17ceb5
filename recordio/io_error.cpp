// Placeholder until this unit is written.
#include "recordio/io_error.h"
#include "recordio/platform.h"

#include <cstdlib>

namespace dialgp {
void StopProgram() { std::exit(0); }
void ConnectPlatform(const Platform&) {}
Platform SystemPlatform() { return {}; }
}  // namespace dialgp
