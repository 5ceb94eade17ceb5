// Building the records of a transmitter file.
#include "tools/transmitter_file.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "chain/chain_setup.h"
#include "chain/hemisphere.h"
#include "chain/prepare_chain.h"
#include "setup/navigation_system.h"
#include "setup/station_position.h"
#include "tools/wgs72_transformation.h"

namespace dialgp::tools {
namespace {

// Produces the fixed-width records of one datum's file together with the delays behind them.
// BuildTransmitterFile moves each station onto the datum with OnDatum, gets the
// master-to-secondary time from BaselineDelay, settles the coding delay and passes the result to
// FormatTransmitterRecord. Angles travel between these steps as whole hundredths of an arc-second,
// so the printed record and the baseline computation start from the same rounded position.
constexpr std::int64_t kHundredthsPerMinute = 6000;
constexpr std::int64_t kHundredthsPerDegree = 360000;

struct Dms {
  std::int64_t degrees;
  std::int64_t minutes;
  std::int64_t hundredthsOfSeconds;
};

// The sign is dropped here, so callers take the hemisphere from the value they passed in. For
// -16850731 the parts are 46 degrees, 48 minutes (290731 / 6000) and 2731 hundredths.
Dms SplitMagnitude(std::int64_t hundredths) {
  const std::int64_t magnitude = std::llabs(hundredths);
  return {magnitude / kHundredthsPerDegree, magnitude % kHundredthsPerDegree / kHundredthsPerMinute,
          magnitude % kHundredthsPerMinute};
}

// "ddd" "mm" "sss.ss" and the hemisphere letter, 12 columns.
std::string FormatAngle(std::int64_t hundredths, char positive, char negative) {
  const Dms dms = SplitMagnitude(hundredths);
  if (dms.degrees > 180) throw std::runtime_error("angle out of range");
  char text[64];
  // Printing the seconds from integers avoids a second rounding, which could show 60.00. 16850731
  // with N and S gives " 4648 27.31N": degrees and seconds padded with blanks, minutes with a
  // zero.
  std::snprintf(text, sizeof text, "%3lld%02lld%3lld.%02lld%c", static_cast<long long>(dms.degrees),
                static_cast<long long>(dms.minutes),
                static_cast<long long>(dms.hundredthsOfSeconds / 100),
                static_cast<long long>(dms.hundredthsOfSeconds % 100),
                hundredths < 0 ? negative : positive);
  return text;
}

// The record's fields as the lookup reads them from the record's text.
StationPosition AsRead(const ArcPosition& position) {
  const Dms latitude = SplitMagnitude(position.latitudeHundredths);
  const Dms longitude = SplitMagnitude(position.longitudeHundredths);
  StationPosition read;
  read.latitudeDegrees = static_cast<double>(latitude.degrees);
  read.latitudeMinutes = static_cast<double>(latitude.minutes);
  // The nearest double to the two-decimal value, as the record's F6.2 field reads it.
  read.latitudeSeconds = static_cast<double>(latitude.hundredthsOfSeconds) / 100.0;
  // Zero counts as north, and below as east, the same choice FormatAngle makes for the text.
  read.latitudeHemisphere = position.latitudeHundredths < 0 ? kSouth : kNorth;
  read.longitudeDegrees = static_cast<double>(longitude.degrees);
  read.longitudeMinutes = static_cast<double>(longitude.minutes);
  read.longitudeSeconds = static_cast<double>(longitude.hundredthsOfSeconds) / 100.0;
  read.longitudeHemisphere = position.longitudeHundredths < 0 ? kWest : kEast;
  return read;
}

// The position on the file's datum: the published one on WGS 84, shifted for WGS 72. There is
// no conversion to NAD 27, which needs grids that only cover North America.
ArcPosition OnDatum(const ArcPosition& wgs84, const Datum& datum) {
  if (datum.transmitterFile == "FNAD.") throw std::runtime_error("no conversion to NAD 27");
  if (datum.transmitterFile != "FWGS72.") return wgs84;
  const GeographicPosition shifted = Wgs84ToWgs72(
      {static_cast<double>(wgs84.latitudeHundredths) / static_cast<double>(kHundredthsPerDegree),
       static_cast<double>(wgs84.longitudeHundredths) / static_cast<double>(kHundredthsPerDegree)});
  // Rounding to the nearest hundredth matters because a plain cast would pull every shifted
  // position toward zero.
  return {std::llround(shifted.latitude * static_cast<double>(kHundredthsPerDegree)),
          std::llround(shifted.longitude * static_cast<double>(kHundredthsPerDegree))};
}

}  // namespace

std::string FormatTransmitterRecord(std::int32_t gri, char letter, const ArcPosition& position,
                                    double codingDelay) {
  if (gri < 0 || gri > 9999) throw std::runtime_error("GRI does not fit four columns");
  // A NaN passes both range comparisons but differs from its own rounding, so it is refused too. A
  // published delay with a fraction, such as 2746.5, also throws here, since only derived delays
  // are rounded beforehand.
  if (codingDelay < 0.0 || codingDelay > 99999.0 || codingDelay != std::round(codingDelay)) {
    throw std::runtime_error("coding delay is not a whole microsecond of five columns");
  }
  char head[8];
  std::snprintf(head, sizeof head, " %4d%c", static_cast<int>(gri), letter);
  char delay[8];
  std::snprintf(delay, sizeof delay, "%5d", static_cast<int>(codingDelay));
  std::string record = std::string(head) + FormatAngle(position.latitudeHundredths, kNorth, kSouth) +
                       " " + FormatAngle(position.longitudeHundredths, kEast, kWest) + " " + delay;
  // The parts add up to 6 + 12 + 1 + 12 + 1 + 5 = 37; the CR LF is added after this check.
  if (record.size() != 37) throw std::runtime_error("record is not 37 columns: " + record);
  return record + "\r\n";
}

double BaselineDelay(const Datum& datum, const ArcPosition& master, const ArcPosition& secondary) {
  ChainSetup chain;
  chain.pairSystem.fill(kLoranC);
  // Every pair gets the same two stations, so PrepareChain meets none without positions; only pair
  // 0 is read back.
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    StorePosition(AsRead(master), chain, pair, PairStation::Master);
    StorePosition(AsRead(secondary), chain, pair, PairStation::Secondary);
  }
  Ellipsoid ellipsoid{datum.semiMajorAxis, datum.semiMinorAxis, 0.0};
  PrepareChain(chain, ellipsoid);
  // With a coding delay of zero the emission delay is the baseline delay alone.
  return chain.emissionDelay[0];
}

TransmitterFile BuildTransmitterFile(const std::vector<Chain>& chains, const Datum& datum) {
  TransmitterFile file;
  // With no chains the loop does not run and the text stays empty, which is how the NAD datum gets
  // through without OnDatum throwing.
  for (const Chain& chain : chains) {
    const ArcPosition master = OnDatum(chain.master.wgs84, datum);
    file.text += FormatTransmitterRecord(chain.gri, chain.master.letter, master, 0.0);
    for (const ChainStation& station : chain.secondaries) {
      const ArcPosition secondary = OnDatum(station.wgs84, datum);
      SecondaryDelays delays{chain.gri, station.letter, station.publishedCodingDelay,
                             station.publishedEmissionDelay, BaselineDelay(datum, master, secondary),
                             0.0};
      // The emission delay is dereferenced unchecked: each secondary must have one of the two
      // published delays, as SelectCompleteChains ensures. With an emission delay of 13797.20 and
      // a baseline delay of 2797.40 the difference 10999.80 becomes 11000. A negative result is
      // refused by FormatTransmitterRecord.
      delays.codingDelay = station.publishedCodingDelay
                               ? *station.publishedCodingDelay
                               : std::round(*station.publishedEmissionDelay - delays.baselineDelay);
      file.text += FormatTransmitterRecord(chain.gri, station.letter, secondary, delays.codingDelay);
      file.delays.push_back(delays);
    }
  }
  return file;
}

}  // namespace dialgp::tools
