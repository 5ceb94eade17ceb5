// One station record of a transmitter file ("FWGS72.", "FNAD.", "FWGS84."): 37 fixed columns.
//
//   column  1      blank (skipped)
//   columns 2-5    GRI of the station's chain, I4
//   column  6      station letter, A1
//   columns 7-17   latitude: degrees F3.0, minutes F2.0, seconds F6.2
//   column  18     latitude hemisphere: "S" south, any other character north
//   column  19     blank (skipped)
//   columns 20-30  longitude: degrees F3.0, minutes F2.0, seconds F6.2
//   column  31     longitude hemisphere: "E" east, any other character west
//   column  32     blank (skipped)
//   columns 33-37  coding delay in microseconds, F5.0 (read and not used for a master)
//
// A chain's master record comes first and its secondaries follow it.
#pragma once

#include <cstdint>
#include <string_view>

#include "recordio/record_io.h"
#include "setup/station_position.h"

namespace dialgp {

inline constexpr std::string_view kTransmitterRecordFormat =
    "(1X,I4,A1,F3.0,F2.0,F6.2,A1,1X,F3.0,F2.0,F6.2,A1,1X,F5.0)";

struct TransmitterRecord {
  std::int32_t gri = 0;
  char stationLetter = ' ';
  StationPosition position;  // hemispheres as read, degrees unsigned
  double codingDelay = 0.0;  // microseconds
};

// Reads the next record of the transmitter unit. Error and end of file come back as the
// outcome; the fields before a failing one keep what they received.
IoOutcome ReadTransmitterRecord(TransmitterRecord& record);

}  // namespace dialgp
