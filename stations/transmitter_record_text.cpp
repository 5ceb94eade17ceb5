// Building the text of a transmitter record.
#include "stations/transmitter_record_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "chain/hemisphere.h"
#include "chain/prepare_chain.h"
#include "chain/station_setup.h"
#include "setup/navigation_system.h"
#include "setup/station_position.h"
#include "setup/transmitter_record.h"

namespace dialgp {
namespace {

struct Dms {
  std::int64_t degrees;
  std::int64_t minutes;
  std::int64_t hundredthsOfSeconds;
};

Dms SplitMagnitude(std::int64_t hundredths) {
  const std::int64_t magnitude = std::llabs(hundredths);
  return {magnitude / kHundredthsPerDegree, magnitude % kHundredthsPerDegree / kHundredthsPerMinute,
          magnitude % kHundredthsPerMinute};
}

// "ddd" "mm" "sss.ss" and the hemisphere letter, 12 columns.
std::string FormatAngle(std::int64_t hundredths, char positive, char negative) {
  const Dms dms = SplitMagnitude(hundredths);
  if (dms.degrees > 180) throw std::invalid_argument("angle out of range");
  char text[64];
  std::snprintf(text, sizeof text, "%3lld%02lld%3lld.%02lld%c", static_cast<long long>(dms.degrees),
                static_cast<long long>(dms.minutes),
                static_cast<long long>(dms.hundredthsOfSeconds / 100),
                static_cast<long long>(dms.hundredthsOfSeconds % 100),
                hundredths < 0 ? negative : positive);
  return text;
}

// Whether an angle as read (degrees, minutes and seconds of its magnitude, its hemisphere
// letter) is the one written.
bool ReadsAs(double degrees, double minutes, double seconds, char hemisphere,
             std::int64_t hundredths, char positive, char negative) {
  const Dms dms = SplitMagnitude(hundredths);
  return degrees == static_cast<double>(dms.degrees) &&
         minutes == static_cast<double>(dms.minutes) &&
         std::llround(seconds * 100.0) == dms.hundredthsOfSeconds &&
         hemisphere == (hundredths < 0 ? negative : positive);
}

// The record read back with the record's format, as the lookup and the batch commands read
// it; a record that reads otherwise than written is a fault of its layout here.
TransmitterRecord ReadBack(const std::string& text) {
  TransmitterRecord read;
  if (ReadTransmitterRecordText(text, read) != IoOutcome::Done) {
    throw std::logic_error("record does not read with the record's format: " + text);
  }
  return read;
}

// The record without its line end: the layout of setup/transmitter_record.h.
std::string RecordText(std::int32_t gri, char letter, const ArcPosition& position,
                       double codingDelay, std::optional<double> publishedEmissionDelay,
                       std::string_view stationName, std::string_view chainName) {
  if (gri < 0 || gri > 9999) throw std::invalid_argument("GRI does not fit four columns");
  if (!(codingDelay >= 0.0 && codingDelay <= 99999.0) || codingDelay != std::round(codingDelay)) {
    throw std::invalid_argument("coding delay is not a whole microsecond of five columns");
  }
  char head[8];
  std::snprintf(head, sizeof head, " %4d%c", static_cast<int>(gri), letter);
  char delay[8];
  std::snprintf(delay, sizeof delay, "%5d", static_cast<int>(codingDelay));
  std::string record = std::string(head) + FormatAngle(position.latitudeHundredths, kNorth, kSouth) +
                       " " + FormatAngle(position.longitudeHundredths, kEast, kWest) + " " + delay;
  if (record.size() != 37) throw std::invalid_argument("record is not 37 columns: " + record);
  const bool named = !stationName.empty() || !chainName.empty();
  if (publishedEmissionDelay) {
    const std::optional<std::string> field = EmissionDelayField(*publishedEmissionDelay);
    if (!field) throw std::invalid_argument("emission delay does not fit nine columns");
    record += ' ';
    if (record.size() + 1 != kEmissionDelayColumn) throw std::logic_error("delay misplaced");
    record += *field;
  } else if (named) {
    record.append(1 + kEmissionDelayWidth, ' ');
  }
  if (named) {
    for (const auto& [name, width] :
         {std::pair{stationName, kStationNameWidth}, std::pair{chainName, kChainNameWidth}}) {
      if (const std::optional<std::string> fault = NameFault(name, width)) {
        throw std::invalid_argument("name '" + std::string(name) + "' " + *fault);
      }
    }
    record += ' ';
    if (record.size() + 1 != kStationNameColumn) throw std::logic_error("name column misplaced");
    record += stationName;
    if (!chainName.empty()) {
      record.append(kStationNameWidth - stationName.size(), ' ');
      record += chainName;
    }
  }
  return record;
}

// The station's position as the lookup reads it from its record.
StationPosition AsRead(const ArcPosition& position) {
  return ReadBack(RecordText(0, ' ', position, 0.0, std::nullopt, {}, {})).position;
}

}  // namespace

std::optional<std::string> NameFault(std::string_view name, std::size_t width) {
  if (name.size() > width) {
    return "longer than the " + std::to_string(width) + " columns a record gives it";
  }
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "holds a control character";
  }
  return std::nullopt;
}

std::string FormatTransmitterRecord(std::int32_t gri, char letter, const ArcPosition& position,
                                    double codingDelay,
                                    std::optional<double> publishedEmissionDelay,
                                    std::string_view stationName, std::string_view chainName) {
  const std::string record = RecordText(gri, letter, position, codingDelay,
                                        publishedEmissionDelay, stationName, chainName);
  // Every record written is read back with the record's format: what the dialogue and the
  // batch commands will read from it is what was meant.
  const TransmitterRecord read = ReadBack(record);
  const StationPosition& p = read.position;
  // A published delay is meant to the hundredth that its field holds.
  const double published =
      publishedEmissionDelay
          ? *PublishedEmissionDelayIn(*EmissionDelayField(*publishedEmissionDelay))
          : 0.0;
  if (read.gri != gri || read.stationLetter != letter || read.codingDelay != codingDelay ||
      !ReadsAs(p.latitudeDegrees, p.latitudeMinutes, p.latitudeSeconds, p.latitudeHemisphere,
               position.latitudeHundredths, kNorth, kSouth) ||
      !ReadsAs(p.longitudeDegrees, p.longitudeMinutes, p.longitudeSeconds, p.longitudeHemisphere,
               position.longitudeHundredths, kEast, kWest) ||
      read.publishedEmissionDelay != published || read.stationName != stationName ||
      read.chainName != chainName) {
    throw std::logic_error("record reads otherwise than written: " + record);
  }
  return record + "\r\n";
}

double BaselineDelay(const Datum& datum, const ArcPosition& master, const ArcPosition& secondary) {
  StationSetup chain;
  chain.pairSystem.fill(kLoranC);
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    StorePosition(AsRead(master), chain, pair, PairStation::Master);
    StorePosition(AsRead(secondary), chain, pair, PairStation::Secondary);
  }
  // With a coding delay of zero the emission delay is the baseline delay alone.
  return PrepareChain(chain, EllipsoidOf(datum)).emissionDelay(0);
}

}  // namespace dialgp
