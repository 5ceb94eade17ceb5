// Reception by the distances to the three stations of a chain's two pairs.
#include "rows/reception.h"

#include <cmath>

#include "text/number_text.h"
#include "fix/crossing_search.h"

namespace dialgp {

Reception ReceptionOf(const StationMetres& metres, double rangeMetres) {
  Reception reception;
  double beyond = 0.0;
  for (std::size_t station = 0; station < metres.size(); ++station) {
    // Within a station's clearance no receiver reads the chain, however small the range.
    if (metres[station] < kStationClearanceMetres) {
      return {false, station, metres[station]};
    }
    const double excess = metres[station] - rangeMetres;
    if (excess > beyond) {
      beyond = excess;
      reception = {false, station, metres[station]};
    }
  }
  return reception;
}

std::string StationName(const PreparedChain& chain, std::size_t station) {
  const char letter = station == 0 ? 'M' : chain.letters[station - 1];
  return std::to_string(chain.gri) + " " + letter;
}

std::string OutsideText(const PreparedChain& chain, const Reception& reception, double rangeKm) {
  const double kilometres = reception.metres / 1000.0;
  std::string text;
  AppendFixed(text, kilometres, 1);
  text += " km from " + StationName(chain, reception.station) + ", ";
  if (reception.metres < kStationClearanceMetres) {
    text += "within a station's clearance of ";
    AppendFixed(text, kStationClearanceMetres / 1000.0, 0);
    return text + " km";
  }
  AppendFixed(text, kilometres - rangeKm, 1);
  text += " km beyond the range of ";
  AppendFixed(text, rangeKm, rangeKm == std::floor(rangeKm) ? 0 : 1);
  return text + " km";
}

}  // namespace dialgp
