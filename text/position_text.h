// Positions as users write them: decimal degrees with north and east positive ("41.5",
// "-70.25"), or degrees, minutes and seconds text with a hemisphere letter ("41 30.25 N",
// "41 30 15.5 N", "70°15'W", "41-30.25N"); and the degrees-and-decimal-minutes text of the
// output ("41 30.2500 N").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace dialgp {

enum class Axis { Latitude, Longitude };

// Decimal degrees, north or east positive, of a latitude or longitude text; or the message
// saying why it is not one (an empty text, a letter of the other axis, minutes of 60 or
// more, a latitude beyond 90 or a longitude beyond 180 degrees, ...).
struct ParsedAngle {
  bool ok = false;
  double degrees = 0.0;
  std::string message;
  // The place value of the last digit written, in arc-seconds: 36 for "41.51", 60 for
  // "41 30 N", 0.1 for "41 30 15.5 N". It tells how closely a position was given.
  double resolutionSeconds = 0.0;
};
ParsedAngle ParseAngle(std::string_view text, Axis axis);
// The common cell alone, plain decimal degrees such as "55.123456" or "-70.25" with blanks
// around, read straight away, as ParseAngle reads it; nullopt for any other text and for a
// value out of range, which ParseAngle then reads (with its message).
std::optional<double> ParsePlainDegrees(std::string_view text, Axis axis);

// "DD MM.MMMM H" with the letter N/S or E/W: whole degrees, minutes to four decimals (a
// rounding to 60.0000 carried into the degree), the hemisphere of the sign. `degrees` is
// finite, north or east positive; an angle that rounds to zero is shown N or E.
std::string FormatDegreesMinutes(double degrees, Axis axis);
// The same appended to `out`.
void AppendDegreesMinutes(std::string& out, double degrees, Axis axis);

}  // namespace dialgp
