// The process-wide state of the record facility and the start and end of a run.
#include "recordio/facility.h"

#include <cstdlib>

namespace dialgp {
namespace {

RecordFacility& FacilityState() {
  static RecordFacility facility;
  return facility;
}

}  // namespace

RecordFacility& Facility() {
  RecordFacility& facility = FacilityState();
  if (facility.platform.console == nullptr) ConnectPlatform(SystemPlatform());
  return facility;
}

void ConnectPlatform(const Platform& platform) {
  RecordFacility& facility = FacilityState();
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
