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
//                  over 0 and under kPublishedEmissionDelayLimit there (a note typed after
//                  the record) is no published value, as the dialogue ignores it too.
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
#include <optional>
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
// The columns of the longest record, a master's with the chain's name in all its columns.
inline constexpr std::size_t kWholeTransmitterRecordLength = kChainNameColumn - 1 + kChainNameWidth;
// The head of the record's format: its GRI alone.
inline constexpr std::string_view kTransmitterGriFormat = "(1X,I4)";
// Each format goes on from the one before it: what all three read of a record, they read alike.
static_assert(kTransmitterRecordFormat.starts_with(
    kTransmitterGriFormat.substr(0, kTransmitterGriFormat.size() - 1)));
static_assert(kWholeTransmitterRecordFormat.starts_with(
    kTransmitterRecordFormat.substr(0, kTransmitterRecordFormat.size() - 1)));

// A published emission delay is over 0 and under this, in microseconds: five integer digits,
// as a coding delay has, and more than the period of the longest GRI (9999: 99990 us), within
// which a secondary emits. Written with the field's two decimals, a delay from 99999.995 up
// would read 100000.00, so the largest written is 99999.99.
inline constexpr double kPublishedEmissionDelayLimit = 100000.0;

// The published emission delay that the text of columns 39-47 gives: a number, blanks around
// it, over 0 and under kPublishedEmissionDelayLimit; nullopt for anything else (blanks, a
// note typed after the record).
std::optional<double> PublishedEmissionDelayIn(std::string_view field);

// Columns 39-47 for a published emission delay, %9.2f: the text from which
// PublishedEmissionDelayIn gives the delay back, to the hundredth. nullopt for a delay that
// they would not give back as a published one: written 0.00 or less, 100000.00 or more, or
// not as a number.
std::optional<std::string> EmissionDelayField(double delay);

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
// The whole record from `line`, one line of a transmitter file held by the caller (without its
// line end), read as ReadWholeTransmitterRecord reads the unit's next line. Touches no unit.
IoOutcome ReadTransmitterRecordText(std::string_view line, TransmitterRecord& record);

// The GRI of `line`, one line of a transmitter file: its columns 2-5 as the record's format
// reads them (0 for an empty line); nullopt when they are not a number. The rest of the
// line is not read, so a record whose later fields do not read still names its chain.
std::optional<std::int32_t> TransmitterRecordGri(std::string_view line);

}  // namespace dialgp
