// The degrees-minutes-seconds split of typed positions, with its carry of seconds above 59.5.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chain/angles.h"
#include "geodesy/radians_to_dms.h"

namespace dialgp {
namespace {

constexpr double kSecondsTolerance = 0.0000005;

// An angle built as the program builds a typed position, with its single-precision constants.
double TypedAngle(double degrees, double minutes, double seconds) {
  return degrees * DegToRad + minutes * MinToRad + seconds * SecToRad;
}

TEST(RadiansToDms, SplitsAndCarries) {
  struct Row {
    std::string name;
    double angle;  // radians
    std::int32_t degrees;
    std::int32_t minutes;
    double seconds;
  };
  const std::vector<Row> rows = {
      {"12 30 15.0", TypedAngle(12, 30, 15.0), 12, 30, 14.999763},
      {"45 59 59.5 is not carried", TypedAngle(45, 59, 59.5), 45, 59, 59.499027},
      {"45 59 59.7 carries into minutes and degrees", TypedAngle(45, 59, 59.7), 46, 0, 0.0},
      {"0 59 59.8 carries into the first degree", TypedAngle(0, 59, 59.8), 1, 0, 0.0},
      // The divisor 3.14159265 is a little short of pi, so degrees come out slightly large.
      {"quarter turn to ten decimals", 0.7853981634, 45, 0, 0.000186},
      {"degrees are never wrapped", TypedAngle(179, 59, 59.6), 180, 0, 0.0},
      {"zero", 0.0, 0, 0, 0.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::int32_t degrees = -1;
    std::int32_t minutes = -1;
    double seconds = -1.0;
    RadiansToDms(row.angle, degrees, minutes, seconds);
    EXPECT_EQ(degrees, row.degrees);
    EXPECT_EQ(minutes, row.minutes);
    EXPECT_NEAR(seconds, row.seconds, kSecondsTolerance);
  }
}

// The carry sets the seconds to exactly zero; it does not subtract 60.
TEST(RadiansToDms, CarriedSecondsAreExactlyZero) {
  std::int32_t degrees = 0;
  std::int32_t minutes = 0;
  double seconds = 1.0;
  RadiansToDms(TypedAngle(45, 59, 59.7), degrees, minutes, seconds);
  EXPECT_EQ(seconds, 0.0);
  RadiansToDms(TypedAngle(10, 20, 59.9), degrees, minutes, seconds);
  EXPECT_EQ(degrees, 10);
  EXPECT_EQ(minutes, 21);
  EXPECT_EQ(seconds, 0.0);
}

}  // namespace
}  // namespace dialgp
