// The command line of the batch commands: its options read into what the run asks for.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chain/ellipsoid.h"
#include "rows/batch_options.h"

namespace dialgp {

// Either the options to run with, or the exit status of a run that ends here: 0 after
// --help or --version (written to standard output), 2 after a usage error (written to
// standard error with a hint).
struct ParsedCommandLine {
  std::optional<BatchOptions> options;
  int exitStatus = 0;
};

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

// The datum of an option's name: its option name in the datum table ("wgs84", "wgs72",
// "nad") in any case, its other characters ignored ("WGS-84"); nullptr for any other name.
const Datum* DatumNamed(std::string_view name);

// The datums as the batch commands and the page list them: the default first, then the
// others in the table's order.
std::array<const Datum*, kDatums.size()> ListedDatums();

// "wgs84, wgs72 or nad"; with the names the page shows, "wgs84 (WGS 84), wgs72 (WGS 72) or
// nad (NAD)".
std::string DatumChoices(bool withDisplayNames);

// "41.5,-70.25" or "41 30 N,70 15 W": a start position; or nullopt.
std::optional<GeoPosition> ParseStartPosition(const std::string& text, std::string& message);
// "W,X": two capital letters; or nullopt.
std::optional<std::array<char, 2>> ParsePairs(const std::string& text, std::string& message);
// A positive finite number such as "0.1" or "1500"; or nullopt, with a message naming the
// option.
std::optional<double> ParsePositive(const std::string& option, const std::string& text,
                                    std::string& message);
// "0.8,-1.2": two offsets in microseconds; or nullopt.
std::optional<std::array<double, 2>> ParseOffsets(const std::string& text, std::string& message);

}  // namespace dialgp
