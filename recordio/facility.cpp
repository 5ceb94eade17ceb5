// The process-wide state of the record facility and the start and end of a run.
#include "recordio/facility.h"

#include <cstdlib>

namespace dialgp {

// No statement runs during static initialisation, so the state is set up before any use.
RecordFacility facilityState;

void ConnectPlatform(const Platform& platform) {
  RecordFacility& facility = facilityState;
  facility.platform = platform;
  facility.console = ConsoleState{};
  facility.fileUnits.clear();
}

void EndRun() {
  RecordFacility& facility = Facility();
  facility.platform.console->Flush();
  if (facility.platform.endRun != nullptr) facility.platform.endRun();
  // The run ends in the platform alone (the process's exit, or a test's end of its run); a
  // platform without its end, or whose end returns, is a fault of the program.
  std::abort();
}

}  // namespace dialgp
