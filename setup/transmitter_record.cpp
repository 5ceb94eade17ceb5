// The read of one transmitter file record, from the transmitter unit or from a line held in
// memory, and the text of its published emission delay.
#include "setup/transmitter_record.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <initializer_list>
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

// Reads the whole record's items through `read` (a statement on the unit, or on a line), then
// gives the texts after column 37 their values.
template <typename Read>
IoOutcome ReadWholeRecord(TransmitterRecord& record, Read read) {
  StationPosition& p = record.position;
  std::array<char, kEmissionDelayWidth> delay{};
  std::array<char, kStationNameWidth> stationName{};
  std::array<char, kChainNameWidth> chainName{};
  const IoOutcome outcome =
      read({record.gri, record.stationLetter, p.latitudeDegrees, p.latitudeMinutes,
            p.latitudeSeconds, p.latitudeHemisphere, p.longitudeDegrees, p.longitudeMinutes,
            p.longitudeSeconds, p.longitudeHemisphere, record.codingDelay, std::span<char>(delay),
            std::span<char>(stationName), std::span<char>(chainName)});
  record.publishedEmissionDelay = 0.0;
  record.stationName.clear();
  record.chainName.clear();
  if (outcome != IoOutcome::Done) return outcome;
  record.stationName = WithoutBlanks({stationName.data(), stationName.size()});
  record.chainName = WithoutBlanks({chainName.data(), chainName.size()});
  record.publishedEmissionDelay =
      PublishedEmissionDelayIn({delay.data(), delay.size()}).value_or(0.0);
  return outcome;
}

}  // namespace

std::optional<double> PublishedEmissionDelayIn(std::string_view field) {
  const std::string_view text = WithoutBlanks(field);
  double value = 0.0;
  const std::from_chars_result read =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (text.empty() || read.ec != std::errc{} || read.ptr != text.data() + text.size()) {
    return std::nullopt;
  }
  // The comparisons are false for a NaN, which from_chars reads from "nan".
  if (!(value > 0.0 && value < kPublishedEmissionDelayLimit)) return std::nullopt;
  return value;
}

std::optional<std::string> EmissionDelayField(double delay) {
  // Room for any double, so that a delay too wide for the field is seen and refused.
  char text[400];
  const int length = std::snprintf(text, sizeof text, "%9.2f", delay);
  if (length != static_cast<int>(kEmissionDelayWidth)) return std::nullopt;
  if (!PublishedEmissionDelayIn(text)) return std::nullopt;
  return std::string(text, kEmissionDelayWidth);
}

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
  return ReadWholeRecord(record, [](std::initializer_list<InputItem> items) {
    return ReadFormatted(kTransmitterUnit, kWholeTransmitterRecordFormat, kToMatchingParenthesis,
                         items, kErrorAndEndOfFileBranches);
  });
}

IoOutcome ReadTransmitterRecordText(std::string_view line, TransmitterRecord& record) {
  return ReadWholeRecord(record, [line](std::initializer_list<InputItem> items) {
    return ReadFormattedFromRecord(line, kWholeTransmitterRecordFormat, kToMatchingParenthesis,
                                   items);
  });
}

std::optional<std::int32_t> TransmitterRecordGri(std::string_view line) {
  std::int32_t gri = 0;
  if (ReadFormattedFromRecord(line, kTransmitterGriFormat, kToMatchingParenthesis, {gri}) !=
      IoOutcome::Done) {
    return std::nullopt;
  }
  return gri;
}

}  // namespace dialgp
