// The records of a chain on each datum.
#include "stations/chain_records.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "stations/nad27_transformation.h"
#include "stations/transmitter_record_text.h"
#include "stations/wgs72_transformation.h"

namespace dialgp {
namespace {

// A difference of exactly this much still passes, as the check asks for more than it.
constexpr double kLargestDisagreement = 1.0;  // microseconds

GeoPosition Degrees(const ArcPosition& position) {
  const auto perDegree = static_cast<double>(kHundredthsPerDegree);
  return {static_cast<double>(position.latitudeHundredths) / perDegree,
          static_cast<double>(position.longitudeHundredths) / perDegree};
}

// Rounds to the nearest whole hundredth rather than cutting off, so negative coordinates are not
// pulled towards zero. The results are what the records and the baseline delays are made from.
ArcPosition Hundredths(const GeoPosition& position) {
  const auto perDegree = static_cast<double>(kHundredthsPerDegree);
  return {std::llround(position.latitude * perDegree), std::llround(position.longitude * perDegree)};
}

// The buffer holds 47 characters and the terminator; snprintf cuts a longer text there.
std::string Fixed(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The station's position on the datum, or nullopt with a note when it has none there.
struct OnDatum {
  // When this is empty, note holds the reason and conversion is empty; otherwise it is the other
  // way round.
  std::optional<ArcPosition> position;
  std::string conversion;
  std::string note;
};

// Only the NAD case can fail. WGS 84 positions come back as they are, without a trip through
// degrees and rounding.
OnDatum PositionOnDatum(const ChainStation& station, const Datum& datum) {
  switch (datum.id) {
    case DatumId::Wgs72:
      return {Hundredths(Wgs84ToWgs72(Degrees(station.wgs84))),
              "WGS 84 to WGS 72 by EPSG:1238 inverted", {}};
    case DatumId::Nad: {
      const Nad27Conversion nad = Wgs84ToNad27(Degrees(station.wgs84));
      if (!nad.ok) return {std::nullopt, {}, nad.message};
      std::string conversion = "WGS 84 to NAD 27 by PROJ's " + nad.transformation;
      // An accuracy that is not over 0 is left out of the text.
      if (nad.accuracyMetres > 0.0) {
        conversion += ", about " + Fixed(nad.accuracyMetres, 0) + " m";
      }
      return {Hundredths(nad.nad27), conversion, {}};
    }
    case DatumId::Wgs84:
      break;
  }
  return {station.wgs84, "as given", {}};
}

// Stations are grouped by the exact text of their conversion, so two NAD 27 stations with
// different transformations, or different printed accuracies, get entries of their own. Entries
// keep the order of first use, the master's first.
void AddConversion(DatumRecords& records, const std::string& how, char letter) {
  for (DatumRecords::Conversion& conversion : records.conversions) {
    if (conversion.how == how) {
      conversion.letters += letter;
      return;
    }
  }
  records.conversions.push_back({how, std::string(1, letter)});
}

}  // namespace

// With a GRI of 7950, letter X and name "Seneca" this gives "7950 X (Seneca)"; a blank letter or
// empty name drops its part.
std::string StationName(std::int32_t gri, const ChainStation& station) {
  std::string name = std::to_string(gri);
  if (station.letter != ' ') name += std::string(" ") + station.letter;
  if (!station.name.empty()) name += " (" + station.name + ")";
  return name;
}

// Gives the first fault in the order of the secondaries. The baseline is computed on WGS 84, the
// datum the positions are given on, whatever datums the records are later built for.
std::optional<StationFault> DelayFault(const StationChain& chain) {
  for (const ChainStation& station : chain.secondaries) {
    const double baseline =
        BaselineDelay(DatumOf(DatumId::Wgs84), chain.master.wgs84, station.wgs84);
    const std::string name = StationName(chain.gri, station);
    if (station.codingDelay && station.emissionDelay) {
      const double computed = *station.codingDelay + baseline;
      if (std::fabs(*station.emissionDelay - computed) > kLargestDisagreement) {
        return StationFault{station.line, name + ": the emission delay " +
               Fixed(*station.emissionDelay, 2) + " us disagrees with the coding delay " + Fixed(*station.codingDelay, 0) +
               " us plus the baseline delay " + Fixed(baseline, 3) + " us (" +
               Fixed(computed, 3) + " us) by more than 1 us: a typo, or a position on another "
               "datum?"};
      }
    } else if (station.emissionDelay) {
      // Rounded before the range test, so -0.4 passes as zero and 99999.4 as 99999. For example,
      // 13345.20 less a baseline of 2345.30 is 10999.90, which gives 11000.
      const double coding = std::round(*station.emissionDelay - baseline);
      if (coding < 0.0 || coding > 99999.0) {
        return StationFault{station.line, name + ": the emission delay " +
               Fixed(*station.emissionDelay, 2) + " us less the baseline delay " + Fixed(baseline, 3) +
               " us leaves no coding delay of 0 to 99999 us"};
      }
    }
  }
  return std::nullopt;
}

// Each secondary must have a coding delay or an emission delay, since one is derived when the
// other is absent. A chain that is left out comes back with empty text and its reasons in notes.
DatumRecords BuildDatumRecords(const StationChain& chain, const Datum& datum) {
  DatumRecords records;
  const OnDatum master = PositionOnDatum(chain.master, datum);
  if (!master.position) {
    records.notes.push_back("chain " + std::to_string(chain.gri) + " left out, as its master is: " +
                            StationName(chain.gri, chain.master) + ": " + master.note);
    return records;
  }
  AddConversion(records, master.conversion, chain.master.letter);
  std::string secondaries;
  for (const ChainStation& station : chain.secondaries) {
    const OnDatum secondary = PositionOnDatum(station, datum);
    if (!secondary.position) {
      records.notes.push_back(StationName(chain.gri, station) + " left out: " + secondary.note);
      continue;
    }
    AddConversion(records, secondary.conversion, station.letter);
    // The baseline is computed anew from the rounded positions on this datum, so one emission
    // delay may give different coding delays on different datums. The closing 0.0 is filled in
    // next, where a given coding delay goes before a derived one.
    SecondaryDelays delays{station.letter, station.codingDelay, station.emissionDelay,
                           BaselineDelay(datum, *master.position, *secondary.position), 0.0};
    delays.codingDelay = station.codingDelay
                             ? *station.codingDelay
                             : std::round(*station.emissionDelay - delays.baselineDelay);
    // The check of the delays on WGS 84 leaves a coding delay within the field there; another
    // datum's baseline delay may still tip one at the very edge over it.
    if (delays.codingDelay < 0.0 || delays.codingDelay > 99999.0) {
      records.notes.push_back(StationName(chain.gri, station) + " left out: its coding delay " +
                              Fixed(delays.codingDelay, 0) + " on this datum is not 0 to 99999");
      continue;
    }
    // Gathered apart from records.text, because the master's record must come first and is written
    // only once two secondaries are known to remain.
    secondaries += FormatTransmitterRecord(chain.gri, station.letter, *secondary.position,
                                           delays.codingDelay, station.emissionDelay,
                                           station.name);
    records.delays.push_back(delays);
  }
  // A chain gives a fix with two secondaries: with one or none left it is of no use here.
  if (records.delays.size() < 2) {
    records.notes.push_back("chain " + std::to_string(chain.gri) + " left out, as " +
                            (records.delays.empty() ? "all its secondaries are"
                                                    : "only one secondary is left"));
    // Clears what the loop gathered for the dropped chain; the notes stay, so each secondary's own
    // reason is still reported.
    records.conversions.clear();
    records.delays.clear();
    return records;
  }
  // The master's coding delay is written as 0, a field that readers of the record do not use for a
  // master. Its record alone carries the chain's name.
  records.text = FormatTransmitterRecord(chain.gri, chain.master.letter, *master.position, 0.0,
                                         std::nullopt, chain.master.name, chain.name) +
                 secondaries;
  return records;
}

}  // namespace dialgp
