// The text of a transmitter file built from complete chains, on one datum, with the coding
// delays that this program's own baseline delays give.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "chain/ellipsoid.h"
#include "tools/complete_chains.h"

namespace dialgp::tools {

// How a shipped secondary's coding delay came about, for the file's documentation.
struct SecondaryDelays {
  std::int32_t gri = 0;
  char letter = ' ';
  std::optional<double> publishedCodingDelay;    // microseconds
  std::optional<double> publishedEmissionDelay;  // microseconds
  double baselineDelay = 0.0;  // master to secondary, as the chain precomputation finds it
  double codingDelay = 0.0;    // the value shipped
};

struct TransmitterFile {
  std::string text;  // the records, each 37 columns and CR LF
  std::vector<SecondaryDelays> delays;
};

// One record: blank, GRI (I4), letter, latitude degrees (F3.0), minutes (F2.0), seconds
// (F6.2, written with their point), hemisphere N or S, blank, longitude in the same way with
// E or W, blank, coding delay (F5.0, whole microseconds). Throws std::runtime_error for a
// value that does not fit its columns.
std::string FormatTransmitterRecord(std::int32_t gri, char letter, const ArcPosition& position,
                                    double codingDelay);

// The master-to-secondary time in microseconds on the datum's ellipsoid, exactly as the chain
// precomputation forms it from the two records' degrees, minutes and seconds: the geodesic
// distance at 299.691162109375 m/us with the secondary phase correction.
double BaselineDelay(const Datum& datum, const ArcPosition& master, const ArcPosition& secondary);

// Each chain's master record (coding delay 0) followed by its secondaries in letter order.
// Positions are the published WGS 84 ones, converted to WGS 72 for the WGS-72 datum and
// rounded to the hundredth of an arc-second. A secondary's coding delay is the published one
// where there is one, else the published emission delay less the baseline delay, rounded to
// the whole microsecond. The NAD datum takes no chain: passing one throws std::runtime_error.
TransmitterFile BuildTransmitterFile(const std::vector<Chain>& chains, const Datum& datum);

}  // namespace dialgp::tools
