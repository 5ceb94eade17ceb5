// Latitude and longitude text: the forms navigators type or their equipment exports read into
// decimal degrees, north and east positive, and the degrees-and-minutes text of the output.
//
// An angle is, with blanks around, a sign or one hemisphere letter (before or after) and:
//   degrees                    41.5  -70.25  +12  70.25 W  N41.5  41.5°N
//   degrees minutes            41 30.25 N  41°30.25'N  41-30.25N  -41 30
//   degrees minutes seconds    41 30 15.5 N  70°15'30"W  70°15′30″W
// The numbers are separated by blanks, by their marks, or by a hyphen directly between the
// digits (the nautical 41-30.25N). Only the last number may have a fraction. The marks are the
// degree sign ° (or º, which keyboards put close by), ' or the prime ′ for minutes, " or two '
// or the double prime ″ for seconds. Letters are N and S for a latitude, E and W for a
// longitude, in either case.
//
// A sign and a letter together are refused, as their meanings could contradict. So is a
// hyphen without a letter: "41-30" might as well be a range or a difference.
#include "text/position_text.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <system_error>

#include "text/blanks.h"
#include "text/number_text.h"
#include "chain/hemisphere.h"

namespace dialgp {

namespace {

enum class Unit { Degrees, Minutes, Seconds };

struct UnitMark {
  std::string_view text;
  Unit unit;
};

// Two apostrophes come before one, so that they read as the seconds mark.
constexpr UnitMark kUnitMarks[] = {
    {"\xC2\xB0", Unit::Degrees},      // ° degree sign
    {"\xC2\xBA", Unit::Degrees},      // º masculine ordinal, often typed for the degree sign
    {"''", Unit::Seconds},            // two apostrophes for a double prime
    {"'", Unit::Minutes},             // apostrophe
    {"\xE2\x80\xB2", Unit::Minutes},  // ′ prime
    {"\"", Unit::Seconds},            // quotation mark
    {"\xE2\x80\xB3", Unit::Seconds},  // ″ double prime
};

constexpr const char* UnitName(Unit unit) {
  switch (unit) {
    case Unit::Degrees:
      return "degrees";
    case Unit::Minutes:
      return "minutes";
    case Unit::Seconds:
      return "seconds";
  }
  return "";
}

constexpr std::size_t kMostNumbers = 3;  // degrees, minutes, seconds

struct Hemisphere {
  char letter;  // in capitals
  Axis axis;
  bool negative;  // south or west
};

constexpr Hemisphere kHemispheres[] = {
    {kNorth, Axis::Latitude, false},
    {kSouth, Axis::Latitude, true},
    {kEast, Axis::Longitude, false},
    {kWest, Axis::Longitude, true},
};

std::optional<Hemisphere> HemisphereOf(char letter) {
  const char capital =
      letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
  for (const Hemisphere& hemisphere : kHemispheres) {
    if (hemisphere.letter == capital) {
      return hemisphere;
    }
  }
  return std::nullopt;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) {
    return false;
  }
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const char c = text[i];
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != prefix[i]) {
      return false;
    }
  }
  return true;
}

// The character at `at` as a message shows it: quoted when printable ASCII or a whole UTF-8
// sequence, otherwise as the byte's value.
std::string ShowCharacter(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead >= 0x20 && lead <= 0x7E) {
    return '"' + std::string(1, text[at]) + '"';
  }
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  bool whole = length > 1 && at + length <= text.size();
  for (std::size_t i = 1; whole && i < length; ++i) {
    whole = (static_cast<unsigned char>(text[at + i]) & 0xC0) == 0x80;
  }
  if (whole) {
    return '"' + std::string(text.substr(at, length)) + '"';
  }
  char byte[8];
  std::snprintf(byte, sizeof byte, "0x%02X", lead);
  return std::string("byte ") + byte;
}

class AngleReader {
 public:
  AngleReader(std::string_view text, Axis axis)
      : text_(TrimBlanks(text)),
        axis_(axis),
        name_(axis == Axis::Latitude ? "latitude" : "longitude") {}

  ParsedAngle Read() {
    if (!TakeSignAndLetter() || !TakeNumbers() || !CheckNumbers()) {
      return {false, 0.0, std::move(refusal_)};
    }
    return {true, Degrees(), {}, Resolution()};
  }

 private:
  bool Refuse(std::string why) {
    refusal_ = std::move(why);
    return false;
  }
  bool RefuseCharacter(std::size_t at) {
    return Refuse("unexpected " + ShowCharacter(text_, at) + " in " + name_);
  }

  bool TakeSignAndLetter();
  bool TakeLetter(bool atFront);
  bool TakeNumbers();
  bool CheckNumbers();
  double Degrees() const;
  double Resolution() const;

  std::string_view text_;  // what is left to read
  Axis axis_;
  std::string name_;
  std::string refusal_;
  char sign_ = 0;
  std::optional<Hemisphere> letter_;

  struct Number {
    double value;
    bool fractional;
    int decimals;
  };
  Number numbers_[kMostNumbers] = {};
  std::size_t count_ = 0;
  bool hyphenated_ = false;
};

bool AngleReader::TakeSignAndLetter() {
  if (text_.empty()) {
    return Refuse("empty " + name_);
  }
  std::string_view unsigned_ = text_;
  if (unsigned_.front() == '+' || unsigned_.front() == '-') {
    unsigned_.remove_prefix(1);
  }
  // from_chars would read these as numbers; "nan" would otherwise pass for a letter N.
  if (StartsWithIgnoringCase(unsigned_, "nan") || StartsWithIgnoringCase(unsigned_, "inf")) {
    return Refuse(name_ + " is not a finite number");
  }
  if (unsigned_.size() < text_.size()) {
    sign_ = text_.front();
    text_ = unsigned_;
  }
  if (!TakeLetter(true) || !TakeLetter(false)) {
    return false;
  }
  const bool signAfterLetter = !text_.empty() && (text_.front() == '+' || text_.front() == '-');
  if (letter_ && (sign_ != 0 || signAfterLetter)) {
    return Refuse("both a sign and a hemisphere letter in " + name_);
  }
  if (text_.empty()) {
    return Refuse("no degrees in " + name_);
  }
  return true;
}

// Takes a hemisphere letter at the front or the back of the text, if there is one.
bool AngleReader::TakeLetter(bool atFront) {
  if (text_.empty()) {
    return true;
  }
  const char letter = atFront ? text_.front() : text_.back();
  const std::optional<Hemisphere> hemisphere = HemisphereOf(letter);
  if (!hemisphere) {
    return true;
  }
  if (hemisphere->axis != axis_) {
    const char* other = axis_ == Axis::Latitude ? "longitude" : "latitude";
    return Refuse(std::string(other) + " letter \"" + letter + "\" in a " + name_);
  }
  if (letter_) {
    return Refuse("two hemisphere letters in " + name_);
  }
  letter_ = hemisphere;
  if (atFront) {
    text_.remove_prefix(1);
  } else {
    text_.remove_suffix(1);
  }
  text_ = TrimBlanks(text_);
  return true;
}

// Reads the degrees and any minutes and seconds from the text left between sign or letter,
// which is not empty.
bool AngleReader::TakeNumbers() {
  const std::size_t size = text_.size();
  std::size_t at = 0;
  for (;;) {
    const std::size_t start = at;
    while (at < size && IsDigit(text_[at])) {
      ++at;
    }
    const bool fractional = at < size && text_[at] == '.';
    int decimals = 0;
    if (fractional) {
      ++at;
      while (at < size && IsDigit(text_[at])) {
        ++at;
        ++decimals;
      }
    }
    if (at - start == (fractional ? 1U : 0U)) {
      return RefuseCharacter(start);  // no digit
    }
    if (count_ == kMostNumbers) {
      return Refuse("too many numbers in " + name_);
    }
    if (count_ > 0 && numbers_[count_ - 1].fractional) {
      return Refuse(count_ == 1 ? "minutes after fractional degrees in " + name_
                                : "seconds after fractional minutes in " + name_);
    }
    double value = 0.0;
    const std::from_chars_result result =
        std::from_chars(text_.data() + start, text_.data() + at, value, std::chars_format::fixed);
    if (result.ec != std::errc{}) {
      return Refuse("number out of range in " + name_);
    }
    numbers_[count_] = {value, fractional, decimals};
    ++count_;

    // What separates this number from the next: a hyphen right between the digits, or blanks
    // and this number's mark.
    if (at + 1 < size && text_[at] == '-' && IsDigit(text_[at + 1])) {
      hyphenated_ = true;
      ++at;
      continue;
    }
    bool separated = false;
    while (at < size && IsBlank(text_[at])) {
      ++at;
      separated = true;
    }
    for (const UnitMark& mark : kUnitMarks) {
      if (text_.substr(at).starts_with(mark.text)) {
        if (mark.unit != static_cast<Unit>(count_ - 1)) {
          return Refuse(std::string("misplaced ") + UnitName(mark.unit) + " mark in " + name_);
        }
        at += mark.text.size();
        separated = true;
        while (at < size && IsBlank(text_[at])) {
          ++at;
        }
        break;
      }
    }
    if (at == size) {
      return true;
    }
    if (!separated) {
      return RefuseCharacter(at);
    }
  }
}

bool AngleReader::CheckNumbers() {
  if (hyphenated_ && !letter_) {
    return Refuse("hyphenated " + name_ + " without a hemisphere letter");
  }
  if (count_ >= 2 && numbers_[1].value >= 60.0) {
    return Refuse("minutes of 60 or more in " + name_);
  }
  if (count_ >= 3 && numbers_[2].value >= 60.0) {
    return Refuse("seconds of 60 or more in " + name_);
  }
  const double limit = axis_ == Axis::Latitude ? 90.0 : 180.0;
  if (std::fabs(Degrees()) > limit) {
    return Refuse(name_ + (axis_ == Axis::Latitude ? " beyond 90 degrees" : " beyond 180 degrees"));
  }
  return true;
}

// Decimal degrees as written, or whole degrees and the minutes and seconds as their parts.
double AngleReader::Degrees() const {
  double degrees = numbers_[0].value;
  if (count_ >= 2) {
    degrees += numbers_[1].value / 60.0;
  }
  if (count_ >= 3) {
    degrees += numbers_[2].value / 3600.0;
  }
  return sign_ == '-' || (letter_ && letter_->negative) ? -degrees : degrees;
}

// The place value of the last digit in arc-seconds: a degree, minute or second, divided by
// ten for each decimal of the last number.
double PlaceValue(double unitSeconds, int decimals) {
  double value = unitSeconds;
  for (int i = 0; i < decimals; ++i) value /= 10.0;
  return value;
}

double AngleReader::Resolution() const {
  constexpr double kUnitSeconds[kMostNumbers] = {3600.0, 60.0, 1.0};
  return PlaceValue(kUnitSeconds[count_ - 1], numbers_[count_ - 1].decimals);
}

}  // namespace

std::optional<double> ParsePlainDegrees(std::string_view text, Axis axis) {
  const std::optional<double> plain = ParsePlainDecimal(TrimBlanks(text));
  if (!plain) return std::nullopt;
  const double degrees = *plain;
  const double limit = axis == Axis::Latitude ? 90.0 : 180.0;
  if (!(std::fabs(degrees) <= limit)) return std::nullopt;
  return degrees;
}

ParsedAngle ParseAngle(std::string_view text, Axis axis) {
  if (const std::optional<double> degrees = ParsePlainDegrees(text, axis)) {
    const std::size_t point = text.find('.');
    int decimals = 0;
    for (std::size_t i = point + 1; point != std::string_view::npos && i < text.size(); ++i) {
      if (IsDigit(text[i])) ++decimals;
    }
    return ParsedAngle{true, *degrees, {}, PlaceValue(3600.0, decimals)};
  }
  return AngleReader(text, axis).Read();
}

std::string FormatDegreesMinutes(double degrees, Axis axis) {
  std::string text;
  AppendDegreesMinutes(text, degrees, axis);
  return text;
}

void AppendDegreesMinutes(std::string& out, double degrees, Axis axis) {
  // Ten-thousandths of a minute, rounded once: a rounding up to 60.0000 minutes becomes the
  // next whole degree by itself.
  constexpr std::int64_t kUnitsPerMinute = 10000;
  constexpr std::int64_t kUnitsPerDegree = 60 * kUnitsPerMinute;
  const std::int64_t units = static_cast<std::int64_t>(
      std::llround(std::fabs(degrees) * static_cast<double>(kUnitsPerDegree)));
  // An angle that rounds to zero is shown north or east, whatever its sign.
  const bool negative = degrees < 0.0 && units != 0;
  char letter = 0;
  if (axis == Axis::Latitude) {
    letter = negative ? kSouth : kNorth;
  } else {
    letter = negative ? kWest : kEast;
  }
  // Written from the last character back into a buffer, then appended at once: the letter,
  // the four decimals of the minutes, their point, the whole minutes, the whole degrees.
  char text[40];
  char* first = text + sizeof text;
  *--first = letter;
  *--first = ' ';
  std::int64_t rest = units % kUnitsPerMinute;
  for (int i = 0; i < 4; ++i) {
    *--first = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  *--first = '.';
  std::int64_t whole = units % kUnitsPerDegree / kUnitsPerMinute;
  do {
    *--first = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  *--first = ' ';
  whole = units / kUnitsPerDegree;
  do {
    *--first = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  out.append(first, static_cast<std::size_t>(text + sizeof text - first));
}

}  // namespace dialgp
