// The process-wide state of the record facility and the start and end of a run.
#include "recordio/facility.h"

#include <cstdlib>

namespace dialgp {
namespace {

// At namespace scope rather than in a function, so a statement pays no guard to reach it. No
// statement runs during static initialisation.
RecordFacility facilityState;

}  // namespace

RecordFacility& Facility() {
  if (facilityState.platform.console == nullptr) ConnectPlatform(SystemPlatform());
  return facilityState;
}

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
  // An end-of-run handler must not return; if one does, the process still ends with 0.
  std::exit(0);
}

}  // namespace dialgp
