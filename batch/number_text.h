// Numbers as cells and options hold them: decimal text with blanks around it.
#pragma once

#include <optional>
#include <string_view>

namespace dialgp::batch {

// The finite number of a decimal text ("14627.58", " -0.8 ", "1e3"); nullopt for an empty
// text, anything else around the number, or NaN and infinity.
std::optional<double> ParseNumber(std::string_view text);

// `value` with `decimals` decimals, as std::to_chars writes it ("-0.00" written "0.00").
void AppendFixed(std::string& out, double value, int decimals);

}  // namespace dialgp::batch
