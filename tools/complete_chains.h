// The chains of the station table that are complete enough to ship in a transmitter file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/station_table.h"

namespace dialgp::tools {

// A position to the hundredth of an arc-second, as a transmitter record holds it: signed
// hundredths, latitude north positive, longitude EAST positive.
struct ArcPosition {
  std::int64_t latitudeHundredths = 0;
  std::int64_t longitudeHundredths = 0;
};

struct ChainStation {
  char letter = ' ';
  std::string name;
  ArcPosition wgs84;  // as published, taken as WGS 84
  std::optional<double> publishedCodingDelay;    // microseconds
  std::optional<double> publishedEmissionDelay;  // microseconds
};

struct Chain {
  std::int32_t gri = 0;
  std::string name;
  ChainStation master;
  std::vector<ChainStation> secondaries;  // in letter order
};

// A chain is complete when its master and at least two lettered secondaries have positions
// given to 0.1 arc-second or better and each of those secondaries has a published coding
// delay or emission delay. Such chains are returned in GRI order, each with only the
// secondaries that qualify, in letter order; the rest of the table is left out. Throws
// std::runtime_error when the table holds two complete chains of one GRI, two qualifying
// secondaries of one letter, or a field that does not read as a number.
std::vector<Chain> SelectCompleteChains(const std::vector<StationRow>& rows);

}  // namespace dialgp::tools
