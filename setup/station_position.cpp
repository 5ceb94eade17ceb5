// Storage of a station position in the station slots of a pair.
#include "setup/station_position.h"

namespace dialgp {
namespace {

// The comparison is exact, so any character other than negativeHemisphere, a blank included,
// leaves the degrees as they are.
double SignedDegrees(double degrees, char hemisphere, char negativeHemisphere) {
  return hemisphere == negativeHemisphere ? -degrees : degrees;
}

}  // namespace

void StorePosition(const StationPosition& position, StationSetup& chain, std::size_t pair,
                   PairStation station) {
  const bool master = station == PairStation::Master;
  const StationSlot latitudeSlot = master ? kMasterLatitudeSlot : kSecondaryLatitudeSlot;
  const StationSlot longitudeSlot = master ? kMasterLongitudeSlot : kSecondaryLongitudeSlot;
  // Only the degrees carry the sign: 33 degrees 30 minutes south is stored as -33 and 30. Code
  // that combines the parts must apply the sign of the degrees to the minutes and seconds as well.
  chain.stationDegrees[pair][latitudeSlot] =
      SignedDegrees(position.latitudeDegrees, position.latitudeHemisphere, kSouth);
  chain.stationMinutes[pair][latitudeSlot] = position.latitudeMinutes;
  chain.stationSeconds[pair][latitudeSlot] = position.latitudeSeconds;
  // West is the positive direction here: 75 W is stored as 75 and 139 E as -139.
  chain.stationDegrees[pair][longitudeSlot] =
      SignedDegrees(position.longitudeDegrees, position.longitudeHemisphere, kEast);
  chain.stationMinutes[pair][longitudeSlot] = position.longitudeMinutes;
  chain.stationSeconds[pair][longitudeSlot] = position.longitudeSeconds;
}

}  // namespace dialgp
