// The command line of the batch commands: the command, its options and its input.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chain/ellipsoid.h"

namespace dialgp::batch {

enum class Command { Fix, Readings, Calibrate, Chains, Coverage, Retd };

// The commands that solve each row's readings for a fix: fix, and retd, which then gives the
// readings of other pairs there.
[[nodiscard]] constexpr bool FixesReadings(Command command) {
  return command == Command::Fix || command == Command::Retd;
}
enum class OutputFormat { Csv, Gpx, GeoJson, Kml };
// The emission delay a pair converts with: the record's coding delay plus the baseline delay
// computed from the stations, or the operator's published figure where the record gives it.
enum class EmissionDelaySource { Computed, Published };

struct StartPosition {
  double latitude = 0.0;   // degrees, north positive
  double longitude = 0.0;  // degrees, east positive
};

struct BatchOptions {
  Command command = Command::Fix;
  std::string datum = "wgs84";
  std::optional<std::string> stations;  // folder of the transmitter files
  std::optional<std::int32_t> chain;    // GRI
  // fix --chain auto: each row's chain and pairs chosen among all the file's from its readings
  // and its start, among the fixes within nearRadiusKm of the start.
  bool autoChain = false;
  double nearRadiusKm = 300.0;
  std::array<char, 2> pairs{' ', ' '};  // secondaries of pair 1 and pair 2; ' ' unset
  // retd: the chain and pairs whose readings each fix gets; unset, the row's own chain, and
  // on it the row's own pairs (on another chain its first two secondaries).
  std::optional<std::int32_t> toChain;
  std::array<char, 2> toPairs{' ', ' '};
  // start of the fix solver; for chains, the position whose pair choices are listed
  std::optional<StartPosition> near;
  std::array<double, 2> asf{0.0, 0.0};  // microseconds, observed less computed
  // fix --calibration: the list of known marks whose offsets, weighted by distance within
  // calibrationRadiusKm of each row's fix, correct the row.
  std::optional<std::string> calibration;
  double calibrationRadiusKm = 50.0;
  double sigma = 0.1;                   // microseconds, standard deviation of each reading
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

// Either the options to run with, or the exit status of a run that ends here: 0 after
// --help or --version (written to standard output), 2 after a usage error (written to
// standard error with a hint).
struct ParsedCommandLine {
  std::optional<BatchOptions> options;
  int exitStatus = 0;
};

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

// The datum of an option's name: "wgs84", "wgs72" or "nad" (any other name is WGS 84's, the
// default: the options check the name first).
const Datum* DatumNamed(std::string_view name);

// "41.5,-70.25" or "41 30 N,70 15 W": a start position; or nullopt.
std::optional<StartPosition> ParseStartPosition(const std::string& text, std::string& message);
// "W,X": two capital letters; or nullopt.
std::optional<std::array<char, 2>> ParsePairs(const std::string& text, std::string& message);
// A positive finite number such as "0.1" or "1500"; or nullopt, with a message naming the
// option.
std::optional<double> ParsePositive(const std::string& option, const std::string& text,
                                    std::string& message);
// "0.8,-1.2": two offsets in microseconds; or nullopt.
std::optional<std::array<double, 2>> ParseOffsets(const std::string& text, std::string& message);

}  // namespace dialgp::batch
