// The added columns placed among the input's, and the kind of value each holds.
#include "cli/output_columns.h"

#include <algorithm>

#include "text/column_index.h"

namespace dialgp {

// Gives each added column an index in the output header, reusing the first input column that
// matches and appending the rest; a separate lookup classes a column by its exact name.
OutputColumns PlaceAddedColumns(std::span<const std::string> names,
                                std::span<const std::string_view> added) {
  OutputColumns columns;
  columns.header.assign(names.begin(), names.end());
  for (std::string_view column : added) {
    const auto same = std::find_if(names.begin(), names.end(), [&](const std::string& name) {
      return NamesColumn(name, column);
    });
    if (same != names.end()) {
      columns.addedAt.push_back(static_cast<std::size_t>(same - names.begin()));
      columns.inPlace = true;
    } else {
      // The size is taken before the append, so it is the new column's index: input lat, lon, TD1
      // with added td1, status gives addedAt 2, 3, and the header keeps the spelling TD1.
      columns.addedAt.push_back(columns.header.size());
      columns.header.emplace_back(column);
    }
  }
  return columns;
}

AddedValue AddedValueOf(std::string_view column) {
  constexpr std::string_view kNumbers[] = {
      "lat",     "lon",    "passes", "crossing_deg", "error_m", "alt_lat",
      "alt_lon", "td1",    "td2",    "asf1",         "asf2",    "calibration_km",
      "to_td1",  "to_td2", "td3",    "td4",          "td5"};
  if (std::find(std::begin(kNumbers), std::end(kNumbers), column) != std::end(kNumbers)) {
    return AddedValue::Number;
  }
  if (column == "lat_dm" || column == "lon_dm") return AddedValue::DegreesMinutes;
  if (column == "residuals") return AddedValue::NumberList;
  // Unlisted names fall through to text, so a new numeric column must be entered in kNumbers.
  return AddedValue::Text;
}

}  // namespace dialgp
