// Latitude and longitude text: the forms read, the refusals and their messages, and the
// degrees-and-minutes text written.
#include "text/position_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace dialgp {
namespace {

// Degrees, minutes and seconds are summed in doubles; the results differ from the literal
// below in the last bits at most.
constexpr double kSumToleranceDegrees = 1e-12;
// Minutes shown to four decimals are within half of 0.0001 minute of the angle.
constexpr double kShownToleranceDegrees = 0.00005 / 60.0 + 1e-12;

constexpr Axis Lat = Axis::Latitude;
constexpr Axis Lon = Axis::Longitude;

// Degrees are compared within a small tolerance, because minutes and seconds are divided and added
// in doubles. The exact reading of plain decimals has its own test below.
TEST(PositionText, ReadsTheForms) {
  struct Row {
    const char* text;
    Axis axis;
    double degrees;
  };
  // The south and west letters, in either case and before or after the number, give a negative
  // angle, as a minus sign does. So 70°15'30"W is -(70 + 15/60 + 30/3600), about -70.258333. A
  // hyphen between numbers only separates them when a letter gives the hemisphere, and the "s" in
  // 33.9s means south, not seconds.
  const Row rows[] = {
      {"41.5", Lat, 41.5},
      {"-70.25", Lon, -70.25},
      {"+12", Lat, 12.0},
      {"  41.5\t", Lat, 41.5},
      {".5", Lat, 0.5},
      {"0", Lon, 0.0},
      {"41.5N", Lat, 41.5},
      {"70.25 W", Lon, -70.25},
      {"33.9s", Lat, -33.9},
      {"151.2 e", Lon, 151.2},
      {"N41.5", Lat, 41.5},
      {"W 70 15", Lon, -70.25},
      {"41 30.25 N", Lat, 41.0 + 30.25 / 60.0},
      {"41 30.25N", Lat, 41.0 + 30.25 / 60.0},
      {"-41 30", Lat, -41.5},
      {"41°30.25'N", Lat, 41.0 + 30.25 / 60.0},
      {"41° 30.25' N", Lat, 41.0 + 30.25 / 60.0},
      {"41º30'S", Lat, -41.5},
      {"41°N", Lat, 41.0},
      {"41-30.25N", Lat, 41.0 + 30.25 / 60.0},
      {"41-30-15.5 N", Lat, 41.0 + 30.0 / 60.0 + 15.5 / 3600.0},
      {"41 30 15.5 N", Lat, 41.0 + 30.0 / 60.0 + 15.5 / 3600.0},
      {"70°15'30\"W", Lon, -(70.0 + 15.0 / 60.0 + 30.0 / 3600.0)},
      {"70°15′30″W", Lon, -(70.0 + 15.0 / 60.0 + 30.0 / 3600.0)},
      {"70°15'30''W", Lon, -(70.0 + 15.0 / 60.0 + 30.0 / 3600.0)},
      {"10 59.9999", Lat, 10.0 + 59.9999 / 60.0},
      {"10 5 59.99", Lat, 10.0 + 5.0 / 60.0 + 59.99 / 3600.0},
      {"90 S", Lat, -90.0},
      {"180", Lon, 180.0},
      {"-180 0 0", Lon, -180.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const ParsedAngle angle = ParseAngle(row.text, row.axis);
    // The refusal's message is shown on failure, which tells why a form that should be read was
    // not.
    EXPECT_TRUE(angle.ok) << angle.message;
    EXPECT_NEAR(angle.degrees, row.degrees, kSumToleranceDegrees);
  }
}

// Decimal degrees come back exactly as the text's nearest double, not rebuilt from parts.
TEST(PositionText, DecimalDegreesKeepEveryDigit) {
  // These compare doubles exactly, where a tolerance would hide a lost last digit. The W of 0.1 W
  // only changes the sign, which does not round, so the result is exactly -0.1.
  EXPECT_EQ(ParseAngle("41.123456789012345", Lat).degrees, 41.123456789012345);
  EXPECT_EQ(ParseAngle("-70.98765432109876", Lon).degrees, -70.98765432109876);
  EXPECT_EQ(ParseAngle("0.1 W", Lon).degrees, -0.1);
}

// The text is a std::string here because one row is built at run time from 400 nines, a number too
// large for a double.
TEST(PositionText, RefusesWithAReason) {
  struct Row {
    std::string text;
    Axis axis;
    const char* message;
  };
  // A message quotes the offending character as it was typed, a whole UTF-8 character such as ½
  // included, and gives a byte that cannot be shown in hex. The limits apply to the sum of the
  // parts: 90 0 0.1 S is about 90.000028 degrees and is refused, while 90 S is read.
  const Row rows[] = {
      {"", Lat, "empty latitude"},
      {" \t ", Lon, "empty longitude"},
      {"abc", Lat, "unexpected \"a\" in latitude"},
      {"41.5x", Lat, "unexpected \"x\" in latitude"},
      {"41,5", Lat, "unexpected \",\" in latitude"},
      {"41.5.3", Lat, "unexpected \".\" in latitude"},
      {"1e2", Lat, "unexpected \"e\" in latitude"},
      {"41-", Lat, "unexpected \"-\" in latitude"},
      {"41½", Lat, "unexpected \"½\" in latitude"},
      {"41\x01", Lat, "unexpected byte 0x01 in latitude"},
      {"41.5E", Lat, "longitude letter \"E\" in a latitude"},
      {"n70", Lon, "latitude letter \"n\" in a longitude"},
      {"N41S", Lat, "two hemisphere letters in latitude"},
      {"-41.5N", Lat, "both a sign and a hemisphere letter in latitude"},
      {"N -41.5", Lat, "both a sign and a hemisphere letter in latitude"},
      {"+70 W", Lon, "both a sign and a hemisphere letter in longitude"},
      {"N", Lat, "no degrees in latitude"},
      {"-", Lon, "no degrees in longitude"},
      {"41 60 N", Lat, "minutes of 60 or more in latitude"},
      {"41 30 60", Lat, "seconds of 60 or more in latitude"},
      {"41.5 30", Lat, "minutes after fractional degrees in latitude"},
      {"41 30.5 15", Lat, "seconds after fractional minutes in latitude"},
      {"41 30 15 5", Lat, "too many numbers in latitude"},
      {"41'30", Lat, "misplaced minutes mark in latitude"},
      {"41 30°", Lat, "misplaced degrees mark in latitude"},
      {"41-30", Lat, "hyphenated latitude without a hemisphere letter"},
      {"90.0001", Lat, "latitude beyond 90 degrees"},
      {"90 0 0.1 S", Lat, "latitude beyond 90 degrees"},
      {"180.5 W", Lon, "longitude beyond 180 degrees"},
      {"nan", Lat, "latitude is not a finite number"},
      {"-inf", Lon, "longitude is not a finite number"},
      {"Infinity", Lat, "latitude is not a finite number"},
      {std::string(400, '9'), Lat, "number out of range in latitude"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const ParsedAngle angle = ParseAngle(row.text, row.axis);
    EXPECT_FALSE(angle.ok);
    // The messages are compared whole, so any change of wording has to be made in this table too.
    EXPECT_EQ(angle.message, row.message);
  }
}

TEST(PositionText, FormatsDegreesAndMinutes) {
  struct Row {
    const char* name;
    double degrees;
    Axis axis;
    const char* text;
  };
  // Minutes are rounded to four decimals before the text is put together. For 59.99999999 they
  // come to 59.9999994, which rounds to 60.0000 and has to carry, giving 60 0.0000 and not 59
  // 60.0000. The letter also follows the rounded value: -1e-9 rounds to zero and gets E, not W.
  const Row rows[] = {
      {"a northern latitude", 41.50416666, Lat, "41 30.2500 N"},
      {"a western longitude", -70.25, Lon, "70 15.0000 W"},
      {"a southern latitude", -33.123456, Lat, "33 7.4074 S"},
      {"an eastern longitude", 151.0, Lon, "151 0.0000 E"},
      {"zero latitude", 0.0, Lat, "0 0.0000 N"},
      {"zero longitude", 0.0, Lon, "0 0.0000 E"},
      {"negative zero", -0.0, Lat, "0 0.0000 N"},
      {"a negative angle rounding to zero", -1e-9, Lon, "0 0.0000 E"},
      {"minutes rounding to 60 carry into the degree", 59.99999999, Lat, "60 0.0000 N"},
      {"the carry in the other hemisphere", -179.999999999, Lon, "180 0.0000 W"},
      {"minutes rounding up in the last decimal", 10.0 + 0.00006 / 60.0, Lat, "10 0.0001 N"},
      {"a pole", -90.0, Lat, "90 0.0000 S"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FormatDegreesMinutes(row.degrees, row.axis), row.text);
  }
}

// What is written reads back as the same angle to the shown precision, on both axes and both
// sides of zero.
TEST(PositionText, WrittenTextReadsBack) {
  // The seed is fixed, so a failing angle comes up again on the next run.
  std::mt19937 random(4151);
  std::uniform_real_distribution<double> latitude(-90.0, 90.0);
  std::uniform_real_distribution<double> longitude(-180.0, 180.0);
  for (int i = 0; i < 20000; ++i) {
    // Even turns test latitudes and odd ones longitudes, each drawn from the whole range of its
    // axis, so both signs and values near the limits can occur.
    const Axis axis = i % 2 == 0 ? Lat : Lon;
    const double degrees = axis == Lat ? latitude(random) : longitude(random);
    const std::string text = FormatDegreesMinutes(degrees, axis);
    const ParsedAngle angle = ParseAngle(text, axis);
    // An angle just under a limit may be written as the limit itself, for instance 90 0.0000 N.
    // That still has to be read, so the reader's limits must include 90 and 180.
    ASSERT_TRUE(angle.ok) << text << ": " << angle.message;
    // The text keeps four decimals of a minute, so the angle can come back up to 0.00005/60 of a
    // degree away, about 8.3e-7.
    ASSERT_NEAR(angle.degrees, degrees, kShownToleranceDegrees) << text;
  }
}

}  // namespace
}  // namespace dialgp
