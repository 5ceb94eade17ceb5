// Menu choice 3, "GP TO DIAL READINGS": asks for a position in degrees, minutes and seconds
// and shows the dial readings that a receiver there would show on the two pairs.
#include "app/gp_to_dial_readings.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "chain/angles.h"
#include "chain/dial_readings.h"
#include "chain/hemisphere.h"
#include "geodesy/radians_to_dms.h"
#include "recordio/record_io.h"

namespace dialgp {
namespace {

// One typed angle: the answers to its three number questions and its hemisphere question.
struct TypedAngle {
  double degrees = 0.0;
  double minutes = 0.0;
  double seconds = 0.0;
  char letter = ' ';
};

// The four questions of one angle; only the degrees field differs in width.
struct AngleQuestions {
  std::string_view degrees;
  std::string_view degreesFormat;
  std::string_view minutes;
  std::string_view seconds;
  std::string_view letter;
};

constexpr AngleQuestions kLatitudeQuestions{
    "ENTER LATITUDE DEGREES ?", "(F2.0)", "               MINUTES ?", "               SECONDS ?",
    "ENTER N=NORTH OR S=SOUTH ?"};
constexpr AngleQuestions kLongitudeQuestions{
    "ENTER LONGITUDE DEGREES ?", "(F3.0)", "                MINUTES ?", "                SECONDS ?",
    "ENTER E=EAST OR W=WEST  ?"};

// A question is one list-directed record followed by the read of one line under `format`.
// The reads have no branches: a bad field or the end of input ends the run with the report.
void Ask(std::string_view question, std::string_view format, InputItem answer) {
  WriteList({question});
  ReadFormatted(kConsoleUnit, format, kToMatchingParenthesis, {answer});
}

TypedAngle AskAngle(const AngleQuestions& questions) {
  TypedAngle angle;
  Ask(questions.degrees, questions.degreesFormat, angle.degrees);
  Ask(questions.minutes, "(F2.0)", angle.minutes);
  Ask(questions.seconds, "(F4.2)", angle.seconds);
  Ask(questions.letter, "(A1)", angle.letter);
  return angle;
}

// The typed numbers are used as they are, not made absolute: only the letter, and only the
// capital one, turns the angle south or east.
double TypedRadians(const TypedAngle& angle, char negativeLetter) {
  const double sign = angle.letter == negativeLetter ? -1.0 : 1.0;
  return ((DegToRad * angle.degrees + MinToRad * angle.minutes) + SecToRad * angle.seconds) * sign;
}

}  // namespace

void ComputeDialReadings(DialogueState& state, std::array<double, kPairCount>& readings) {
  NoteGeodesicComputation(state);
  readings = DialReadingsAt(state.chain, state.currentLatitude, state.currentLongitude);
}

void GpToDialReadings(DialogueState& state) {
  const TypedAngle latitude = AskAngle(kLatitudeQuestions);
  const TypedAngle longitude = AskAngle(kLongitudeQuestions);
  state.currentLatitude = TypedRadians(latitude, kSouth);
  state.currentLongitude = TypedRadians(longitude, kEast);

  std::array<double, kPairCount> readings{};
  ComputeDialReadings(state, readings);

  // The echo shows magnitudes; the hemisphere is in the letter as typed.
  std::int32_t latitudeDegrees = 0;
  std::int32_t latitudeMinutes = 0;
  double latitudeSeconds = 0.0;
  RadiansToDms(std::fabs(state.currentLatitude), latitudeDegrees, latitudeMinutes, latitudeSeconds);
  std::int32_t longitudeDegrees = 0;
  std::int32_t longitudeMinutes = 0;
  double longitudeSeconds = 0.0;
  RadiansToDms(std::fabs(state.currentLongitude), longitudeDegrees, longitudeMinutes,
               longitudeSeconds);

  WriteFormatted(kConsoleUnit,
                 "(1X,I3,1X,I3,1X,F6.2,A1,5X,I4,1X,I3,1X,F6.2,A1,5X,F10.2,2X, F10.2)",
                 kToMatchingParenthesis,
                 {latitudeDegrees, latitudeMinutes, latitudeSeconds, latitude.letter,
                  longitudeDegrees, longitudeMinutes, longitudeSeconds, longitude.letter,
                  readings[0], readings[1]});
}

}  // namespace dialgp
