// Menu choice 2, "DIAL READINGS TO GP": reads an approximate position and the two dial
// readings on one line, solves the fix and shows it beside the readings, or "NO FIX".
#include "app/dial_readings_to_gp.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "chain/angles.h"
#include "chain/hemisphere.h"
#include "geodesy/radians_to_dms.h"
#include "recordio/record_io.h"

namespace dialgp {
namespace {

// The status value of a fix solver that gave up.
constexpr double kFailedStatus = -99.0;
// Below this status value the solver has given up.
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
void SetCurrentPosition(const ApproximatePosition& position, DialogueState& state) {
  const double latitudeSign = position.latitudeLetter == kSouth ? -1.0 : 1.0;
  const double longitudeSign = position.longitudeLetter == kEast ? -1.0 : 1.0;
  state.currentLatitude = (static_cast<double>(std::abs(position.latitudeDegrees)) * DegToRad +
                           MinToRad * static_cast<double>(position.latitudeMinutes)) *
                          latitudeSign;
  state.currentLongitude = (static_cast<double>(std::abs(position.longitudeDegrees)) * DegToRad +
                            static_cast<double>(position.longitudeMinutes) * MinToRad) *
                           longitudeSign;
}

// One coordinate of the fix as shown: whole degrees, whole minutes and seconds of its
// magnitude. This split differs from the one that echoes a typed position (RadiansToDms) on
// purpose: it converts with the single-precision RadToDeg, not a division by pi to eight
// decimals, and it carries no seconds into the minute, so a fix shows 59.996 seconds as 60.00
// where the echo would show the next minute. Both are the displays the program has always
// given for each command.
struct FixCoordinate {
  std::int32_t degrees = 0;
  std::int32_t minutes = 0;
  double seconds = 0.0;
};

FixCoordinate SplitFixCoordinate(double angle) {
  FixCoordinate coordinate;
  const double x = std::fabs(angle) * RadToDeg;
  coordinate.degrees = TruncateToInt32(x);
  const double m = (x - coordinate.degrees) * 60.0;
  coordinate.minutes = TruncateToInt32(m);
  coordinate.seconds = (m - coordinate.minutes) * 60.0;
  return coordinate;
}

}  // namespace

FixOutcome SolveFix(DialogueState& state, const std::array<double, 2>& readings) {
  std::int32_t passes = 0;
  return SolveFix(state, readings, passes);
}

FixOutcome SolveFix(DialogueState& state, const std::array<double, 2>& readings,
                    std::int32_t& passes) {
  NoteGeodesicComputation(state);
  const FixSolution solution =
      SolveFix(state.chain, state.currentLatitude, state.currentLongitude, readings);
  state.currentLatitude = solution.latitude;
  state.currentLongitude = solution.longitude;
  passes = solution.passes;
  if (solution.outcome != FixOutcome::Converged) state.statusFlag = kFailedStatus;
  return solution.outcome;
}

void DialReadingsToGp(DialogueState& state) {
  ApproximatePosition position;
  std::array<double, 2> readings{};
  ReadPositionAndReadings(position, readings);

  // The four numbers adding up to zero start the solver from the current position of the
  // run. As a rule they are all zero or blank, but it is their sum that is tested, so a
  // latitude of 1 degree with a longitude of -1 minute starts there too.
  if (position.latitudeDegrees + position.latitudeMinutes + position.longitudeDegrees +
          position.longitudeMinutes !=
      0) {
    SetCurrentPosition(position, state);
  }

  SolveFix(state, readings);

  if (state.statusFlag < kNoFixThreshold) {
    WriteFormatted(kConsoleUnit, "(1X,F8.2,2X,F8.2,5X,'NO FIX')", kToMatchingParenthesis,
                   {readings[0], readings[1]});
    state.statusFlag = 1.0;  // so that no later command starts from the failure value
    return;
  }

  const char latitudeLetter = state.currentLatitude < 0.0 ? kSouth : kNorth;
  const char longitudeLetter = state.currentLongitude < 0.0 ? kEast : kWest;
  const FixCoordinate latitude = SplitFixCoordinate(state.currentLatitude);
  const FixCoordinate longitude = SplitFixCoordinate(state.currentLongitude);
  WriteFormatted(kConsoleUnit, "(1X,F8.2,2X,F8.2,5X,I2,I3,F6.2,A1,5X,I3,I3,F6.2,A1)",
                 kToMatchingParenthesis,
                 {readings[0], readings[1], latitude.degrees, latitude.minutes, latitude.seconds,
                  latitudeLetter, longitude.degrees, longitude.minutes, longitude.seconds,
                  longitudeLetter});
}

}  // namespace dialgp
