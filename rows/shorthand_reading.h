// Shorthand readings: a logbook often kept only a reading's last digits ("627.58" for
// 14627.58), the leading ones being easy to guess where one fished. A reading written with
// fewer integer digits than its pair's readings have there gets the leading digits that bring
// it nearest the reading computed at the row's start, within what the pair can read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rows/reading_span.h"

namespace dialgp {

// Two completions whose distances from the start's reading differ by less than this share of
// the step between them (a power of ten: 1000 for three integer digits) are too close to
// choose between.
inline constexpr double kShorthandAmbiguity = 0.2;

struct CompletedReading {
  enum class Outcome {
    Full,       // the reading has its pair's integer digits: taken as written
    Completed,  // leading digits added
    Ambiguous,  // two completions fit alike: the row is an error
  };
  Outcome outcome = Outcome::Full;
  double reading = 0.0;  // the reading to convert
  // Completed: "td1 627.58 read as 14627.58"; Ambiguous: why no completion was chosen.
  std::string message;
};

// The completion of `reading`, as written in `cell`, of the column `name`: `span` is what
// the pair reads anywhere within reception (offsets included) and `atStart` the reading
// computed at the row's start, if it has one. Without a start a reading outside the span
// gets the one completion within it, and is ambiguous when there are several.
[[nodiscard]] CompletedReading CompleteShorthandReading(std::string_view name,
                                                        std::string_view cell, double reading,
                                                        const ReadingSpan& span,
                                                        std::optional<double> atStart);

}  // namespace dialgp
