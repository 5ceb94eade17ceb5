// The read of one transmitter file record.
#include "setup/transmitter_record.h"

#include "setup/select_stations.h"

namespace dialgp {

IoOutcome ReadTransmitterRecord(TransmitterRecord& record) {
  StationPosition& p = record.position;
  return ReadFormatted(kTransmitterUnit, kTransmitterRecordFormat, kToMatchingParenthesis,
                       {record.gri, record.stationLetter, p.latitudeDegrees, p.latitudeMinutes,
                        p.latitudeSeconds, p.latitudeHemisphere, p.longitudeDegrees,
                        p.longitudeMinutes, p.longitudeSeconds, p.longitudeHemisphere,
                        record.codingDelay},
                       kErrorAndEndOfFileBranches);
}

IoOutcome ReadTransmitterRecordWithEmissionDelay(TransmitterRecord& record) {
  StationPosition& p = record.position;
  return ReadFormatted(kTransmitterUnit, kTransmitterRecordWithEmissionDelayFormat,
                       kToMatchingParenthesis,
                       {record.gri, record.stationLetter, p.latitudeDegrees, p.latitudeMinutes,
                        p.latitudeSeconds, p.latitudeHemisphere, p.longitudeDegrees,
                        p.longitudeMinutes, p.longitudeSeconds, p.longitudeHemisphere,
                        record.codingDelay, record.publishedEmissionDelay},
                       kErrorAndEndOfFileBranches);
}

}  // namespace dialgp
