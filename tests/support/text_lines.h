// A command's output taken apart for a test: its lines, and the fields of a CSV line without
// quotes.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace dialgp::testing {

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The fields of a line without quotes, cut at each `separator`.
inline std::vector<std::string> Fields(const std::string& line, char separator = ',') {
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = line.find(separator, from);
    fields.push_back(line.substr(from, at - from));
    if (at == std::string::npos) return fields;
    from = at + 1;
  }
}

}  // namespace dialgp::testing
