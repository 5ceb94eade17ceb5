// One station record of a transmitter file ("FWGS72.", "FNAD.", "FWGS84."): 37 fixed columns,
// then, where they are known, the published emission delay and the names.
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
//   column  38     blank (skipped)
//   columns 39-47  published emission delay in microseconds, written %9.2f; absent
//                  (the record ends at column 37) for a master and for a secondary whose
//                  emission delay is not published. Read as text: anything but a number
//                  from 0 to 100000 there (a note typed after the record) is no published
//                  value, as the dialogue ignores it too.
//   column  48     blank (skipped)
//   columns 49-96  the station's name, A48, blank-padded; absent (the record ends before
//                  it) when the file names no stations
//   columns 97-160 on a master's record, the chain's name, A64
//
// The dialogue reads the first 37 columns and nothing after them; the batch commands read the
// published emission delay as well.
// A chain's master record comes first and its secondaries follow it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "recordio/record_io.h"
#include "setup/station_position.h"

namespace dialgp {

inline constexpr std::string_view kTransmitterRecordFormat =
    "(1X,I4,A1,F3.0,F2.0,F6.2,A1,1X,F3.0,F2.0,F6.2,A1,1X,F5.0)";
// The same record with the text of its published emission delay and its names. Columns past
// the end of a record read as blanks, so a 37-column record gives blanks.
inline constexpr std::string_view kWholeTransmitterRecordFormat =
    "(1X,I4,A1,F3.0,F2.0,F6.2,A1,1X,F3.0,F2.0,F6.2,A1,1X,F5.0,1X,A9,1X,A48,A64)";
// Where the format above puts the texts after column 37, for the writer of the records.
inline constexpr std::size_t kEmissionDelayColumn = 39;
inline constexpr std::size_t kEmissionDelayWidth = 9;
inline constexpr std::size_t kStationNameColumn = 49;
inline constexpr std::size_t kStationNameWidth = 48;
inline constexpr std::size_t kChainNameColumn = kStationNameColumn + kStationNameWidth;
inline constexpr std::size_t kChainNameWidth = 64;
static_assert(kStationNameColumn == kEmissionDelayColumn + kEmissionDelayWidth + 1);

struct TransmitterRecord {
  std::int32_t gri = 0;
  char stationLetter = ' ';
  StationPosition position;             // hemispheres as read, degrees unsigned
  double codingDelay = 0.0;             // microseconds
  double publishedEmissionDelay = 0.0;  // microseconds; 0 when the record gives none
  std::string stationName;              // empty when the record names none
  std::string chainName;                // a master's; empty when the record names none
};

// Reads the next record of the transmitter unit. Error and end of file come back as the
// outcome; the fields before a failing one keep what they received.
// The record's first 37 columns: publishedEmissionDelay is left as it was.
IoOutcome ReadTransmitterRecord(TransmitterRecord& record);
// The whole record: with its published emission delay and its names, in the same way.
IoOutcome ReadWholeTransmitterRecord(TransmitterRecord& record);

}  // namespace dialgp
