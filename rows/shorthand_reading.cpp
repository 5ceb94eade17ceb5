// A shorthand reading's leading digits: the completions k * 10^n + reading (n the integer
// digits written, k = 0, 1, ...) within the pair's span, the one nearest the start's reading
// chosen.
#include "rows/shorthand_reading.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "text/blanks.h"
#include "text/number_text.h"

namespace dialgp {
namespace {

// The integer digits a cell writes: "627.58" 3, "14627" 5, ".5" 0; a sign and the blanks
// round it are not counted.
int IntegerDigits(std::string_view cell) {
  int digits = 0;
  bool started = false;
  for (char c : cell) {
    if (c >= '0' && c <= '9') {
      started = true;
      ++digits;
    } else if (c == '.' || c == ',' || c == 'e' || c == 'E' || (started && c == ' ')) {
      break;
    }
  }
  return digits;
}

// The integer digits of a reading: 14627.58 has 5.
int IntegerDigits(double reading) {
  int digits = 0;
  for (double whole = std::floor(std::fabs(reading)); whole >= 1.0;
       whole = std::floor(whole / 10.0)) {
    ++digits;
  }
  return digits;
}

std::string Text(double value) {
  std::string text;
  AppendFixed(text, value, 2);
  return text;
}

}  // namespace

CompletedReading CompleteShorthandReading(std::string_view name, std::string_view cell,
                                          double reading, const ReadingSpan& span,
                                          std::optional<double> atStart) {
  CompletedReading result;
  result.reading = reading;
  const int written = IntegerDigits(cell);
  // A negative reading, or one with as many digits as the pair reads there, is full.
  const double reference = atStart.value_or(span.high);
  if (!(reading >= 0.0) || written >= IntegerDigits(reference) ||
      (!atStart && reading >= span.low && reading <= span.high)) {
    return result;
  }
  const double step = std::pow(10.0, written);
  // The completions within the span, nearest the start's reading first (without a start,
  // in order).
  std::vector<double> completions;
  const double first = std::ceil((span.low - reading) / step);
  for (double k = std::max(first, 0.0); k * step + reading <= span.high; k += 1.0) {
    completions.push_back(k * step + reading);
    if (completions.size() > 100) break;  // a one-digit reading over a wide span: no guess
  }
  if (atStart) {
    std::stable_sort(completions.begin(), completions.end(), [&](double a, double b) {
      return std::fabs(a - *atStart) < std::fabs(b - *atStart);
    });
  }
  const std::string writtenText = std::string(name) + " " + std::string(TrimBlanks(cell));
  if (completions.empty()) return result;  // nothing to complete to: the span check says why
  const bool chosen =
      completions.size() == 1 ||
      (atStart && std::fabs(completions[1] - *atStart) - std::fabs(completions[0] - *atStart) >=
                      kShorthandAmbiguity * step);
  if (chosen && completions[0] == reading) return result;  // a full reading after all
  if (chosen) {
    result.outcome = CompletedReading::Outcome::Completed;
    result.reading = completions[0];
    result.message = writtenText + " read as " + Text(completions[0]);
    return result;
  }
  result.outcome = CompletedReading::Outcome::Ambiguous;
  result.message = writtenText + " could be " + Text(completions[0]) + " or " +
                   Text(completions[1]);
  if (atStart) {
    result.message += ", as near one as the other to the " + Text(*atStart) +
                      " computed at the start: give its leading digits";
  } else {
    if (completions.size() > 2) {
      result.message += " (or " + std::to_string(completions.size() - 2) + " more)";
    }
    result.message += ": a start (--near) chooses among them";
  }
  return result;
}

}  // namespace dialgp
