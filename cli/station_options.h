// The command line of `dialgp stations`: its one subcommand, import, and its options.
#pragma once

#include <optional>

#include "stations/station_import.h"

namespace dialgp {

// Either the import to run, or the exit status of a run that ends here: 0 after --help
// (written to standard output), 2 after a usage error (written to standard error).
struct ParsedStationsCommandLine {
  std::optional<StationImportOptions> import;
  int exitStatus = 0;
};

// argv[1] is "stations".
ParsedStationsCommandLine ParseStationsCommandLine(int argc, const char* const* argv);

}  // namespace dialgp
