// What a run of the batch commands asks for: its command, its chain and pairs, its input and
// output, and the options of its rows' conversion, as the command line or the page gives them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chain/ellipsoid.h"
#include "fix/fix_accuracy.h"
#include "geodesy/geo_position.h"
#include "stations/chain_catalog.h"

namespace dialgp {

enum class Command { Fix, Readings, Calibrate, Chains, Coverage, Retd };

// The commands that solve each row's readings for a fix: fix, and retd, which then gives the
// readings of other pairs there.
[[nodiscard]] constexpr bool FixesReadings(Command command) {
  return command == Command::Fix || command == Command::Retd;
}
enum class OutputFormat { Csv, Gpx, GeoJson, Kml };

struct BatchOptions {
  Command command = Command::Fix;
  std::string datum{DatumOf(kDefaultDatum).option};  // as DatumNamed reads it
  std::optional<std::string> stations;  // folder of the transmitter files
  std::optional<std::int32_t> chain;    // GRI
  // fix --chain auto: each row's chain and pairs chosen among all the file's from its readings
  // and its start, among the fixes within nearRadiusKm of the start.
  bool autoChain = false;
  double nearRadiusKm = 300.0;
  std::array<char, 2> pairs{' ', ' '};  // secondaries of pair 1 and pair 2; ' ' unset
  // fix, retd and readings --pairs W,X,Y: three to five readings, td1 to td5, their pairs'
  // secondaries here (the first two also in `pairs`); 2 for a run of two readings.
  std::size_t readingCount = 2;
  std::array<char, kMostReadings> readingPairs{' ', ' ', ' ', ' ', ' '};
  // retd: the chain and pairs whose readings each fix gets; unset, the row's own chain, and
  // on it the row's own pairs (on another chain its first two secondaries).
  std::optional<std::int32_t> toChain;
  std::array<char, 2> toPairs{' ', ' '};
  // start of the fix solver; for chains, the position whose pair choices are listed
  std::optional<GeoPosition> near;
  std::array<double, 2> asf{0.0, 0.0};  // microseconds, observed less computed
  std::array<double, 3> asfMore{0.0, 0.0, 0.0};  // of readings 3 to 5
  // fix --calibration: the list of known marks whose offsets, weighted by distance within
  // calibrationRadiusKm of each row's fix, correct the row.
  std::optional<std::string> calibration;
  double calibrationRadiusKm = 50.0;
  double sigma = kTypicalReadingSigma;  // microseconds, standard deviation of each reading
  double rangeKm = 2000.0;              // reception: the farthest a fix lies from a station
  // --ed; unset, the computed emission delays without an ed_source column.
  std::optional<EmissionDelaySource> emissionDelay;
  OutputFormat format = OutputFormat::Csv;
  std::string output = "-";
  bool quiet = false;
  // Rows converted at once, each on a thread of its own; the output is the same whatever the
  // number. The command line's default is the machine's cores.
  int jobs = 1;
  // fix, retd: a reading with fewer integer digits than its pair's readings have at the row's
  // start gets the leading digits that bring it nearest the start's reading.
  bool completeReadings = false;
  std::vector<std::string> columns;  // names of a headerless file's columns
  bool stationsList = false;  // chains: each station's name and position, one row each
  std::optional<char> delimiter;     // ',', ';' or '\t'; unset, found from the first line
  std::string input = "-";
};

}  // namespace dialgp
