// `dialgp stations import TABLE.csv`: the chains of a station table written into the
// transmitter files of all three datums.
#pragma once

#include <string>

namespace dialgp {

struct StationImportOptions {
  std::string table = "-";    // the station table, - for standard input
  std::string folder = ".";   // the folder of the transmitter files
  bool replace = false;       // a chain already in a file is replaced rather than refused
};

// Reads the table, refuses it whole (changing nothing) when it has a fault or names a chain
// a file already holds without `replace`, else replaces the three files together (or, when a
// step of that fails, none) with each previous one kept as NAME~, and prints a summary on standard output. The exit status: 0 imported, 1
// nothing to import, 2 refused or not written.
int RunStationImport(const StationImportOptions& options);

}  // namespace dialgp
