// The separator of a list found from its first line, named by an option, and a decimal comma
// read as a point.
#include "text/list_separator.h"

#include <algorithm>
#include <array>

namespace dialgp {

char DetectSeparator(std::string_view firstLine) {
  constexpr std::array<char, 3> kSeparators = {',', ';', '\t'};
  std::array<int, 3> counts{};
  int decimalCommas = 0;  // commas between two digits
  bool quoted = false;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  for (std::size_t at = 0; at < firstLine.size(); ++at) {
    const char c = firstLine[at];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    for (std::size_t i = 0; i < kSeparators.size(); ++i) {
      if (c == kSeparators[i]) ++counts[i];
    }
    if (c == ',' && at > 0 && at + 1 < firstLine.size() && digit(firstLine[at - 1]) &&
        digit(firstLine[at + 1])) {
      ++decimalCommas;
    }
  }
  // Beside semicolons or tabs, a comma between digits is a decimal comma, no separator.
  if (counts[1] > 0 || counts[2] > 0) counts[0] -= decimalCommas;
  // max_element takes the first of equal counts: the comma, then the semicolon.
  const auto most = std::max_element(counts.begin(), counts.end());
  return *most <= 0 ? ',' : kSeparators[static_cast<std::size_t>(most - counts.begin())];
}

std::optional<char> SeparatorNamed(std::string_view name) {
  if (name == "," || name == "comma") return ',';
  if (name == ";" || name == "semicolon") return ';';
  if (name == "\t" || name == "\\t" || name == "tab") return '\t';
  return std::nullopt;
}

void ReadDecimalComma(std::string& text) { std::replace(text.begin(), text.end(), ',', '.'); }

}  // namespace dialgp
