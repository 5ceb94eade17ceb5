// The sourced LORAN-C station table (data/loran_c_stations.csv): one row per station per
// chain, every value as the source gives it, an empty field meaning "not found".
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace dialgp::tools {

// One row of the table, fields as written (text, not yet converted).
struct StationRow {
  std::string gri;
  std::string chainName;
  std::string letter;  // M master, W X Y Z secondaries; empty where no source gives it
  std::string stationName;
  std::string role;  // "master", "secondary" or empty
  std::string latitudeDegrees;
  std::string latitudeMinutes;
  std::string latitudeSeconds;
  std::string latitudeHemisphere;  // N or S
  std::string longitudeDegrees;
  std::string longitudeMinutes;
  std::string longitudeSeconds;
  std::string longitudeHemisphere;  // E or W
  std::string datumOfCoordinates;
  std::string codingDelay;    // published coding delay of a secondary, microseconds
  std::string emissionDelay;  // published emission delay of a secondary, microseconds
  std::string source;
};

// Reads the table: a header line naming the seventeen columns in the order above, then one
// row a line, fields separated by commas, a field holding commas or quotes enclosed in
// double quotes (a doubled quote standing for one). Throws std::runtime_error naming the line
// on a header or a row that does not fit.
std::vector<StationRow> ReadStationTable(std::istream& input);

}  // namespace dialgp::tools
