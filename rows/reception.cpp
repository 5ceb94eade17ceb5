// Reception in the rows' messages.
#include "rows/reception.h"

#include <cmath>

#include "text/number_text.h"

namespace dialgp {

namespace {

// Station 0 is the master; station n is the secondary of pair n - 1, so `station` must not exceed
// the number of letters.
std::string StationName(std::int32_t gri, std::span<const char> letters, std::size_t station) {
  const char letter = station == 0 ? 'M' : letters[station - 1];
  return std::to_string(gri) + " " + letter;
}

}  // namespace

std::string StationName(const PreparedChain& chain, std::size_t station) {
  return StationName(chain.gri, chain.letters, station);
}

std::string OutsideText(const PreparedChain& chain, const Reception& reception, double rangeKm) {
  return OutsideText(chain.gri, chain.letters, reception, rangeKm);
}

std::string OutsideText(std::int32_t gri, std::span<const char> letters, const Reception& reception,
                        double rangeKm) {
  const double kilometres = reception.metres / 1000.0;
  std::string text;
  AppendFixed(text, kilometres, 1);
  text += " km from " + StationName(gri, letters, reception.station) + ", ";
  // Tested before the range: a position too near a station is not beyond the range, and 0.4 km
  // less 2000 km would be written as -1999.6 km beyond it.
  if (WithinClearance(reception.metres)) {
    text += "within a station's clearance of ";
    AppendFixed(text, kStationClearanceMetres / 1000.0, 0);
    return text + " km";
  }
  AppendFixed(text, kilometres - rangeKm, 1);
  text += " km beyond the range of ";
  // A whole range is written without decimals, 2000, and another with one, 1852.5.
  AppendFixed(text, rangeKm, rangeKm == std::floor(rangeKm) ? 0 : 1);
  return text + " km";
}

}  // namespace dialgp
