// The page's conversions of doubles to and from text (web/compat/float_charconv.h, used where
// Emscripten's C++ library has none), held against this machine's std::to_chars and
// std::from_chars: the same text for every value and form, the same value, end and error for
// every text. The values are random bit patterns, every power of two (where the doubles below
// lie closer together than those above), the short decimals that lists and transmitter files
// hold, and the edges: zeros, the subnormals, the largest double.
#include "web/compat/float_charconv.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace dialgp::web::float_charconv {
namespace {

// What a to_chars gave: its text, or its error.
std::string Text(std::to_chars_result result, char* buffer) {
  if (result.ec != std::errc{}) return "error " + std::make_error_code(result.ec).message();
  return std::string(buffer, result.ptr);
}

std::string Library(double value) {
  char buffer[400];
  return Text(std::to_chars(buffer, buffer + sizeof buffer, value), buffer);
}
std::string Library(double value, std::chars_format format) {
  char buffer[400];
  return Text(std::to_chars(buffer, buffer + sizeof buffer, value, format), buffer);
}
std::string Library(double value, std::chars_format format, int precision) {
  char buffer[400];
  return Text(std::to_chars(buffer, buffer + sizeof buffer, value, format, precision), buffer);
}
std::string Ours(double value) {
  char buffer[400];
  return Text(ToChars(buffer, buffer + sizeof buffer, value), buffer);
}
std::string Ours(double value, std::chars_format format) {
  char buffer[400];
  return Text(ToChars(buffer, buffer + sizeof buffer, value, format), buffer);
}
std::string Ours(double value, std::chars_format format, int precision) {
  char buffer[400];
  return Text(ToChars(buffer, buffer + sizeof buffer, value, format, precision), buffer);
}

// Every form of the value written the same, and the shortest forms read back as the value.
void ExpectSameText(double value) {
  SCOPED_TRACE(Library(value, std::chars_format::scientific, 17));
  EXPECT_EQ(Ours(value), Library(value));
  EXPECT_EQ(Ours(value, std::chars_format::scientific),
            Library(value, std::chars_format::scientific));
  EXPECT_EQ(Ours(value, std::chars_format::fixed), Library(value, std::chars_format::fixed));
  EXPECT_EQ(Ours(value, std::chars_format::general), Library(value, std::chars_format::general));
  for (const int precision : {0, 1, 6, 7, 17}) {
    EXPECT_EQ(Ours(value, std::chars_format::scientific, precision),
              Library(value, std::chars_format::scientific, precision));
    EXPECT_EQ(Ours(value, std::chars_format::fixed, precision),
              Library(value, std::chars_format::fixed, precision));
  }
  const std::string shortest = Ours(value);
  double back = 0.0;
  FromChars(shortest.data(), shortest.data() + shortest.size(), back);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(value));
}

// The text read the same, in the general and the fixed format: the same error, the same end,
// and the same value, or the value left alone where the library leaves it.
void ExpectSameReading(const std::string& text) {
  SCOPED_TRACE("'" + text + "'");
  for (const std::chars_format format : {std::chars_format::general, std::chars_format::fixed}) {
    constexpr double kUntouched = -12345.678;
    double library = kUntouched;
    double ours = kUntouched;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const std::from_chars_result expected = std::from_chars(first, last, library, format);
    const std::from_chars_result got = FromChars(first, last, ours, format);
    EXPECT_EQ(got.ec, expected.ec);
    EXPECT_EQ(got.ptr - first, expected.ptr - first);
    if (std::isnan(library)) {
      EXPECT_TRUE(std::isnan(ours));
      EXPECT_EQ(std::signbit(ours), std::signbit(library));
    } else {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(ours), std::bit_cast<std::uint64_t>(library));
    }
  }
}

TEST(FloatCharconv, WritesEveryKindOfDoubleAsTheLibraryDoes) {
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                -1.0,
                                0.1,
                                0.5,
                                2.5,
                                1e22,
                                1e23,
                                1.23e22,
                                123456789012345680000.0,
                                9007199254740993.0,
                                1e-5,
                                1.5e-4,
                                123.456,
                                std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::denorm_min(),
                                std::nextafter(std::numeric_limits<double>::min(), 0.0),
                                std::numeric_limits<double>::epsilon(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()};
  for (int exponent = -1074; exponent <= 1023; ++exponent) {
    values.push_back(std::ldexp(1.0, exponent));
  }
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 2500; ++i) {
    const double value = std::bit_cast<double>(random());
    if (std::isfinite(value)) values.push_back(value);
  }
  // Short decimals, as lists and the transmitter files have them: up to 9 digits, scaled.
  std::uniform_int_distribution<std::int64_t> mantissa(1, 999999999);
  std::uniform_int_distribution<int> scale(-12, 12);
  for (int i = 0; i < 1500; ++i) {
    const std::string text = std::to_string(mantissa(random)) + "e" + std::to_string(scale(random));
    values.push_back(std::stod(text));
  }
  for (const double value : values) {
    ExpectSameText(value);
    ExpectSameText(-value);
  }
}

TEST(FloatCharconv, ShortestAtAPowerOfTwoTakesTheNeighbourAboveWhenTheNearestMisses) {
  // 2^-44 = 5.684341886080801486968994140625e-14: its nearest 16-digit decimal,
  // 5.684341886080801e-14, lies below it, where the doubles are half as far apart, and reads back
  // as another double; the neighbour above, ...802e-14, reads back as 2^-44.
  const double value = std::ldexp(1.0, -44);
  EXPECT_EQ(Ours(value), Library(value));
  EXPECT_EQ(Ours(value, std::chars_format::scientific), "5.684341886080802e-14");
}

TEST(FloatCharconv, WritesNothingIntoTooSmallABuffer) {
  char buffer[4];
  const std::to_chars_result result = ToChars(buffer, buffer + sizeof buffer, 123.456);
  EXPECT_EQ(result.ec, std::errc::value_too_large);
  EXPECT_EQ(result.ptr, buffer + sizeof buffer);
  const std::to_chars_result fixed =
      ToChars(buffer, buffer + sizeof buffer, 1.5, std::chars_format::fixed, 6);
  EXPECT_EQ(fixed.ec, std::errc::value_too_large);
}

TEST(FloatCharconv, ReadsEveryKindOfTextAsTheLibraryDoes) {
  std::vector<std::string> texts = {
      "0",
      "-0",
      "1",
      "-1",
      "12.5",
      ".5",
      "5.",
      ".",
      "-",
      "-.",
      "+1",
      " 1",
      "1 ",
      "",
      "e5",
      "1e",
      "1e+",
      "1e-",
      "1e5",
      "1E5",
      "1e+05",
      "1e-05",
      "1.5e3x",
      "00012.5000e-3xyz",
      "0x1p3",
      "1,5",
      "1..5",
      "inf",
      "INF",
      "-inf",
      "Infinity",
      "-infinity",
      "infinit",
      "in",
      "nan",
      "-nan",
      "NaN",
      "nan(abc_12)",
      "nan(",
      "nan(abc",
      "nan()",
      "1e400",
      "-1e400",
      "1e-400",
      "-1e-400",
      "0e999999",
      "0.000e-999",
      "4.9406564584124654e-324",
      "2e-324",
      "2.5e-324",
      "2.4703282292062328e-324",
      "2.4703282292062327e-324",
      "1.7976931348623157e308",
      "1.7976931348623159e308",
      "17976931348623158079372897140530341507993413271003782693617377898044496829276475094664901797"
      "75872070963302864166928879109465555478519404026306574886715058206819089020007083836762738548"
      "45817711531764475730270069855571366959622842914819860834936475292719074168444365510704342711"
      "559699508093042880177904174497791.9",
      "14627.58",
      "28826.24",
      "55 30",
      "-70.25x",
      "12345678901234567890123456789e-20",
      "0.30000000000000004441",
      "9007199254740993",
      "9007199254740992.5"};
  texts.push_back(std::string(800, '9') + "e-800");
  texts.push_back("0." + std::string(400, '0') + "1");
  texts.push_back("1" + std::string(320, '0'));
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    const double value = std::bit_cast<double>(random());
    for (const std::string& text : {Library(value), Library(value, std::chars_format::fixed, 9),
                                    Library(value, std::chars_format::scientific, 20)}) {
      texts.push_back(text);
      texts.push_back(text.substr(0, text.size() / 2));
    }
  }
  for (const std::string& text : texts) ExpectSameReading(text);
}

}  // namespace
}  // namespace dialgp::web::float_charconv
