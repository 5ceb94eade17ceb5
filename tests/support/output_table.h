// A command's CSV output read by its header's names, for the tests of the built program.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/support/text_lines.h"

namespace dialgp::testing {

// A CSV output read by its header's names (the message, last, may hold quoted commas: the
// columns before it are read as they stand).
struct Table {
  std::map<std::string, std::size_t> at;
  std::vector<std::vector<std::string>> rows;

  explicit Table(const std::string& output) {
    const std::vector<std::string> lines = Lines(output);
    if (lines.empty()) return;
    const std::vector<std::string> header = Fields(lines[0]);
    for (std::size_t i = 0; i < header.size(); ++i) at[header[i]] = i;
    for (std::size_t i = 1; i < lines.size(); ++i) rows.push_back(Fields(lines[i]));
  }
  const std::string& Cell(std::size_t row, const std::string& column) const {
    return rows.at(row).at(at.at(column));
  }
  double Number(std::size_t row, const std::string& column) const {
    return std::stod(Cell(row, column));
  }
};

}  // namespace dialgp::testing
