// The read of one transmitter file record.
#include "setup/transmitter_record.h"

#include <array>
#include <charconv>
#include <span>
#include <string_view>
#include <system_error>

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
  std::array<char, 9> delay{};
  const IoOutcome outcome =
      ReadFormatted(kTransmitterUnit, kTransmitterRecordWithEmissionDelayFormat,
                    kToMatchingParenthesis,
                    {record.gri, record.stationLetter, p.latitudeDegrees, p.latitudeMinutes,
                     p.latitudeSeconds, p.latitudeHemisphere, p.longitudeDegrees,
                     p.longitudeMinutes, p.longitudeSeconds, p.longitudeHemisphere,
                     record.codingDelay, std::span<char>(delay)},
                    kErrorAndEndOfFileBranches);
  record.publishedEmissionDelay = 0.0;
  if (outcome != IoOutcome::Done) return outcome;
  std::string_view text(delay.data(), delay.size());
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  double value = 0.0;
  const std::from_chars_result read =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (!text.empty() && read.ec == std::errc{} && read.ptr == text.data() + text.size() &&
      value > 0.0 && value < 100000.0) {
    record.publishedEmissionDelay = value;
  }
  return outcome;
}

}  // namespace dialgp
