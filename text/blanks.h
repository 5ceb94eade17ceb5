// Blanks: the spaces and tabs round a cell of a list, an option's text or a part of a written
// position, which the readers strip and the CSV writer keeps by quoting.
#pragma once

#include <string_view>

namespace dialgp {

[[nodiscard]] constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The text without the blanks round it.
[[nodiscard]] constexpr std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// True when the text holds blanks only, or nothing: an empty cell.
[[nodiscard]] constexpr bool HoldsBlanksOnly(std::string_view text) {
  return TrimBlanks(text).empty();
}

}  // namespace dialgp
