// Where a command's added columns stand in its output: after the input's own columns, or in
// the place of an input column of the same name, as an output fed back in has them
// (`dialgp fix ... | dialgp readings ...` replaces td1, td2, status and message where they
// stand instead of adding them twice). And how each added value is written.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dialgp {

struct OutputColumns {
  // The output's header: the input's names, then the added columns that the input lacks.
  std::vector<std::string> header;
  // Each added column's place in the header.
  std::vector<std::size_t> addedAt;
  // Some added column takes the place of an input column.
  bool inPlace = false;
};

// Names match without regard to case or the blanks around them, as the input's columns are
// found; of two input columns with one name, the first takes the added column.
OutputColumns PlaceAddedColumns(std::span<const std::string> names,
                                std::span<const std::string_view> added);

// What an added column holds: a decimal number (a JSON number in GeoJSON, its decimal mark
// the list's in CSV), a position in degrees and minutes (its decimal mark the list's),
// numbers separated by blanks, as the residuals (their decimal mark the list's), or text.
enum class AddedValue { Number, DegreesMinutes, NumberList, Text };
AddedValue AddedValueOf(std::string_view column);

}  // namespace dialgp
