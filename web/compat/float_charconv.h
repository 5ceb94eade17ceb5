// The floating-point std::to_chars and std::from_chars, for the WebAssembly build: the C++
// library of Debian's Emscripten (libc++ 13) has only their integer forms. web/compat/charconv
// puts these into namespace std there; the build for this machine uses its own library's, and a
// test holds these against them.
//
// The C library's printf and strtod convert exactly (musl's and glibc's alike): printf writes
// the decimal expansion of the double correctly rounded to the precision asked, strtod gives
// the double nearest the decimal text. So the forms with a precision are printf's "%.*e" and
// "%.*f", as the standard defines them; the shortest form is found by asking printf for 1, 2,
// ... 17 significant digits until strtod reads the value back; and from_chars is strtod, given
// only the text that from_chars itself accepts. Only double is here, the one type the project
// converts.
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace dialgp::web::float_charconv {
namespace detail {

inline std::to_chars_result Put(char* first, char* last, const std::string& text) {
  if (static_cast<std::size_t>(last - first) < text.size()) {
    return {last, std::errc::value_too_large};
  }
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc{}};
}

// printf's "%.*e" and "%.*f" of the value.
inline std::string PrintScientific(double value, int precision) {
  const int length = std::snprintf(nullptr, 0, "%.*e", precision, value);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.*e", precision, value);
  text.pop_back();
  return text;
}

inline std::string PrintFixed(double value, int precision) {
  const int length = std::snprintf(nullptr, 0, "%.*f", precision, value);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.*f", precision, value);
  text.pop_back();
  return text;
}

// A positive decimal of a few significant digits: d.ddd times ten to `exponent`.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The positive finite magnitude correctly rounded to `significant` digits.
inline Decimal Rounded(double magnitude, int significant) {
  const std::string text = PrintScientific(magnitude, significant - 1);
  Decimal decimal;
  std::size_t at = 0;
  for (; at < text.size() && text[at] != 'e'; ++at) {
    if (IsDigit(text[at])) decimal.digits.push_back(text[at]);
  }
  decimal.exponent = std::atoi(text.c_str() + at + 1);
  return decimal;
}

// The decimal of as many digits one unit in its last digit above or below.
inline Decimal Above(Decimal decimal) {
  std::size_t at = decimal.digits.size();
  while (at > 0 && decimal.digits[at - 1] == '9') decimal.digits[--at] = '0';
  if (at > 0) {
    ++decimal.digits[at - 1];
  } else {
    // 9.99 becomes 1.00 of the next power of ten.
    decimal.digits[0] = '1';
    ++decimal.exponent;
  }
  return decimal;
}

inline Decimal Below(Decimal decimal) {
  if (decimal.digits.find_first_not_of('0', 1) == std::string::npos && decimal.digits[0] == '1') {
    // 1.00 is preceded by 9.99 of the power of ten below, whose digits are a tenth apart.
    decimal.digits.assign(decimal.digits.size(), '9');
    --decimal.exponent;
    return decimal;
  }
  std::size_t at = decimal.digits.size();
  while (decimal.digits[at - 1] == '0') decimal.digits[--at] = '9';
  --decimal.digits[at - 1];
  return decimal;
}

inline bool ReadsBackAs(const Decimal& decimal, double magnitude) {
  const int scale = decimal.exponent - static_cast<int>(decimal.digits.size()) + 1;
  const std::string text = decimal.digits + "e" + std::to_string(scale);
  return std::strtod(text.c_str(), nullptr) == magnitude;
}

// The fewest significant digits that read back as the magnitude; of those, the ones nearest it.
// The nearest decimal of some length can miss the value while its neighbour on the other side
// reads back: at a power of two the doubles below lie half as far apart as those above.
inline Decimal Shortest(double magnitude) {
  for (int significant = 1;; ++significant) {
    const Decimal nearest = Rounded(magnitude, significant);
    if (significant >= 17 || ReadsBackAs(nearest, magnitude)) return nearest;
    for (const Decimal& neighbour : {Above(nearest), Below(nearest)}) {
      if (ReadsBackAs(neighbour, magnitude)) return neighbour;
    }
  }
}

inline std::string ScientificText(const Decimal& decimal) {
  std::string text(1, decimal.digits[0]);
  if (decimal.digits.size() > 1) text += "." + decimal.digits.substr(1);
  const int size = decimal.exponent < 0 ? -decimal.exponent : decimal.exponent;
  text += decimal.exponent < 0 ? "e-" : "e+";
  if (size < 10) text += '0';
  return text + std::to_string(size);
}

// Fixed notation of the shortest digits. A whole number is written with all its digits, as
// printf writes it: 1.23e22 is 12300000000000001048576, not 12300000000000000000000.
inline std::string FixedText(const Decimal& decimal, double magnitude) {
  const int count = static_cast<int>(decimal.digits.size());
  if (decimal.exponent >= count - 1) return PrintFixed(magnitude, 0);
  if (decimal.exponent >= 0) {
    const auto point = static_cast<std::size_t>(decimal.exponent) + 1;
    return decimal.digits.substr(0, point) + "." + decimal.digits.substr(point);
  }
  return "0." + std::string(static_cast<std::size_t>(-decimal.exponent - 1), '0') + decimal.digits;
}

enum class Style { kShortest, kScientific, kFixed, kGeneral };

inline std::to_chars_result Shortest(char* first, char* last, double value, Style style) {
  if (!std::isfinite(value)) return Put(first, last, PrintScientific(value, 0));
  const std::string sign = std::signbit(value) ? "-" : "";
  const double magnitude = std::fabs(value);
  if (magnitude == 0.0) {
    return Put(first, last, sign + (style == Style::kScientific ? "0e+00" : "0"));
  }
  const Decimal decimal = Shortest(magnitude);
  if (style == Style::kScientific) return Put(first, last, sign + ScientificText(decimal));
  const std::string fixed = FixedText(decimal, magnitude);
  if (style == Style::kFixed) return Put(first, last, sign + fixed);
  const std::string scientific = ScientificText(decimal);
  if (style == Style::kGeneral) {
    // printf's %g choice at its default precision, 6, whatever the digits' count.
    const bool useScientific = decimal.exponent < -4 || decimal.exponent >= 6;
    return Put(first, last, sign + (useScientific ? scientific : fixed));
  }
  // Either notation, whichever is shorter; fixed when they are as long.
  return Put(first, last, sign + (fixed.size() <= scientific.size() ? fixed : scientific));
}

inline bool Has(std::chars_format format, std::chars_format part) {
  return (static_cast<unsigned>(format) & static_cast<unsigned>(part)) != 0;
}

// Whether the text at `at` starts with the lowercase `word`, in either case.
inline bool StartsWithWord(const char* at, const char* last, const char* word) {
  for (; *word != '\0'; ++word, ++at) {
    if (at == last || (*at | 0x20) != *word) return false;
  }
  return true;
}

}  // namespace detail

// std::to_chars(first, last, value): the shortest text that reads back as the value, in fixed
// or scientific notation, whichever is shorter.
inline std::to_chars_result ToChars(char* first, char* last, double value) {
  return detail::Shortest(first, last, value, detail::Style::kShortest);
}

// std::to_chars(first, last, value, format): the shortest digits in that notation, or for
// general in the notation printf's %g chooses at its default precision.
inline std::to_chars_result ToChars(char* first, char* last, double value,
                                    std::chars_format format) {
  if (format == std::chars_format::scientific) {
    return detail::Shortest(first, last, value, detail::Style::kScientific);
  }
  if (format == std::chars_format::fixed) {
    return detail::Shortest(first, last, value, detail::Style::kFixed);
  }
  return detail::Shortest(first, last, value, detail::Style::kGeneral);
}

// std::to_chars(first, last, value, format, precision): printf's %.*e, %.*f, or for general
// %.*g.
inline std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format,
                                    int precision) {
  if (precision < 0) precision = 6;
  if (format == std::chars_format::scientific) {
    return detail::Put(first, last, detail::PrintScientific(value, precision));
  }
  if (format == std::chars_format::fixed) {
    return detail::Put(first, last, detail::PrintFixed(value, precision));
  }
  const int length = std::snprintf(nullptr, 0, "%.*g", precision, value);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.*g", precision, value);
  text.pop_back();
  return detail::Put(first, last, text);
}

// std::from_chars(first, last, value, format): an optional minus, "inf", "infinity", "nan",
// "nan(chars)" in any case, or digits with an optional point, followed (unless the format is
// fixed) by an optional exponent. No plus sign, no blank, no hexadecimal. A value beyond the
// doubles, or a nonzero one that falls below the smallest, leaves `value` as it was and
// reports result_out_of_range.
inline std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                        std::chars_format format = std::chars_format::general) {
  const char* at = first;
  const bool negative = at != last && *at == '-';
  if (negative) ++at;
  if (detail::StartsWithWord(at, last, "inf")) {
    at += 3;
    if (detail::StartsWithWord(at, last, "inity")) at += 5;
    value = negative ? -std::numeric_limits<double>::infinity()
                     : std::numeric_limits<double>::infinity();
    return {at, std::errc{}};
  }
  if (detail::StartsWithWord(at, last, "nan")) {
    at += 3;
    if (at != last && *at == '(') {
      const char* close = at + 1;
      while (close != last && (detail::IsDigit(*close) || *close == '_' ||
                               ((*close | 0x20) >= 'a' && (*close | 0x20) <= 'z'))) {
        ++close;
      }
      if (close != last && *close == ')') at = close + 1;
    }
    value = negative ? -std::numeric_limits<double>::quiet_NaN()
                     : std::numeric_limits<double>::quiet_NaN();
    return {at, std::errc{}};
  }

  int digits = 0;
  bool nonzero = false;
  while (at != last && detail::IsDigit(*at)) {
    nonzero = nonzero || *at != '0';
    ++digits;
    ++at;
  }
  if (at != last && *at == '.') {
    ++at;
    while (at != last && detail::IsDigit(*at)) {
      nonzero = nonzero || *at != '0';
      ++digits;
      ++at;
    }
  }
  if (digits == 0) return {first, std::errc::invalid_argument};
  if (detail::Has(format, std::chars_format::scientific)) {
    const char* exponent = at;
    bool hasExponent = false;
    if (exponent != last && (*exponent == 'e' || *exponent == 'E')) {
      ++exponent;
      if (exponent != last && (*exponent == '+' || *exponent == '-')) ++exponent;
      if (exponent != last && detail::IsDigit(*exponent)) {
        while (exponent != last && detail::IsDigit(*exponent)) ++exponent;
        at = exponent;
        hasExponent = true;
      }
    }
    if (!hasExponent && !detail::Has(format, std::chars_format::fixed)) {
      return {first, std::errc::invalid_argument};
    }
  }

  const std::string text(first, at);
  const double read = std::strtod(text.c_str(), nullptr);
  if (std::isinf(read) || (read == 0.0 && nonzero)) return {at, std::errc::result_out_of_range};
  value = read;
  return {at, std::errc{}};
}

}  // namespace dialgp::web::float_charconv
