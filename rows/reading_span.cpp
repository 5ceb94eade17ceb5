// A pair's span of readings from its baseline.
#include "rows/reading_span.h"

#include "chain/path_term.h"
#include "text/number_text.h"

namespace dialgp {
namespace {

// Half the earth's circumference, metres: no distance on the ellipsoid is longer.
constexpr double kHalfCircumferenceMetres = 20.04e6;

}  // namespace

ReadingSpan PairReadingSpan(const PreparedChain& prepared, std::size_t pair) {
  return PairReadingSpan(prepared.chain.ellipsoid(), PairOf(prepared.chain, pair));
}

ReadingSpan PairReadingSpan(const Ellipsoid& ellipsoid, const PairStations& pair) {
  const double metresPerUnit = pair.metresPerUnit;
  const std::int32_t system = pair.pairSystem;
  // One station has no baseline to bound the reading, so the span runs from zero to the path term
  // of the longest possible distance, plus the margin.
  if (IsSingleStationPair(pair)) {
    return {0.0, PathTerm(kHalfCircumferenceMetres, metresPerUnit, system) + kReadingSpanMargin};
  }
  double baseline = 0.0;
  double azimuth = 0.0;
  ellipsoid.Inverse(pair.masterLatitude, pair.masterLongitude, pair.secondaryLatitude,
                    pair.secondaryLongitude, baseline, azimuth);
  // The distances to two stations differ by at most the baseline between them, so a reading strays
  // from the emission delay by no more than this. With a delay of 14000 and a travel of 2000,
  // margin included, the span is 12000 to 16000.
  const double travel = PathTerm(baseline, metresPerUnit, system) + kReadingSpanMargin;
  return {pair.emissionDelay - travel, pair.emissionDelay + travel};
}

// Only words the message; the caller has already made the comparison. `reading` counts from zero,
// so 0 prints as td1, and `offset` shifts both printed limits.
std::string OutsideSpanText(std::size_t reading, char letter, double observed,
                            const ReadingSpan& span, double offset) {
  std::string message = "td" + std::to_string(reading + 1) + " ";
  AppendFixed(message, observed, 2);
  message += " is outside what pair ";
  message += letter;
  message += " can read (";
  AppendFixed(message, span.low + offset, 2);
  message += " to ";
  AppendFixed(message, span.high + offset, 2);
  message += " \u00b5s)";
  return message;
}

}  // namespace dialgp
