// The read of one transmitter file record.
#include "setup/transmitter_record.h"

#include <array>
#include <charconv>
#include <span>
#include <string_view>
#include <system_error>

#include "setup/select_stations.h"

namespace dialgp {
namespace {

// A text field without the blanks that pad it.
std::string_view WithoutBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

IoOutcome ReadTransmitterRecord(TransmitterRecord& record) {
  StationPosition& p = record.position;
  return ReadFormatted(kTransmitterUnit, kTransmitterRecordFormat, kToMatchingParenthesis,
                       {record.gri, record.stationLetter, p.latitudeDegrees, p.latitudeMinutes,
                        p.latitudeSeconds, p.latitudeHemisphere, p.longitudeDegrees,
                        p.longitudeMinutes, p.longitudeSeconds, p.longitudeHemisphere,
                        record.codingDelay},
                       kErrorAndEndOfFileBranches);
}

IoOutcome ReadWholeTransmitterRecord(TransmitterRecord& record) {
  StationPosition& p = record.position;
  std::array<char, kEmissionDelayWidth> delay{};
  std::array<char, kStationNameWidth> stationName{};
  std::array<char, kChainNameWidth> chainName{};
  const IoOutcome outcome =
      ReadFormatted(kTransmitterUnit, kWholeTransmitterRecordFormat, kToMatchingParenthesis,
                    {record.gri, record.stationLetter, p.latitudeDegrees, p.latitudeMinutes,
                     p.latitudeSeconds, p.latitudeHemisphere, p.longitudeDegrees,
                     p.longitudeMinutes, p.longitudeSeconds, p.longitudeHemisphere,
                     record.codingDelay, std::span<char>(delay), std::span<char>(stationName),
                     std::span<char>(chainName)},
                    kErrorAndEndOfFileBranches);
  record.publishedEmissionDelay = 0.0;
  record.stationName.clear();
  record.chainName.clear();
  if (outcome != IoOutcome::Done) return outcome;
  record.stationName = WithoutBlanks({stationName.data(), stationName.size()});
  record.chainName = WithoutBlanks({chainName.data(), chainName.size()});
  const std::string_view text = WithoutBlanks({delay.data(), delay.size()});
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
