// The text of a transmitter record, and the baseline delay that the chain precomputation
// finds between two records' positions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "chain/ellipsoid.h"
#include "stations/station_chain.h"

namespace dialgp::stations {

// One record and its CR LF: blank, GRI (I4), letter, latitude degrees (F3.0), minutes (F2.0),
// seconds (F6.2, written with their point), hemisphere N or S, blank, longitude in the same
// way with E or W, blank, coding delay (F5.0, whole microseconds): 37 columns, all that the
// dialogue reads. A published emission delay follows in columns 39-47 (F9.2) when there is
// one. Throws std::invalid_argument for a value that does not fit its columns.
std::string FormatTransmitterRecord(std::int32_t gri, char letter, const ArcPosition& position,
                                    double codingDelay,
                                    std::optional<double> publishedEmissionDelay = std::nullopt);

// The master-to-secondary time in microseconds on the datum's ellipsoid, exactly as the chain
// precomputation forms it from the two records' degrees, minutes and seconds: the geodesic
// distance at 299.691162109375 m/us with the secondary phase correction.
double BaselineDelay(const Datum& datum, const ArcPosition& master, const ArcPosition& secondary);

}  // namespace dialgp::stations
