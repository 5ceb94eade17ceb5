// A chain as a station table gives it: its master and secondaries, with the positions on
// WGS 84 and the delays the operator published.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dialgp {

// A position to the hundredth of an arc-second, as a transmitter record holds it: signed
// hundredths, latitude north positive, longitude EAST positive.
struct ArcPosition {
  std::int64_t latitudeHundredths = 0;
  std::int64_t longitudeHundredths = 0;
};

inline constexpr std::int64_t kHundredthsPerMinute = 6000;
inline constexpr std::int64_t kHundredthsPerDegree = 360000;

struct ChainStation {
  char letter = ' ';
  std::string name;
  ArcPosition wgs84;
  std::optional<double> codingDelay;    // microseconds, whole, as given
  std::optional<double> emissionDelay;  // microseconds, as given
  std::int64_t line = 0;                // the station's line in the table
};

// "8000 W (Petrozavodsk)": the station as messages name it; a station without a letter is
// named by its GRI and name alone.
std::string StationName(std::int32_t gri, const ChainStation& station);

struct StationChain {
  std::int32_t gri = 0;
  std::string name;  // empty when the table names no chains
  ChainStation master;
  // In letter order (V W X Y Z), whatever the table's: the dialogue's search for a secondary
  // runs forward from the master, so this is the order a navigator asks for them.
  std::vector<ChainStation> secondaries;
};

}  // namespace dialgp
