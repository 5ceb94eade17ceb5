// A row's conversion: its cells read (readings, position, start, offsets, the chain it
// names), the command's conversion run, and its message put together from what it found.
#include "cli/row_converter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rows/auto_chain.h"
#include "rows/chain_cells.h"
#include "rows/crossing_choice.h"
#include "rows/offset_field.h"
#include "rows/offset_spread.h"
#include "rows/reading_span.h"
#include "rows/readings_fix.h"
#include "rows/reception.h"
#include "rows/row_message.h"
#include "rows/shorthand_reading.h"
#include "rows/target_readings.h"
#include "text/blanks.h"
#include "text/number_text.h"
#include "text/position_text.h"

namespace dialgp {
namespace {

// fix --calibration: a fix that moves less than this from one round of offsets to the next
// has settled (the offsets vary by hundredths of a microsecond over such a step), and the
// most rounds a row takes.
constexpr double kSettledMetres = 0.5;
constexpr int kCalibrationRounds = 8;

// "td3": the column of reading `reading`, 0 for td1.
std::string ReadingName(std::size_t reading) { return "td" + std::to_string(reading + 1); }

// "poor geometry: lines cross at 9.6°" for a fix whose lines cross at a narrow angle, or "".
std::string GeometryMessage(const FixAccuracy& accuracy) {
  if (!(accuracy.crossingDegrees < kPoorCrossingDegrees)) return "";
  std::string message = "poor geometry: lines cross at ";
  // Tenths cut, not rounded, so that an angle under 15 never reads as 15.0.
  AppendFixed(message, std::floor(accuracy.crossingDegrees * 10.0) / 10.0, 1);
  message += "\u00b0";
  return message;
}

// "low accuracy: 2drms 6.5 km" for a position whose error_m is over kLowAccuracyMetres, or "".
std::string LowAccuracyMessage(const FixAccuracy& accuracy) {
  if (!(accuracy.errorMetres > kLowAccuracyMetres)) return "";
  if (!std::isfinite(accuracy.errorMetres)) return "low accuracy: the lines run parallel";
  std::string message = "low accuracy: 2drms ";
  AppendFixed(message, accuracy.errorMetres / 1000.0, 1);
  return message + " km";
}

// The notes on a position's accuracy: poor geometry, low accuracy, or both.
std::string AccuracyMessage(const FixAccuracy& accuracy) {
  std::string message = GeometryMessage(accuracy);
  AddMessage(message, LowAccuracyMessage(accuracy));
  return message;
}

}  // namespace

class RowConverter::Impl {
 public:
  Impl(const BatchOptions& options, SharedChains& chains, const ColumnIndex& columns,
       const OffsetField* calibration)
      : options_(options), chains_(chains), columns_(columns), calibration_(calibration) {}

  void Convert(const CsvRecord& record, RowResult& result) {
    ConvertRow(record, result);
    if (!result.completion.empty()) {
      result.message = result.message.empty() ? result.completion
                                              : result.completion + "; " + result.message;
    }
    if (options_.command == Command::Retd) ReadOnTarget(result);
  }

 private:
  void ConvertRow(const CsvRecord& record, RowResult& result) {
    result = RowResult{};
    if (options_.readingCount > 2) {
      ConvertManyReadings(record, result);
      return;
    }
    if (options_.autoChain && FixesReadings(options_.command) &&
        HoldsBlanksOnly(CellOf(record, columns_.gri))) {
      ConvertAutoFix(record, result);
      return;
    }
    const PreparedChain* chain = ChainOf(record, result.message);
    if (chain == nullptr) return;
    result.chain = chain;
    PairOffsets offsets = options_.asf;
    if (!Offset(record, columns_.asf1, "asf1", offsets[0], result.message) ||
        !Offset(record, columns_.asf2, "asf2", offsets[1], result.message)) {
      return;
    }
    switch (options_.command) {
      case Command::Fix:
      case Command::Retd:
        // A row's own offsets stand; the others follow the known marks around their fix.
        if (calibration_ != nullptr && HoldsBlanksOnly(CellOf(record, columns_.asf1)) &&
            HoldsBlanksOnly(CellOf(record, columns_.asf2))) {
          ConvertCalibratedFix(record, *chain, result);
          return;
        }
        ConvertFix(record, *chain, offsets, result);
        return;
      case Command::Readings: {
        if (!Position(record, result)) return;
        const ReadingsWithAccuracy readings = ConvertPositionToReadingsWithAccuracy(
            *chain, result.latitude, result.longitude, offsets, options_.sigma);
        const Reception reception =
            ReceptionOf(readings.stationMetres, options_.rangeKm * 1000.0);
        if (!reception.within) {
          // No receiver there reads the chain: the readings would be the model's alone.
          result.status = RowResult::Status::Outside;
          result.message = "outside reception: " + OutsideText(*chain, reception, options_.rangeKm);
          return;
        }
        result.readings = readings.readings;
        result.hasAccuracy = true;
        result.accuracy = readings.accuracy;
        result.message = AccuracyMessage(readings.accuracy);
        result.status = RowResult::Status::Converted;
        return;
      }
      case Command::Calibrate: {
        PairReadings observed{};
        if (!Position(record, result) ||
            !Reading(record, columns_.td1, "td1", observed[0], result) ||
            !Reading(record, columns_.td2, "td2", observed[1], result)) {
          return;
        }
        result.offsets = OffsetsAt(*chain, result.latitude, result.longitude, observed);
        result.status = RowResult::Status::Converted;
        return;
      }
      case Command::Chains:
      case Command::Coverage:
        return;
    }
  }

  // --pairs of three to five letters: the row's readings td1 to tdN on as many pairs (any of
  // td3 to tdN left blank where a row has fewer), or the readings of all of them at its
  // position.
  void ConvertManyReadings(const CsvRecord& record, RowResult& result) {
    const std::size_t count = options_.readingCount;
    std::optional<std::int32_t> gri = options_.chain;
    std::array<char, kMostReadings> letters = options_.readingPairs;
    std::array<std::string_view, kMostReadings> pairCells{};
    for (std::size_t i = 0; i < count; ++i) pairCells[i] = CellOf(record, PairColumn(columns_, i));
    if (!ReadChainCells(CellOf(record, columns_.gri), {pairCells.data(), count}, gri,
                        {letters.data(), count}, result.message)) {
      return;
    }
    const std::size_t named = static_cast<std::size_t>(
        std::count_if(letters.begin(), letters.begin() + static_cast<std::ptrdiff_t>(count),
                      [](char letter) { return letter != ' '; }));
    if (named != 0 && named != count) {
      result.message = "names the secondaries of some pairs only: give pair1 to pair" +
                       std::to_string(count) + ", or --pairs";
      return;
    }
    const ReadingChain* pairs =
        chains_.FindReadingChain(*gri, {letters.data(), count}, result.message);
    if (pairs == nullptr) return;
    result.pairs = pairs;
    result.chain = pairs->first;
    std::array<double, kMostReadings> offsets{options_.asf[0], options_.asf[1], options_.asfMore[0],
                                              options_.asfMore[1], options_.asfMore[2]};
    for (std::size_t i = 0; i < count; ++i) {
      if (!Offset(record, OffsetColumn(columns_, i), ("asf" + std::to_string(i + 1)).c_str(),
                  offsets[i], result.message)) {
        return;
      }
    }
    if (options_.command == Command::Readings) {
      if (!Position(record, result)) return;
      const PairsReadings at = ReadingsOnPairs(*pairs, {result.latitude, result.longitude}, offsets,
                                               options_.sigma, options_.rangeKm);
      if (!at.reception.within) {
        result.status = RowResult::Status::Outside;
        result.message =
            "outside reception: " + OutsideText(*pairs, at.reception, options_.rangeKm);
        return;
      }
      result.allReadings = at.readings;
      result.given = AllReadings(count);
      result.hasAccuracy = true;
      result.accuracy = at.accuracy;
      result.message = AccuracyMessage(at.accuracy);
      result.status = RowResult::Status::Converted;
      return;
    }

    // td1 and td2 as every fix needs them; td3 to tdN where the row gives them.
    std::array<double, kMostReadings> observed{};
    for (std::size_t i = 0; i < count; ++i) {
      const int column = ReadingColumn(columns_, i);
      if (i >= 2 && HoldsBlanksOnly(CellOf(record, column))) continue;
      if (!Reading(record, column, ReadingName(i).c_str(), observed[i], result)) return;
      result.given |= ReadingSet{1} << i;
    }
    std::optional<GeoPosition> start;
    if (!StartOf(record, start, result)) return;
    if (result.given == AllReadings(2)) {
      // Two readings, of pairs 1 and 2: the fix of two readings, as a run of two gives it.
      std::string message;
      const PreparedChain* chain =
          chains_.Find(*gri, {pairs->letters[0], pairs->letters[1]}, message);
      if (chain == nullptr) {
        result.message = message;
        return;
      }
      ConvertFix(record, *chain, {offsets[0], offsets[1]}, result);
      return;
    }
    if (options_.completeReadings &&
        !CompleteManyReadings(record, *pairs, offsets, start, observed, result)) {
      return;
    }
    result.allReadings = observed;
    std::optional<GeoPosition> from;
    if (start) from = GeoPosition{start->latitude, start->longitude};
    const ReadingsFix fix = FixFromReadings(
        *pairs, {observed.data(), count}, {offsets.data(), count}, result.given, from,
        options_.sigma, options_.rangeKm, [&](std::size_t first, std::size_t second) {
          std::string message;
          const PreparedChain* chain =
              chains_.Find(pairs->gri, {pairs->letters[first], pairs->letters[second]}, message);
          return chain == nullptr ? nullptr : &SearchOf(*chain);
        });
    result.message = fix.message;
    result.readingLeftOut = fix.readingLeftOut;
    result.latitude = fix.place.latitude;
    result.longitude = fix.place.longitude;
    result.passes = fix.passes;
    switch (fix.status) {
      case ReadingsFix::Status::Error:
        result.status = RowResult::Status::Error;
        return;
      case ReadingsFix::Status::NoFix:
        result.status = RowResult::Status::NoFix;
        return;
      case ReadingsFix::Status::Ambiguous:
        result.ambiguous = true;
        break;
      case ReadingsFix::Status::Fix:
        break;
    }
    result.status = RowResult::Status::Converted;
    if (fix.alternative) {
      result.hasAlternative = true;
      result.alternative = *fix.alternative;
    }
    result.hasResiduals = true;
    result.residuals = fix.residuals;
    result.hasAccuracy = true;
    result.accuracy = fix.accuracy;
    AddMessage(result.message, AccuracyMessage(result.accuracy));
  }

  // --complete-readings over three to five readings, each as CompleteReadings does it.
  bool CompleteManyReadings(const CsvRecord& record, const ReadingChain& pairs,
                            const std::array<double, kMostReadings>& offsets,
                            const std::optional<GeoPosition>& start,
                            std::array<double, kMostReadings>& observed, RowResult& result) const {
    std::optional<PairsReadings> atStart;
    if (start) {
      atStart = ReadingsOnPairs(pairs, {start->latitude, start->longitude},
                                {offsets.data(), pairs.count}, options_.sigma, options_.rangeKm);
    }
    for (std::size_t i = 0; i < pairs.count; ++i) {
      if (Takes(result.given, i) &&
          !CompleteReading(
              record, i, PairReadingSpan(pairs.first->chain.ellipsoid(), pairs.pairs[i]),
              offsets[i], atStart ? std::optional<double>(atStart->readings[i]) : std::nullopt,
              observed[i], result)) {
        return false;
      }
    }
    return true;
  }

  // retd: a fix's readings on the target chain and pairs; outside the target's reception the
  // row keeps its fix and says why it has no readings.
  void ReadOnTarget(RowResult& result) {
    if (result.status != RowResult::Status::Converted) return;
    std::string message;
    const TargetChoice choice = TargetChoiceOf(options_, *result.chain);
    const PreparedChain* target = chains_.Find(choice.gri, choice.letters, message);
    if (target == nullptr) {
      result.status = RowResult::Status::Error;
      result.message = "no readings to give: " + message;
      return;
    }
    result.hasTarget = true;
    result.target = ReadingsOnTarget(*target, {result.latitude, result.longitude},
                                     options_.sigma, options_.rangeKm);
    const std::string on = "to " + ChainText(*target) + ": ";
    if (!result.target.reception.within) {
      result.status = RowResult::Status::Outside;
      AddMessage(result.message, on + "outside reception: " +
                                     OutsideText(*target, result.target.reception,
                                                 options_.rangeKm));
      return;
    }
    const std::string accuracy = AccuracyMessage(result.target.accuracy);
    if (!accuracy.empty()) AddMessage(result.message, on + accuracy);
  }

  const PreparedChain* ChainOf(const CsvRecord& record, std::string& message) {
    std::optional<std::int32_t> gri = options_.chain;
    std::array<char, kPairCount> letters = options_.pairs;
    if (!ReadChainCells(CellOf(record, columns_.gri),
                        {CellOf(record, columns_.pair1), CellOf(record, columns_.pair2)}, gri, letters,
                        message)) {
      return nullptr;
    }
    if ((letters[0] == ' ') != (letters[1] == ' ')) {
      message = "names the secondary of one pair only: give pair1 and pair2, or --pairs";
      return nullptr;
    }
    if (last_ != nullptr && lastGri_ == *gri && lastLetters_ == letters) return last_;
    const PreparedChain* chain = chains_.Find(*gri, letters, message);
    if (chain != nullptr) {
      last_ = chain;
      lastGri_ = *gri;
      lastLetters_ = letters;
    }
    return chain;
  }

  static bool Offset(const CsvRecord& record, int column, const char* name, double& offset,
                     std::string& message) {
    const std::string_view cell = CellOf(record, column);
    if (HoldsBlanksOnly(cell)) return true;
    const std::optional<double> number = ParseNumber(cell);
    if (!number) {
      message = std::string(name) + " is not a number of microseconds: '" + std::string(cell) + "'";
      return false;
    }
    offset = *number;
    return true;
  }

  static bool Reading(const CsvRecord& record, int column, const char* name, double& reading,
                      RowResult& result) {
    const std::string_view cell = CellOf(record, column);
    if (HoldsBlanksOnly(cell)) {
      result.message = std::string(name) + " is empty";
      return false;
    }
    const std::optional<double> number = ParseNumber(cell);
    if (!number) {
      result.message =
          std::string(name) + " is not a reading in microseconds: '" + std::string(cell) + "'";
      return false;
    }
    reading = *number;
    return true;
  }

  // The angle of a cell, or false with the message naming the column.
  static bool Angle(std::string_view cell, const char* name, Axis axis, double& degrees,
                    std::string& message) {
    if (const std::optional<double> plain = ParsePlainDegrees(cell, axis)) {
      degrees = *plain;
      return true;
    }
    const ParsedAngle angle = ParseAngle(cell, axis);
    if (!angle.ok) {
      message = std::string(name) + ": " + angle.message;
      return false;
    }
    degrees = angle.degrees;
    return true;
  }

  bool Position(const CsvRecord& record, RowResult& result) {
    return Angle(CellOf(record, columns_.lat), "lat", Axis::Latitude, result.latitude,
                 result.message) &&
           Angle(CellOf(record, columns_.lon), "lon", Axis::Longitude, result.longitude,
                 result.message);
  }

  void ConvertFix(const CsvRecord& record, const PreparedChain& chain, const PairOffsets& offsets,
                  RowResult& result) {
    PairReadings observed{};
    std::optional<GeoPosition> start;
    if (!Reading(record, columns_.td1, "td1", observed[0], result) ||
        !Reading(record, columns_.td2, "td2", observed[1], result) ||
        !StartOf(record, start, result)) {
      return;
    }
    if (options_.completeReadings &&
        !CompleteReadings(record, chain, offsets, start, observed, result)) {
      return;
    }
    result.readings = observed;
    if (!WithinSpan(chain, observed, offsets, result)) return;
    const CrossingSearch& search = SearchOf(chain);
    if (!start) {
      FindCrossings(search, observed, offsets, crossings_);
      // No start: the crossing nearest the master, and the next when there are more.
      if (crossings_.empty()) {
        result.status = RowResult::Status::NoFix;
        result.message = "no fix: the lines of position do not cross within " +
                         RangeText() + " of the stations";
        return;
      }
      const GeoPosition fix = PlaceOf(crossings_[0]);
      result.latitude = fix.latitude;
      result.longitude = fix.longitude;
      result.passes = crossings_[0].passes;
      result.status = RowResult::Status::Converted;
      result.accuracy = AccuracyOf(crossings_[0].gradients, options_.sigma);
      if (crossings_.size() > 1) {
        result.ambiguous = true;
        result.hasAlternative = true;
        result.alternative = PlaceOf(crossings_[1]);
        std::string distance;
        AppendFixed(distance, KilometresBetween(chain, fix, result.alternative), 1);
        result.message = "ambiguous: " + std::to_string(crossings_.size()) +
                         " crossings within reception; the " +
                         (crossings_.size() == 2 ? "other" : "next") +
                         ", at alt_lat/alt_lon, lies " + distance + " km away";
      }
    } else if (!ConvertStarted(chain, observed, offsets, *start, result)) {
      return;
    }
    result.hasAccuracy = true;
    AddMessage(result.message, AccuracyMessage(result.accuracy));
  }

  // fix --calibration: the fix without offsets, then again with the field's offsets at the
  // last fix, until it moves less than kSettledMetres; each round is the row's whole
  // conversion, so that the calibrated row follows the same rules as any other.
  void ConvertCalibratedFix(const CsvRecord& record, const PreparedChain& chain,
                            RowResult& result) {
    ConvertFix(record, chain, {0.0, 0.0}, result);
    FieldOffsets field;
    bool settled = false;
    for (int round = 0; round < kCalibrationRounds && result.status == RowResult::Status::Converted;
         ++round) {
      field = calibration_->At(chain, {result.latitude, result.longitude});
      if (!field.found) {
        AddMessage(result.message, "calibration: no known mark on chain " + ChainText(chain));
        return;
      }
      RowResult calibrated;
      ConvertFix(record, chain, field.offsets, calibrated);
      const double movedMetres =
          KilometresBetween(chain, {result.latitude, result.longitude},
                            {calibrated.latitude, calibrated.longitude}) * 1000.0;
      result = std::move(calibrated);
      if (movedMetres < kSettledMetres) {
        settled = true;
        break;
      }
    }
    if (result.status != RowResult::Status::Converted) return;
    result.calibrationKm = field.nearestKm;
    if (field.beyondRadius) {
      std::string message = "calibration: the nearest known mark lies ";
      AppendFixed(message, field.nearestKm, 1);
      message += " km away, beyond ";
      AppendFixed(message, calibration_->radiusKm(),
                  calibration_->radiusKm() == std::floor(calibration_->radiusKm()) ? 0 : 1);
      message += " km: its offsets " + OffsetsText(field.offsets) + " us taken";
      AddMessage(result.message, message);
    }
    if (!settled) {
      AddMessage(result.message, "calibration: the fix had not settled after " +
                                     std::to_string(kCalibrationRounds) + " rounds");
    }
  }

  // --complete-readings: each shorthand reading given the leading digits that bring it
  // nearest the reading computed at the start. False, an error row, when two completions fit
  // alike.
  bool CompleteReadings(const CsvRecord& record, const PreparedChain& chain,
                        const PairOffsets& offsets, const std::optional<GeoPosition>& start,
                        PairReadings& observed, RowResult& result) const {
    std::optional<PairReadings> atStart;
    if (start) {
      atStart = ConvertPositionToReadings(chain, start->latitude, start->longitude, offsets);
    }
    for (std::size_t pair = 0; pair < kPairCount; ++pair) {
      if (!CompleteReading(record, pair, PairReadingSpan(chain, pair), offsets[pair],
                           atStart ? std::optional<double>((*atStart)[pair]) : std::nullopt,
                           observed[pair], result)) {
        return false;
      }
    }
    return true;
  }

  // Reading `reading` (0 for td1) completed within its pair's span moved by its offset,
  // against the start's reading if any. False, with the message, when it is ambiguous.
  bool CompleteReading(const CsvRecord& record, std::size_t reading, ReadingSpan span,
                       double offset, std::optional<double> atStart, double& observed,
                       RowResult& result) const {
    span.low += offset;
    span.high += offset;
    const CompletedReading completed = CompleteShorthandReading(
        ReadingName(reading), CellOf(record, ReadingColumn(columns_, reading)), observed, span,
        atStart);
    if (completed.outcome == CompletedReading::Outcome::Ambiguous) {
      result.message = completed.message;
      return false;
    }
    observed = completed.reading;
    AddMessage(result.completion, completed.message);
    return true;
  }

  // The row's start: --near, with near_lat and near_lon in its place. False with the message
  // when a cell does not read.
  bool StartOf(const CsvRecord& record, std::optional<GeoPosition>& start,
               RowResult& result) const {
    start = options_.near;
    const std::string_view nearLat = CellOf(record, columns_.nearLat);
    const std::string_view nearLon = CellOf(record, columns_.nearLon);
    if (HoldsBlanksOnly(nearLat) && HoldsBlanksOnly(nearLon)) return true;
    GeoPosition row = start.value_or(GeoPosition{});
    if ((!HoldsBlanksOnly(nearLat) &&
         !Angle(nearLat, "near_lat", Axis::Latitude, row.latitude, result.message)) ||
        (!HoldsBlanksOnly(nearLon) &&
         !Angle(nearLon, "near_lon", Axis::Longitude, row.longitude, result.message))) {
      return false;
    }
    if (!start && (HoldsBlanksOnly(nearLat) || HoldsBlanksOnly(nearLon))) {
      result.message = "needs both near_lat and near_lon, or --near LAT,LON";
      return false;
    }
    start = row;
    return true;
  }

  // --chain auto: the chain and pairs whose fix from the start lies within the radius. One:
  // a fix; several: ambiguous, the nearest the start in the row; none: no fix.
  void ConvertAutoFix(const CsvRecord& record, RowResult& result) {
    PairReadings observed{};
    PairOffsets offsets = options_.asf;
    std::optional<GeoPosition> start;
    if (!Reading(record, columns_.td1, "td1", observed[0], result) ||
        !Reading(record, columns_.td2, "td2", observed[1], result) ||
        !Offset(record, columns_.asf1, "asf1", offsets[0], result.message) ||
        !Offset(record, columns_.asf2, "asf2", offsets[1], result.message) ||
        !StartOf(record, start, result)) {
      return;
    }
    if (!start) {
      result.message = "--chain auto needs a start: near_lat and near_lon, or --near LAT,LON";
      return;
    }
    result.readings = observed;
    // The choice reads the catalog: one converter at a time.
    const std::size_t readable = chains_.Locked([&] {
      if (!autoChoice_) {
        autoChoice_ = std::make_unique<AutoChainChoice>(chains_.catalog(), options_);
      }
      return autoChoice_->Choose(observed, offsets, *start, autoFixes_);
    });
    if (autoFixes_.empty()) {
      result.status = RowResult::Status::NoFix;
      if (readable == 0) {
        result.message = "no fix: no chain and pairs of the file can read td1 ";
        AppendFixed(result.message, observed[0], 2);
        result.message += " with td2 ";
        AppendFixed(result.message, observed[1], 2);
        return;
      }
      result.message = "no fix: no chain and pairs of the file give a fix within ";
      AppendFixed(result.message, options_.nearRadiusKm,
                  options_.nearRadiusKm == std::floor(options_.nearRadiusKm) ? 0 : 1);
      result.message += " km of the start";
      return;
    }
    const AutoFix& best = autoFixes_[0];
    result.chain = best.chain;
    result.chainChosen = true;
    result.status = RowResult::Status::Converted;
    result.latitude = best.place.latitude;
    result.longitude = best.place.longitude;
    result.passes = best.passes;
    result.hasAccuracy = true;
    result.accuracy = best.accuracy;
    result.message = "chain " + ChainText(*best.chain);
    if (autoFixes_.size() > 1) {
      result.ambiguous = true;
      result.hasAlternative = true;
      result.alternative = autoFixes_[1].place;
      std::string message = "ambiguous: chain " + ChainText(*best.chain) + " ";
      AppendFixed(message, best.startKm, 1);
      message += " km from the start; also";
      for (std::size_t i = 1; i < autoFixes_.size(); ++i) {
        message += i == 1 ? " " : ", ";
        message += ChainText(*autoFixes_[i].chain) + " ";
        AppendFixed(message, autoFixes_[i].startKm, 1);
        message += " km";
        if (i == 1) message += " (at alt_lat/alt_lon)";
      }
      result.message = std::move(message);
    }
    AddMessage(result.message, AccuracyMessage(result.accuracy));
  }

  // A reading that no position within reception shows: an error row naming the pair's span.
  bool WithinSpan(const PreparedChain& chain, const PairReadings& observed,
                  const PairOffsets& offsets, RowResult& result) {
    if (&chain != spanChain_) {
      spans_ = {PairReadingSpan(chain, 0), PairReadingSpan(chain, 1)};
      spanChain_ = &chain;
    }
    for (std::size_t pair = 0; pair < kPairCount; ++pair) {
      const ReadingSpan& span = spans_[pair];
      const double computed = observed[pair] - offsets[pair];
      if (computed >= span.low && computed <= span.high) continue;
      result.message = OutsideSpanText(pair, chain.letters[pair], observed[pair], span,
                                       offsets[pair]);
      return false;
    }
    return true;
  }

  // Whether a crossing of the search is the solver's fix: the same position (the search
  // lists the solver's own fix as it stands), or one within kSameCrossingMetres. A degree of
  // latitude is more than 110 km on any of the ellipsoids, so a crossing that far off in
  // latitude alone is another without its distance measured.
  static bool IsSameCrossing(const PreparedChain& chain, const GeoPosition& fix,
                             const GeoPosition& crossing) {
    constexpr double kMetresPerDegreeAtLeast = 110.0e3;
    if (crossing.latitude == fix.latitude && crossing.longitude == fix.longitude) return true;
    if (std::fabs(crossing.latitude - fix.latitude) * kMetresPerDegreeAtLeast >=
        kSameCrossingMetres) {
      return false;
    }
    return KilometresBetween(chain, fix, crossing) * 1000.0 < kSameCrossingMetres;
  }

  // A row with a start: the crossing within reception nearest the start. The dialogue's
  // solver runs from the start; where it converges to the nearest crossing its numbers are
  // the row's, otherwise the search's nearer crossing is. False when the row has no fix.
  bool ConvertStarted(const PreparedChain& chain, const PairReadings& observed,
                      const PairOffsets& offsets, const GeoPosition& start, RowResult& result) {
    const FixConversion fix =
        ConvertReadingsToFix(chain, observed, offsets, start.latitude, start.longitude);
    // The solver's fix seeds the search, which then solves only for the other crossings.
    FindCrossings(SearchOf(chain), observed, offsets, fix, crossings_);
    const GeoPosition from{start.latitude, start.longitude};
    const GeoPosition solved{fix.latitude, fix.longitude};
    const bool converged = fix.outcome == FixOutcome::Converged;
    Reception reception;
    if (converged) reception = ReceptionOfFix(chain, fix);
    const bool fixWithin = converged && reception.within;

    // The candidates: the solver's fix first when it lies within reception, then the search's
    // crossings that are not the same one.
    candidates_.clear();
    distances_.clear();
    if (fixWithin) candidates_.push_back({solved, nullptr});
    for (const Crossing& crossing : crossings_) {
      const GeoPosition place = PlaceOf(crossing);
      if (fixWithin && IsSameCrossing(chain, solved, place)) continue;
      candidates_.push_back({place, &crossing});
    }
    // A lone candidate is the choice whatever its distance.
    if (candidates_.size() > 1) {
      for (const Candidate& candidate : candidates_) {
        distances_.push_back(KilometresBetween(chain, from, candidate.place));
      }
    } else if (candidates_.size() == 1) {
      distances_.push_back(0.0);
    }
    const CrossingChoice choice = ChooseByStart(distances_);

    if (!fixWithin) {
      // The start found no crossing within reception: no fix, and the one nearest the start,
      // if the search found any, as the alternative.
      result.status = RowResult::Status::NoFix;
      result.latitude = fix.latitude;
      result.longitude = fix.longitude;
      result.passes = fix.passes;
      if (choice.nearest) {
        result.hasAlternative = true;
        result.alternative = candidates_[*choice.nearest].place;
      }
      if (converged) {
        result.message = "no fix within reception: the lines cross at " +
                         PositionText(solved) + ", " +
                         OutsideText(chain, reception, options_.rangeKm);
      } else {
        result.message = NoFixMessage(fix.outcome);
      }
      if (result.hasAlternative) {
        AddMessage(result.message, "the lines cross within reception at alt_lat/alt_lon");
      }
      return false;
    }

    result.status = RowResult::Status::Converted;
    const Candidate& nearest = candidates_[*choice.nearest];
    result.latitude = nearest.place.latitude;
    result.longitude = nearest.place.longitude;
    if (nearest.crossing == nullptr) {
      result.passes = fix.passes;
      result.accuracy = AccuracyOf(chain, fix, options_.sigma);
    } else {
      // The solver went past a nearer crossing: the row takes the search's.
      result.passes = nearest.crossing->passes;
      result.accuracy = AccuracyOf(nearest.crossing->gradients, options_.sigma);
    }
    if (choice.next) {
      result.hasAlternative = true;
      result.alternative = candidates_[*choice.next].place;
    }
    if (choice.ambiguous) {
      result.ambiguous = true;
      std::string message = "ambiguous: the crossing nearest the start lies ";
      AppendFixed(message, distances_[*choice.nearest], 1);
      message += " km from it, another within reception, at alt_lat/alt_lon, ";
      AppendFixed(message, distances_[*choice.next], 1);
      message += " km";
      result.message = std::move(message);
    }
    return true;
  }

  // The reception at a converged fix, from the distances of the solver's last pass (within
  // 2 m of the fix); within a few metres of an edge of reception, from the fix's own.
  Reception ReceptionOfFix(const PreparedChain& chain, const FixConversion& fix) const {
    const PassGeometry& pass = fix.solution.lastPass;
    const double range = options_.rangeKm * 1000.0;
    constexpr double kLastPassMetres = 10.0;
    const StationMetres metres{pass.masterDistance[0], pass.secondaryDistance[0],
                               pass.secondaryDistance[1]};
    const Reception reception = ReceptionOf(metres, range);
    bool settled = true;
    for (const double shift : {-kLastPassMetres, kLastPassMetres}) {
      const StationMetres shifted{metres[0] + shift, metres[1] + shift, metres[2] + shift};
      settled = settled && ReceptionOf(shifted, range).within == reception.within;
    }
    if (settled && reception.within) return reception;
    return ReceptionOf(ConvertPositionToReadingsWithAccuracy(chain, fix.latitude, fix.longitude,
                                                             {0.0, 0.0}, options_.sigma)
                           .stationMetres,
                       range);
  }

  // The crossing search over the chain's reception, the last one kept at hand.
  const CrossingSearch& SearchOf(const PreparedChain& chain) {
    if (&chain != lastSearchChain_) {
      lastSearch_ = &chains_.SearchOf(chain);
      lastSearchChain_ = &chain;
    }
    return *lastSearch_;
  }

  // "2000 km", the run's range.
  std::string RangeText() const {
    std::string text;
    AppendFixed(text, options_.rangeKm, options_.rangeKm == std::floor(options_.rangeKm) ? 0 : 1);
    return text + " km";
  }

  const BatchOptions& options_;
  SharedChains& chains_;
  const ColumnIndex& columns_;
  const OffsetField* calibration_;  // fix --calibration, or none
  const PreparedChain* lastSearchChain_ = nullptr;
  const CrossingSearch* lastSearch_ = nullptr;
  // The reading spans of the last chain's pairs.
  const PreparedChain* spanChain_ = nullptr;
  std::array<ReadingSpan, kPairCount> spans_{};
  const PreparedChain* last_ = nullptr;
  std::int32_t lastGri_ = 0;
  std::array<char, kPairCount> lastLetters_{};
  std::vector<Crossing> crossings_;
  // A started row's crossings within reception: the solver's fix (no crossing of the
  // search) and the search's others.
  struct Candidate {
    GeoPosition place;
    const Crossing* crossing = nullptr;
  };
  std::vector<Candidate> candidates_;
  std::vector<double> distances_;
  std::unique_ptr<AutoChainChoice> autoChoice_;  // --chain auto, built at its first row
  std::vector<AutoFix> autoFixes_;
};

RowConverter::RowConverter(const BatchOptions& options, SharedChains& chains,
                           const ColumnIndex& columns, const OffsetField* calibration)
    : impl_(std::make_unique<Impl>(options, chains, columns, calibration)) {}
RowConverter::~RowConverter() = default;
RowConverter::RowConverter(RowConverter&&) noexcept = default;
RowConverter& RowConverter::operator=(RowConverter&&) noexcept = default;

void RowConverter::Convert(const CsvRecord& record, RowResult& result) {
  impl_->Convert(record, result);
}

}  // namespace dialgp
