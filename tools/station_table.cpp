// Reading of the sourced station table, a comma-separated file with quoted fields.
#include "tools/station_table.h"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string_view>

namespace dialgp::tools {
namespace {

constexpr std::array<std::string_view, 17> kColumns{
    "gri",     "chain_name", "letter",  "station_name", "role",    "lat_deg",
    "lat_min", "lat_sec",    "lat_hemi", "lon_deg",     "lon_min", "lon_sec",
    "lon_hemi", "datum_of_coordinates", "coding_delay_us", "emission_delay_us", "source",
};

// Splits one line into its fields; false if a quoted field is not closed.
bool SplitFields(std::string_view line, std::vector<std::string>& fields) {
  // Starting from one empty field makes the result one longer than the number of unquoted commas,
  // so a trailing comma yields an empty last field. The text a,"b ""c"", d", becomes three fields:
  // a, then b "c", d, then an empty one.
  fields.assign(1, std::string());
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c != '"') {
        fields.back() += c;
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return !quoted;
}

[[noreturn]] void Fail(std::size_t lineNumber, std::string_view what) {
  throw std::runtime_error("station table line " + std::to_string(lineNumber) + ": " +
                           std::string(what));
}

}  // namespace

std::vector<StationRow> ReadStationTable(std::istream& input) {
  std::vector<StationRow> rows;
  std::vector<std::string> fields;
  std::string line;
  std::size_t lineNumber = 0;
  while (std::getline(input, line)) {
    ++lineNumber;
    // The CR of a CR LF ending has to go before splitting, or the last field would keep it and the
    // header's last name would not match.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (!SplitFields(line, fields)) Fail(lineNumber, "unclosed quote");
    if (fields.size() != kColumns.size()) Fail(lineNumber, "not 17 fields");
    if (lineNumber == 1) {
      for (std::size_t i = 0; i < kColumns.size(); ++i) {
        if (fields[i] != kColumns[i]) Fail(lineNumber, "unexpected column " + fields[i]);
      }
      continue;
    }
    rows.push_back(StationRow{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5],
                              fields[6], fields[7], fields[8], fields[9], fields[10], fields[11],
                              fields[12], fields[13], fields[14], fields[15], fields[16]});
  }
  if (lineNumber == 0) Fail(0, "empty table");
  return rows;
}

}  // namespace dialgp::tools
