// Numbers as cells and options hold them: decimal text with blanks around it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dialgp {

// The finite number of a decimal text ("14627.58", " -0.8 ", "1e3"); nullopt for an empty
// text, anything else around the number, or NaN and infinity.
std::optional<double> ParseNumber(std::string_view text);

// The number of a plain decimal text, [-]digits[.digits] and nothing else ("55.123456");
// nullopt for any other text. Exactly as std::from_chars reads it.
std::optional<double> ParsePlainDecimal(std::string_view text);

// The shortest text that reads back as the same double: "0.1", "2000".
std::string ExactText(double value);

// `value` with `decimals` decimals, rounded half up at the last one as the dialogue rounds
// (14627.125 is written 14627.13 with 2 decimals); a value that rounds to zero has no sign.
void AppendFixed(std::string& out, double value, int decimals);

}  // namespace dialgp
