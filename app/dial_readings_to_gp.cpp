// Menu choice 2, "DIAL READINGS TO GP": reads an approximate position and the two dial
// readings on one line, solves the fix and shows it beside the readings, or "NO FIX".
#include "app/dial_readings_to_gp.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "fix/solve_fix.h"
#include "recordio/record_io.h"

namespace dialgp {
namespace {

// Below this statusFlag the solver has given up (it writes -99.0).
constexpr double kNoFixThreshold = -98.0;

// The approximate position as typed: whole degrees and minutes with hemisphere letters.
struct ApproximatePosition {
  std::int32_t latitudeDegrees = 0;
  std::int32_t latitudeMinutes = 0;
  char latitudeLetter = ' ';
  std::int32_t longitudeDegrees = 0;
  std::int32_t longitudeMinutes = 0;
  char longitudeLetter = ' ';
};

// Writes the two heading records (the second is a column template of the input line) and
// reads the line, asking again after a line that does not fit the input format.
void ReadPositionAndReadings(ApproximatePosition& position, std::array<double, 2>& readings) {
  for (;;) {
    WriteFormatted(kConsoleUnit,
                   "( ' ENTER APPROXIMATE POSITION AND DIAL READINGS'/"
                   "           ' DDMMA DDDMMA XXXXX.XX XXXXX.XX')",
                   kToMatchingParenthesis);
    if (ReadFormatted(kConsoleUnit, "(I2,I2,A1,1X,I3,I2,A1,1X,2(F8.2,1X))", kToMatchingParenthesis,
                      {position.latitudeDegrees, position.latitudeMinutes, position.latitudeLetter,
                       position.longitudeDegrees, position.longitudeMinutes,
                       position.longitudeLetter, readings[0], readings[1]},
                      kErrorBranch) == IoOutcome::Done) {
      return;
    }
  }
}

// Degrees are made absolute and minutes are not; only the capital letters turn the position
// south or east.
void SetCurrentPosition(const ApproximatePosition& position, ChainSetup& chain) {
  const double latitudeSign = position.latitudeLetter == 'S' ? -1.0 : 1.0;
  const double longitudeSign = position.longitudeLetter == 'E' ? -1.0 : 1.0;
  chain.currentLatitude =
      (static_cast<double>(std::abs(position.latitudeDegrees)) * DegToRad +
       MinToRad * static_cast<double>(position.latitudeMinutes)) *
      latitudeSign;
  chain.currentLongitude =
      (static_cast<double>(std::abs(position.longitudeDegrees)) * DegToRad +
       static_cast<double>(position.longitudeMinutes) * MinToRad) *
      longitudeSign;
}

// Truncation toward zero into a 32-bit integer; a magnitude beyond its range saturates, so
// that the field shows asterisks instead of an arbitrary number.
std::int32_t TruncateToInteger(double value) {
  constexpr double kBeyondLargest = 2147483648.0;  // 2^31
  if (!(value < kBeyondLargest)) return INT32_MAX;
  if (!(value > -kBeyondLargest - 1.0)) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

// One coordinate of the fix as shown: whole degrees, whole minutes and seconds of its
// magnitude, with no carry of seconds into minutes.
struct FixCoordinate {
  std::int32_t degrees = 0;
  std::int32_t minutes = 0;
  double seconds = 0.0;
};

FixCoordinate SplitFixCoordinate(double angle) {
  FixCoordinate coordinate;
  const double x = std::fabs(angle) * RadToDeg;
  coordinate.degrees = TruncateToInteger(x);
  const double m = (x - coordinate.degrees) * 60.0;
  coordinate.minutes = TruncateToInteger(m);
  coordinate.seconds = (m - coordinate.minutes) * 60.0;
  return coordinate;
}

}  // namespace

void DialReadingsToGp(ChainSetup& chain, Ellipsoid& ellipsoid) {
  ApproximatePosition position;
  std::array<double, 2> readings{};
  ReadPositionAndReadings(position, readings);

  // All four numbers zero: the solver starts from the current position of the run.
  if (position.latitudeDegrees + position.latitudeMinutes + position.longitudeDegrees +
          position.longitudeMinutes !=
      0) {
    SetCurrentPosition(position, chain);
  }

  SolveFix(ellipsoid, chain, readings);

  if (chain.statusFlag < kNoFixThreshold) {
    WriteFormatted(kConsoleUnit, "(1X,F8.2,2X,F8.2,5X,'NO FIX')", kToMatchingParenthesis,
                   {readings[0], readings[1]});
    chain.statusFlag = 1.0;  // so that no later command starts from the failure value
    return;
  }

  const char latitudeLetter = chain.currentLatitude < 0.0 ? 'S' : 'N';
  const char longitudeLetter = chain.currentLongitude < 0.0 ? 'E' : 'W';
  const FixCoordinate latitude = SplitFixCoordinate(chain.currentLatitude);
  const FixCoordinate longitude = SplitFixCoordinate(chain.currentLongitude);
  WriteFormatted(kConsoleUnit, "(1X,F8.2,2X,F8.2,5X,I2,I3,F6.2,A1,5X,I3,I3,F6.2,A1)",
                 kToMatchingParenthesis,
                 {readings[0], readings[1], latitude.degrees, latitude.minutes, latitude.seconds,
                  latitudeLetter, longitude.degrees, longitude.minutes, longitude.seconds,
                  longitudeLetter});
}

}  // namespace dialgp
