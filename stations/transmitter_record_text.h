// The text of a transmitter record, and the baseline delay that the chain precomputation
// finds between two records' positions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "chain/ellipsoid.h"
#include "stations/station_chain.h"

namespace dialgp {

// One record and its CR LF: blank, GRI (I4), letter, latitude degrees (F3.0), minutes (F2.0),
// seconds (F6.2, written with their point), hemisphere N or S, blank, longitude in the same
// way with E or W, blank, coding delay (F5.0, whole microseconds): 37 columns, all that the
// dialogue reads. A published emission delay follows in columns 39-47 (F9.2) when there is
// one, and the station's name in columns 49-96 when it has one, with on a master's record the
// chain's name from column 97 (the layout of setup/transmitter_record.h); the record ends
// after its last text, without trailing blanks. Throws std::invalid_argument for a value that
// does not fit its columns, or a name with a control character.
std::string FormatTransmitterRecord(std::int32_t gri, char letter, const ArcPosition& position,
                                    double codingDelay,
                                    std::optional<double> publishedEmissionDelay = std::nullopt,
                                    std::string_view stationName = {},
                                    std::string_view chainName = {});

// Why a name cannot stand in a record's columns of `width`, or nullopt when it can: longer
// than the columns (counted in bytes), or holding a control character such as a line end.
std::optional<std::string> NameFault(std::string_view name, std::size_t width);

// The master-to-secondary time in microseconds on the datum's ellipsoid, exactly as the chain
// precomputation forms it from the two records' degrees, minutes and seconds: the geodesic
// distance at 299.691162109375 m/us with the secondary phase correction.
double BaselineDelay(const Datum& datum, const ArcPosition& master, const ArcPosition& secondary);

}  // namespace dialgp
