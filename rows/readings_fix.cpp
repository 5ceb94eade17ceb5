// The fix of three to five readings: the start or the crossings, the fit, the agreement.
#include "rows/readings_fix.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "fix/reading_agreement.h"
#include "geodesy/geo_position.h"
#include "rows/crossing_choice.h"
#include "rows/reading_span.h"
#include "rows/reception.h"
#include "rows/row_message.h"
#include "text/number_text.h"

namespace dialgp {
namespace {

// A fit keeps radians with west longitude positive, while places in results and messages are
// degrees with east positive, so fits are compared and printed through this conversion.
GeoPosition PlaceOf(const ReadingsFit& fit) { return GeoPositionOf(fit.latitude, fit.longitude); }

// A fit whose disagreement is within this many squared standard deviations per reading
// beyond the two a fix needs fits every reading: two crossings that both do are ambiguous.
constexpr double kAgreeingSquares = kOutlierSigmas * kOutlierSigmas;

// Two readings leave nothing to check: their limit would be 0 squares, which mere rounding could
// exceed, so they agree by rule. Beyond that the limit grows with each spare reading: four
// readings allow 2 * kAgreeingSquares, five allow 3.
bool Agrees(const ReadingsFit& fit, double sigma) {
  const std::size_t count = CountOf(fit.taken);
  return count <= 2 ||
         Disagreement(fit, sigma) <= kAgreeingSquares * static_cast<double>(count - 2);
}

// The reception where the pairs' stations lie at those distances: within the range of the
// master and of every pair's secondary.
Reception ReceptionAt(const ReadingChain& pairs, std::span<const double> masterDistance,
                      std::span<const double> secondaryDistance, double rangeKm) {
  // Slot 0 is the master and slot 1 + i the secondary of pair i. OutsideText turns the station
  // index back into a letter by this order, so the two must change together.
  std::array<double, 1 + kMostReadings> metres{};
  metres[0] = masterDistance[0];
  for (std::size_t i = 0; i < pairs.count; ++i) {
    // A single-station pair has no secondary: its master's distance stands in.
    metres[1 + i] = IsSingleStationPair(pairs.pairs[i]) ? masterDistance[i] : secondaryDistance[i];
  }
  // The span ends at the last pair in use; the zeros behind it would otherwise count as stations 0
  // m away.
  return dialgp::ReceptionOf(std::span<const double>(metres.data(), 1 + pairs.count),
                             rangeKm * 1000.0);
}

Reception ReceptionOf(const ReadingChain& pairs, const ReadingsFit& fit, double rangeKm) {
  return ReceptionAt(pairs, fit.masterDistance, fit.secondaryDistance, rangeKm);
}

// "three": a count of readings.
std::string CountText(std::size_t count) {
  // The index is the count less 3, so 4 gives kCounts[1], "four". The range test keeps smaller
  // counts from wrapping round; they are written in digits.
  constexpr std::string_view kCounts[] = {"three", "four", "five"};
  return count >= 3 && count <= 5 ? std::string(kCounts[count - 3]) : std::to_string(count);
}

// "reading 3 (Y)".
std::string ReadingName(const ReadingChain& pairs, std::size_t reading) {
  return "reading " + std::to_string(reading + 1) + " (" + pairs.letters[reading] + ")";
}

// The sign is dropped, so a difference of -12.5 is written as 12.50: the messages tell how far off
// a reading is, not which way.
std::string Microseconds(double value) {
  std::string text;
  AppendFixed(text, std::fabs(value), 2);
  return text + " \u00b5s";
}

// The messages of the readings' agreement.
std::string AgreementMessage(const ReadingChain& pairs, const ReadingAgreement& agreement) {
  // Stays empty when no reading is off and the agreement is decided; the caller tests for that.
  std::string message;
  for (std::size_t k = 0; k < agreement.outlierCount; ++k) {
    const LeftOutReading& off = agreement.outliers[k];
    AddMessage(message, ReadingName(pairs, off.reading) + " is " + Microseconds(off.difference) +
                            " from what the others give: a typo or another letter?");
  }
  if (agreement.undecided) {
    std::string part = "the readings disagree: ";
    // The closing words "the fix from all" use this count too, so they hold only while the
    // suspects are all the readings fitted.
    const std::size_t count = agreement.suspectCount;
    for (std::size_t k = 0; k < count; ++k) {
      const LeftOutReading& suspect = agreement.suspects[k];
      // Three suspects are joined as "a, b and c": nothing before the first, a comma before the
      // second, "and" before the last.
      part += k == 0 ? "" : k + 1 == count ? " and " : ", ";
      part += ReadingName(pairs, suspect.reading) + " is " + Microseconds(suspect.difference);
    }
    part += " from what the others give, and " + CountText(count) +
            (count == 3 ? " readings cannot tell which is off"
                        : " readings cannot tell which are off") +
            " (a typo or another letter?): the fix from all " + CountText(count);
    AddMessage(message, part);
  }
  return message;
}

double KilometresBetween(const ReadingChain& pairs, const GeoPosition& from, const GeoPosition& to) {
  return dialgp::KilometresBetween(*pairs.first, from, to);
}

}  // namespace

PairsReadings ReadingsOnPairs(const ReadingChain& pairs, const GeoPosition& position,
                              std::span<const double> offsets, double sigma, double rangeKm) {
  const double latitude = position.latitude * kRadiansPerDegree;
  // Longitude changes sign here because the ellipsoid's computation takes west as positive.
  const double longitude = -position.longitude * kRadiansPerDegree;
  PairsReadings result;
  std::array<ReadingGradient, kMostReadings> gradients{};
  std::array<double, kMostReadings> masterDistance{};
  std::array<double, kMostReadings> secondaryDistance{};
  for (std::size_t i = 0; i < pairs.count; ++i) {
    const PairReading at =
        PairReadingAt(pairs.first->chain.ellipsoid(), pairs.pairs[i], latitude, longitude);
    // Adding the offset turns a computed reading into what a receiver shows; FixFromReadings
    // subtracts the same offset on the way in.
    result.readings[i] = at.reading + offsets[i];
    gradients[i] = at.gradient;
    masterDistance[i] = at.masterDistance;
    secondaryDistance[i] = at.secondaryDistance;
  }
  result.accuracy = AccuracyOfReadings({gradients.data(), pairs.count}, sigma);
  result.reception = ReceptionAt(pairs, masterDistance, secondaryDistance, rangeKm);
  return result;
}

std::string OutsideText(const ReadingChain& pairs, const Reception& reception, double rangeKm) {
  return dialgp::OutsideText(pairs.gri, {pairs.letters.data(), pairs.count}, reception, rangeKm);
}

std::string PairsText(const ReadingChain& pairs) {
  std::string text = std::to_string(pairs.gri) + " ";
  for (std::size_t i = 0; i < pairs.count; ++i) {
    if (i > 0) text += '/';
    text += pairs.letters[i];
  }
  return text;
}

// Runs in stages: drop readings outside their spans, fit from the start, fall back to crossings,
// then check the chosen fit. It returns early as Error with fewer than two readings left, and as
// NoFix when no fit lies within reception.
ReadingsFix FixFromReadings(const ReadingChain& pairs, std::span<const double> observed,
                            std::span<const double> offsets, ReadingSet given,
                            const std::optional<GeoPosition>& start, double sigma, double rangeKm,
                            const PairsSearch& searchOf) {
  const PreparedChain& first = *pairs.first;
  const std::span<const PairStations> stations(pairs.pairs.data(), pairs.count);
  std::array<double, kMostReadings> computed{};
  // From here on the spans, searches and fits use these values, while messages quote the observed
  // ones. Blank readings get a slot too, so each use must go by the set of taken readings.
  for (std::size_t i = 0; i < pairs.count; ++i) computed[i] = observed[i] - offsets[i];
  const std::span<const double> readings(computed.data(), pairs.count);

  // A reading outside what its pair can read fits no position: left out, and named.
  ReadingsFix result;
  ReadingSet all = given;
  std::string firstOutside;
  for (std::size_t i = 0; i < pairs.count; ++i) {
    if (!Takes(given, i)) continue;
    const ReadingSpan span = PairReadingSpan(first.chain.ellipsoid(), pairs.pairs[i]);
    // Both ends of the span are allowed. A reading that is not a number fails both comparisons and
    // is left out as well.
    if (computed[i] >= span.low && computed[i] <= span.high) continue;
    // Clears the reading's bit: 0b1111 without reading 1 becomes 0b1101.
    all &= ~(ReadingSet{1} << i);
    const std::string outside = OutsideSpanText(i, pairs.letters[i], observed[i], span, offsets[i]);
    if (firstOutside.empty()) firstOutside = outside;
    AddMessage(result.message, outside + ": left out");
    result.readingLeftOut = true;
  }
  // One line of position gives no point. As `given` holds at least two readings, at least one was
  // dropped here, so firstOutside has text; it replaces the joined message because nothing is
  // fitted.
  if (CountOf(all) < 2) {
    result.status = ReadingsFix::Status::Error;
    result.message = firstOutside;
    return result;
  }
  std::array<std::size_t, kMostReadings> order{};  // the taken readings, in order
  std::size_t takenCount = 0;
  for (std::size_t i = 0; i < pairs.count; ++i) {
    // Closes the gaps: with reading 1 of four blank, order begins 0, 2, 3.
    if (Takes(all, i)) order[takenCount++] = i;
  }
  const auto fitFrom = [&](double latitude, double longitude) {
    return FitReadings(first.chain.ellipsoid(), stations, readings, all, latitude, longitude);
  };

  // From the start: its fit, when every reading agrees with it. Otherwise every crossing of
  // two readings' lines begins a fit of all, and the fits within reception, one per position,
  // are weighed: the best agreeing first or, with a start, of those that agree the nearest it.
  ReadingsFit fit;
  std::vector<ReadingsFit> fits;
  std::string startFailure;
  std::optional<GeoPosition> from;
  if (start) {
    const ReadingsFit fromStart =
        fitFrom(start->latitude * kRadiansPerDegree, -start->longitude * kRadiansPerDegree);
    // Set before the outcome is known, so a row without a fix still reports where the fit from its
    // start stopped.
    result.place = PlaceOf(fromStart);
    result.passes = fromStart.passes;
    from = *start;
    if (fromStart.outcome != FixOutcome::Converged) {
      // Held back, since a crossing may still give a fix; it is reported only if none does.
      startFailure = NoFixMessage(fromStart.outcome);
    } else if (const Reception reception = ReceptionOf(pairs, fromStart, rangeKm);
               !reception.within) {
      startFailure = "no fix within reception: the lines cross at " + PositionText(result.place) +
                     ", " + OutsideText(pairs, reception, rangeKm);
    } else {
      fits.push_back(fromStart);
    }
  }
  // With only two readings taken, a start's fit within reception is accepted here and no crossing
  // is searched for.
  if (!fits.empty() && Agrees(fits[0], sigma)) {
    fit = fits[0];
  } else {
    std::vector<Crossing> crossings;
    const auto fitCrossingsOf = [&](std::size_t i, std::size_t j) {
      const CrossingSearch* search = searchOf(i, j);
      // A pair of readings whose search cannot be prepared adds no candidates; the others may
      // still do so.
      if (search == nullptr) return;
      search->Find({computed[i], computed[j]}, crossings);
      for (const Crossing& crossing : crossings) {
        // The crossing satisfies two readings only and serves as a start; the fit from it weighs
        // every taken reading.
        const ReadingsFit candidate = fitFrom(crossing.latitude, crossing.longitude);
        if (candidate.outcome != FixOutcome::Converged ||
            !ReceptionOf(pairs, candidate, rangeKm).within) {
          continue;
        }
        const GeoPosition place = PlaceOf(candidate);
        // Different crossings can settle on one position. Counted twice, it would look like an
        // ambiguity with itself, so only the first fit found there is kept.
        const bool known = std::any_of(fits.begin(), fits.end(), [&](const ReadingsFit& f) {
          return KilometresBetween(pairs, PlaceOf(f), place) * 1000.0 < kSameCrossingMetres;
        });
        if (!known) fits.push_back(candidate);
      }
    };
    // Needs a start: `from` is read unchecked, so callers test it first.
    const auto startKm = [&](const ReadingsFit& f) {
      return KilometresBetween(pairs, *from, PlaceOf(f));
    };
    const auto weigh = [&] {
      // With a start, agreeing fits at 400 km and 30 km and a disagreeing one at 5 km sort as 30,
      // 400, 5: nearness counts only among fits that agree. The others, and all fits without a
      // start, go by least disagreement.
      std::stable_sort(fits.begin(), fits.end(), [&](const ReadingsFit& x, const ReadingsFit& y) {
        if (from) {
          const bool xAgrees = Agrees(x, sigma);
          if (xAgrees != Agrees(y, sigma)) return xAgrees;
          if (xAgrees) return startKm(x) < startKm(y);
        }
        return Disagreement(x, sigma) < Disagreement(y, sigma);
      });
    };
    const std::array<std::size_t, 2> firstTwo{order[0], order[1]};
    fitCrossingsOf(firstTwo[0], firstTwo[1]);
    // Puts the best fit so far in front, because the widest crossing is judged at fits[0].
    weigh();
    // The first two readings' lines may cross narrowly where the fix is: the two that cross
    // widest there add their crossings; with none, the other pairs of readings in turn.
    std::array<std::size_t, 2> widest = firstTwo;
    if (!fits.empty()) widest = WidestCrossing(fits[0]);
    if (widest != firstTwo) fitCrossingsOf(widest[0], widest[1]);
    for (std::size_t i = 0; i < takenCount && fits.empty(); ++i) {
      for (std::size_t j = i + 1; j < takenCount && fits.empty(); ++j) {
        // Skips only the first two readings, i = 0 and j = 1, which were tried above; 0 and 2
        // already sum to 2.
        if (i + j > 1) fitCrossingsOf(order[i], order[j]);
      }
    }
    if (fits.empty()) {
      std::string range;
      AppendFixed(range, rangeKm, rangeKm == std::floor(rangeKm) ? 0 : 1);
      // With a start, startFailure has text here: had its fit converged within reception, fits
      // would not be empty. The status stays at its default, NoFix.
      AddMessage(result.message, from ? startFailure
                                      : "no fix: the lines of position do not cross within " +
                                            range + " km of the stations");
      return result;
    }
    // Fits found since the last weighing stand at the end of the list, so the order is made afresh
    // before the first two are compared.
    weigh();
    fit = fits[0];
    result.place = PlaceOf(fit);
    result.passes = fit.passes;
    if (fits.size() > 1) {
      const GeoPosition other = PlaceOf(fits[1]);
      std::string distance;
      AppendFixed(distance, KilometresBetween(pairs, result.place, other), 1);
      // Two crossings that every reading fits: the start, if any, tells them apart when the
      // other lies more than kAmbiguousDistanceRatio times as far from it.
      const bool bothAgree = Agrees(fits[0], sigma) && Agrees(fits[1], sigma);
      // When both agree but the start tells them apart, neither branch runs and the row gets no
      // remark about the other crossing.
      if (bothAgree && (!from || startKm(fits[1]) < kAmbiguousDistanceRatio * startKm(fits[0]))) {
        result.status = ReadingsFix::Status::Ambiguous;
        result.alternative = other;
        AddMessage(result.message, "ambiguous: " + std::to_string(fits.size()) +
                                       " crossings within reception fit every reading; the " +
                                       (fits.size() == 2 ? "other" : "next") +
                                       ", at alt_lat/alt_lon, lies " + distance + " km away");
      } else if (!bothAgree) {
        // The largest residual of the runner-up by size: 0.3, -12.5 and 4.0 give 12.5. Readings
        // not taken are passed over.
        double worst = 0.0;
        for (std::size_t i = 0; i < pairs.count; ++i) {
          if (Takes(all, i)) worst = std::max(worst, std::fabs(fits[1].residuals[i]));
        }
        AddMessage(result.message, "the readings chose among " + std::to_string(fits.size()) +
                                       " crossings within reception: the " +
                                       (fits.size() == 2 ? "other" : "next") + ", " + distance +
                                       " km away, is " + Microseconds(worst) + " off a reading");
      }
    }
  }

  const ReadingAgreement agreement =
      CheckAgreement(first.chain.ellipsoid(), stations, readings, fit, sigma);
  // NoFix here means that nothing has been decided yet, so an Ambiguous set by the crossings
  // survives. An undecided agreement also makes the row Ambiguous, but sets no alternative.
  if (result.status == ReadingsFix::Status::NoFix) result.status = ReadingsFix::Status::Fix;
  if (agreement.undecided) result.status = ReadingsFix::Status::Ambiguous;
  if (agreement.outlierCount > 0) result.readingLeftOut = true;
  const std::string agreementMessage = AgreementMessage(pairs, agreement);
  if (!agreementMessage.empty()) {
    // The agreement's message goes first, which AddMessage cannot do as it appends.
    result.message =
        result.message.empty() ? agreementMessage : agreementMessage + "; " + result.message;
  }
  // The check hands back the fit to report, so place, accuracy and residuals are all taken from
  // it, replacing the place set earlier; passes stays that of the chosen fit.
  const ReadingsFit& final = agreement.fit;
  result.place = PlaceOf(final);
  result.hasAccuracy = true;
  result.accuracy = AccuracyOf(final, sigma);
  result.residuals = final.residuals;
  return result;
}

}  // namespace dialgp
