// Numbers of the batch commands' cells and output: the text a cell holds read as a number,
// and values written with a number of decimals, rounded as the dialogue rounds its F fields.
#include "text/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace dialgp {
namespace {

TEST(NumberText, WritesRoundedHalfUpAsTheDialogue) {
  struct Row {
    double value;
    int decimals;
    std::string text;
  };
  const std::vector<Row> rows = {
      {14627.58, 2, "14627.58"},
      // An exact tie rounds up, as the dialogue's F10.2 shows it; to_chars would round to even.
      {14627.125, 2, "14627.13"},
      {0.125, 2, "0.13"},
      // Just below the tie as a double, but 1000.00500000000000 to 18 digits: the long way.
      {1000.005, 2, "1000.01"},
      {-70.25, 7, "-70.2500000"},
      {55.49999124, 7, "55.4999912"},
      {0.0, 2, "0.00"},
      {-0.004, 2, "0.00"},
      {-0.005, 2, "-0.01"},
      {0.05, 1, "0.1"},
      {179.99999996, 7, "180.0000000"},
      {3.0, 0, "3"},
      {123456789.25, 1, "123456789.3"},
      {1e12, 2, "1000000000000.00"},
      {0.000123456789, 15, "0.000123456789000"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    std::string out = "x";
    AppendFixed(out, row.value, row.decimals);
    EXPECT_EQ(out, "x" + row.text);
  }
}

TEST(NumberText, ReadsPlainNumbersOnly) {
  struct Row {
    std::string text;
    bool ok;
    double value;
  };
  const std::vector<Row> rows = {
      {"14627.58", true, 14627.58}, {" -0.8 ", true, -0.8}, {"+12", true, 12.0},
      {"1e3", true, 1000.0},        {"", false, 0.0},       {"  ", false, 0.0},
      {"12a", false, 0.0},          {"nan", false, 0.0},    {"inf", false, 0.0},
      {"1e999", false, 0.0},        {"1,5", false, 0.0},    {"--1", false, 0.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const std::optional<double> number = ParseNumber(row.text);
    ASSERT_EQ(number.has_value(), row.ok);
    if (row.ok) {
      EXPECT_EQ(*number, row.value);
    }
  }
}

// Guards the quick reading of plain decimals: on random texts of up to 20 digits, with and
// without a sign and a point, it gives std::from_chars's double, bit for bit.
TEST(NumberText, PlainDecimalsReadAsFromCharsReadsThem) {
  std::mt19937 random(20261223);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> length(1, 20);
  for (int trial = 0; trial < 200000; ++trial) {
    std::string text = trial % 3 == 0 ? "-" : "";
    for (int n = length(random); n > 0; --n) text += static_cast<char>('0' + digit(random));
    if (trial % 2 == 0) {
      text += '.';
      for (int n = length(random); n > 0; --n) text += static_cast<char>('0' + digit(random));
    }
    double expected = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    const std::optional<double> read = ParsePlainDecimal(text);
    ASSERT_TRUE(read.has_value()) << text;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(*read), std::bit_cast<std::uint64_t>(expected)) << text;
  }
  for (const char* text : {"", "-", ".", "1.", ".5", "+1", "1e3", "1 ", "0x1", "1..2"}) {
    EXPECT_FALSE(ParsePlainDecimal(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace dialgp
