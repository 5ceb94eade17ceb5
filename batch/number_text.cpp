// Decimal text of numbers, read with std::from_chars and written with std::to_chars: exact
// in both directions and free of the locale.
#include "batch/number_text.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace dialgp::batch {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::optional<double> ParseNumber(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

void AppendFixed(std::string& out, double value, int decimals) {
  char buffer[400];  // the widest double in fixed notation fits
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) {
    out += "nan";
    return;
  }
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  // A value that rounds to zero is shown without a sign.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string_view::npos) {
    text.remove_prefix(1);
  }
  out += text;
}

}  // namespace dialgp::batch
