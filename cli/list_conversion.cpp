// A list converted row by row: each CSV record parsed into its readings or position,
// converted on the chain it names, and written out with the command's added columns.
#include "cli/list_conversion.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "rows/auto_chain.h"
#include "rows/chain_cells.h"
#include "text/column_index.h"
#include "rows/crossing_choice.h"
#include "text/csv_writer.h"
#include "text/kml_writer.h"
#include "text/list_separator.h"
#include "text/number_text.h"
#include "rows/offset_field.h"
#include "rows/offset_spread.h"
#include "cli/output_columns.h"
#include "cli/parallel_batches.h"
#include "text/position_text.h"
#include "cli/progress_line.h"
#include "rows/reading_span.h"
#include "rows/readings_fix.h"
#include "rows/reception.h"
#include "rows/shorthand_reading.h"
#include "rows/target_readings.h"
#include "text/waypoint_writer.h"

namespace dialgp {
namespace {

// Output rows are gathered in a buffer and written in blocks of about this size.
constexpr std::size_t kOutputBlock = 1u << 16;

// fix --calibration: a fix that moves less than this from one round of offsets to the next
// has settled (the offsets vary by hundredths of a microsecond over such a step), and the
// most rounds a row takes.
constexpr double kSettledMetres = 0.5;
constexpr int kCalibrationRounds = 8;

// The columns the conversion reads as numbers or positions, where a list separated by
// semicolons or tabs may write a decimal comma: with more readings, theirs and their offsets
// too.
std::vector<int> NumberColumns(const ColumnIndex& index, std::size_t readingCount) {
  std::vector<int> columns = {index.td1,     index.td2,     index.lat,  index.lon,
                              index.nearLat, index.nearLon, index.asf1, index.asf2};
  for (std::size_t reading = 2; reading < readingCount; ++reading) {
    columns.push_back(ReadingColumn(index, reading));
    columns.push_back(OffsetColumn(index, reading));
  }
  return columns;
}

// "td3": the column of reading `reading`, 0 for td1.
std::string ReadingName(std::size_t reading) { return "td" + std::to_string(reading + 1); }

// The names of readings 3 to 5, for the readings command's added columns.
constexpr std::string_view kMoreReadingColumns[] = {"td3", "td4", "td5"};

std::string_view Cell(const CsvRecord& record, int column) {
  if (column < 0 || static_cast<std::size_t>(column) >= record.fields.size()) return {};
  return record.fields[static_cast<std::size_t>(column)];
}

bool IsEmpty(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

// The added columns of each command, after the input's own.
constexpr std::string_view kFixColumns[] = {
    "lat",    "lon",          "lat_dm",  "lon_dm",  "status", "passes",
    "crossing_deg", "error_m", "alt_lat", "alt_lon", "message"};
// retd: the fix's columns, then the target chain and pairs and their readings at the fix.
constexpr std::string_view kRetdColumns[] = {
    "lat",     "lon",     "lat_dm", "lon_dm",   "status",   "passes", "crossing_deg", "error_m",
    "alt_lat", "alt_lon", "to_gri", "to_pair1", "to_pair2", "to_td1", "to_td2",       "message"};
constexpr std::size_t kRetdTargetAt = 10;  // to_gri's place among retd's added columns
constexpr std::string_view kReadingsColumns[] = {"td1",     "td2",    "crossing_deg",
                                                 "error_m", "status", "message"};
constexpr std::string_view kCalibrateColumns[] = {"asf1", "asf2", "status", "message"};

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

// "44 18.0000 N 33 18.0000 E": a position in a message.
std::string PositionText(const GeoPosition& place) {
  return FormatDegreesMinutes(place.latitude, Axis::Latitude) + " " +
         FormatDegreesMinutes(place.longitude, Axis::Longitude);
}

// "9960 W/X": a chain and its pairs' secondaries.
std::string ChainText(const PreparedChain& chain) {
  return std::to_string(chain.gri) + " " + chain.letters[0] + "/" + chain.letters[1];
}

// Joins two parts of a row's message.
void AddMessage(std::string& message, const std::string& part) {
  if (part.empty()) return;
  if (!message.empty()) message += "; ";
  message += part;
}

// The notes on a position's accuracy: poor geometry, low accuracy, or both.
std::string AccuracyMessage(const FixAccuracy& accuracy) {
  std::string message = GeometryMessage(accuracy);
  AddMessage(message, LowAccuracyMessage(accuracy));
  return message;
}

std::span<const std::string_view> CommandColumns(Command command) {
  switch (command) {
    case Command::Fix:
      return kFixColumns;
    case Command::Readings:
      return kReadingsColumns;
    case Command::Retd:
      return kRetdColumns;
    case Command::Calibrate:
      return kCalibrateColumns;
    case Command::Chains:
    case Command::Coverage:
      break;
  }
  return {};
}

// The command's added columns, with ed_source before the message when --ed was given: a run
// without it keeps the columns scripts already read.
std::vector<std::string_view> AddedColumns(const BatchOptions& options) {
  const std::span<const std::string_view> columns = CommandColumns(options.command);
  std::vector<std::string_view> added(columns.begin(), columns.end());
  if (options.calibration && options.command == Command::Fix) {
    added.insert(added.end() - 1, "calibration_km");
  }
  if (options.readingCount > 2) {
    if (FixesReadings(options.command)) added.insert(added.end() - 1, "residuals");
    if (options.command == Command::Readings) {
      added.insert(added.begin() + 2, std::begin(kMoreReadingColumns),
                   std::begin(kMoreReadingColumns) + (options.readingCount - 2));
    }
  }
  if (options.emissionDelay && !added.empty()) added.insert(added.end() - 1, "ed_source");
  return added;
}

// With --chain auto, the columns that name each row's chain and pairs, before the command's
// own (in the input's own places where it has them).
std::vector<std::string_view> ChainColumns(const BatchOptions& options) {
  if (!options.autoChain || !FixesReadings(options.command)) return {};
  return {"gri", "pair1", "pair2"};
}

// The chain columns, then the command's.
std::vector<std::string_view> WithChainColumns(std::span<const std::string_view> chain,
                                               std::vector<std::string_view> command) {
  command.insert(command.begin(), chain.begin(), chain.end());
  return command;
}

std::string_view SourceText(EmissionDelaySource source) {
  return source == EmissionDelaySource::Published ? "published" : "computed";
}

// "computed" or "published" when every pair's emission delay comes from the same place, else
// each pair's in turn, such as "published/computed".
std::string EmissionDelaySourceText(std::span<const EmissionDelaySource> sources) {
  const bool alike = std::all_of(sources.begin(), sources.end(),
                                 [&](EmissionDelaySource source) { return source == sources[0]; });
  std::string text(SourceText(sources[0]));
  for (std::size_t pair = 1; !alike && pair < sources.size(); ++pair) {
    text += '/';
    text += SourceText(sources[pair]);
  }
  return text;
}

// One row's outcome, as the output shows it.
struct RowResult {
  enum class Status { Converted, NoFix, Outside, Error };
  Status status = Status::Error;
  std::string message;
  double latitude = 0.0;  // fix: the fix; others: the input position
  double longitude = 0.0;
  // fix and retd: the row's readings (as completed); readings: those computed at the position.
  PairReadings readings{};
  PairOffsets offsets{};  // calibrate: the observed readings less those computed
  std::int32_t passes = 0;
  const PreparedChain* chain = nullptr;  // the chain converted on
  bool ambiguous = false;                // fix: more than one crossing, none chosen by a start
  bool outlier = false;                  // calibrate: offsets far outside the others'
  bool hasAccuracy = false;
  FixAccuracy accuracy;
  bool hasAlternative = false;  // fix: another crossing within reception
  GeoPosition alternative;
  bool chainChosen = false;  // --chain auto chose the chain and pairs
  std::optional<double> calibrationKm;  // fix --calibration: to the nearest known mark used
  // --complete-readings: each completed reading named ("td1 627.58 read as 14627.58").
  std::string completion;
  bool hasTarget = false;    // retd: the fix read on the target chain and pairs
  TargetReadings target;
  // A run of three to five readings: the row's pairs, its readings (readings: those at the
  // position), which were given and, with a fix of its own, their residuals.
  const ReadingChain* pairs = nullptr;
  std::array<double, kMostReadings> allReadings{};
  ReadingSet given = 0;
  bool hasResiduals = false;
  std::array<double, kMostReadings> residuals{};
  bool readingLeftOut = false;  // fix: a reading named off and left out
};

// What the converters of a run share: the catalog's chains and each chain's crossing search,
// built once, at its first use, by whichever converter first needs it.
class SharedChains {
 public:
  SharedChains(const BatchOptions& options, ChainCatalog& catalog)
      : options_(options), catalog_(catalog) {}

  const PreparedChain* Find(std::int32_t gri, std::array<char, kPairCount> letters,
                            std::string& message) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return catalog_.Find(gri, letters, message,
                         options_.emissionDelay.value_or(EmissionDelaySource::Computed));
  }

  const ReadingChain* FindReadingChain(std::int32_t gri, std::span<const char> letters,
                                       std::string& message) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return catalog_.FindReadingChain(
        gri, letters, message, options_.emissionDelay.value_or(EmissionDelaySource::Computed));
  }

  // The crossing search over the chain's reception. Searching keeps no state, so every
  // converter searches the one search at once.
  const CrossingSearch& SearchOf(const PreparedChain& chain) {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::unique_ptr<CrossingSearch>& search = searches_[&chain];
    if (!search) {
      search = std::make_unique<CrossingSearch>(chain.chain, options_.rangeKm * 1000.0);
    }
    return *search;
  }

  // The catalog itself, for work that reads it: only within Locked.
  ChainCatalog& catalog() { return catalog_; }
  template <class Work>
  auto Locked(Work&& work) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return work();
  }

 private:
  const BatchOptions& options_;
  ChainCatalog& catalog_;
  std::mutex mutex_;
  std::map<const PreparedChain*, std::unique_ptr<CrossingSearch>> searches_;
};

// Whether the row has a position to show: a converted row, or in retd a fix outside the
// target's reception.
bool HasPosition(const RowResult& result) {
  return result.status == RowResult::Status::Converted ||
         (result.hasTarget && result.status == RowResult::Status::Outside);
}

class RowConverter {
 public:
  RowConverter(const BatchOptions& options, SharedChains& chains, const ColumnIndex& columns,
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
        IsEmpty(Cell(record, columns_.gri))) {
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
        if (calibration_ != nullptr && IsEmpty(Cell(record, columns_.asf1)) &&
            IsEmpty(Cell(record, columns_.asf2))) {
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
    for (std::size_t i = 0; i < count; ++i) pairCells[i] = Cell(record, PairColumn(columns_, i));
    if (!ReadChainCells(Cell(record, columns_.gri), {pairCells.data(), count}, gri,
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
      if (i >= 2 && IsEmpty(Cell(record, column))) continue;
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
    if (!ReadChainCells(Cell(record, columns_.gri),
                        {Cell(record, columns_.pair1), Cell(record, columns_.pair2)}, gri, letters,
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
    const std::string_view cell = Cell(record, column);
    if (IsEmpty(cell)) return true;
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
    const std::string_view cell = Cell(record, column);
    if (IsEmpty(cell)) {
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
    return Angle(Cell(record, columns_.lat), "lat", Axis::Latitude, result.latitude,
                 result.message) &&
           Angle(Cell(record, columns_.lon), "lon", Axis::Longitude, result.longitude,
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
        ReadingName(reading), Cell(record, ReadingColumn(columns_, reading)), observed, span,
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
    const std::string_view nearLat = Cell(record, columns_.nearLat);
    const std::string_view nearLon = Cell(record, columns_.nearLon);
    if (IsEmpty(nearLat) && IsEmpty(nearLon)) return true;
    GeoPosition row = start.value_or(GeoPosition{});
    if ((!IsEmpty(nearLat) &&
         !Angle(nearLat, "near_lat", Axis::Latitude, row.latitude, result.message)) ||
        (!IsEmpty(nearLon) &&
         !Angle(nearLon, "near_lon", Axis::Longitude, row.longitude, result.message))) {
      return false;
    }
    if (!start && (IsEmpty(nearLat) || IsEmpty(nearLon))) {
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

std::string_view StatusText(Command command, const RowResult& result) {
  switch (result.status) {
    case RowResult::Status::Converted:
      if (result.ambiguous) return "ambiguous";
      if (result.outlier) return "outlier";
      return FixesReadings(command) ? "fix" : "ok";
    case RowResult::Status::NoFix:
      return "no-fix";
    case RowResult::Status::Outside:
      return "outside";
    case RowResult::Status::Error:
      break;
  }
  return "error";
}

// The output of the rows in the chosen format, with the list's separator and decimal mark.
class RowWriter {
 public:
  // A writer of the rows to `out`, its header first; with no `out`, a formatter of CSV rows
  // for AppendCsvRow alone, which writes nothing itself (a worker's, so that the rows of a
  // CSV list are formatted on the workers and only their texts written in input order).
  RowWriter(const BatchOptions& options, std::ostream* out, std::vector<std::string> names,
            const ColumnIndex& columns, char separator)
      : options_(options),
        out_(out),
        names_(std::move(names)),
        columns_(columns),
        separator_(separator),
        chainColumns_(ChainColumns(options)),
        added_(WithChainColumns(chainColumns_, AddedColumns(options))),
        placed_(PlaceAddedColumns(names_, added_)) {
    for (std::string_view column : added_) kinds_.push_back(AddedValueOf(column));
    const auto residuals = std::find(added_.begin(), added_.end(), "residuals");
    residualsAt_ = static_cast<std::size_t>(residuals - added_.begin()) - chainColumns_.size();
    if (out_ == nullptr) return;
    if (options_.format == OutputFormat::Gpx) waypoints_ = MakeGpxWriter();
    if (options_.format == OutputFormat::GeoJson) waypoints_ = MakeGeoJsonWriter();
    if (options_.format == OutputFormat::Kml) waypoints_ = MakeKmlWriter();
    if (waypoints_) {
      waypoints_->Begin(*out_);
      return;
    }
    std::vector<std::string_view> header(placed_.header.begin(), placed_.header.end());
    AppendCsvRecord(buffer_, header, separator_);
  }

  // False when the row has no place in the format (GPX, for a row without a position).
  // `decimalComma`: the row's numbers are written with a decimal comma.
  bool Write(const CsvRecord& record, const RowResult& result, bool decimalComma) {
    if (waypoints_) return WriteWaypoint(record, result);
    AppendCsvRow(buffer_, record, result, decimalComma);
    if (buffer_.size() >= kOutputBlock) Flush();
    return true;
  }

  // True when the rows are CSV, whose texts AppendCsvRow gives.
  bool csv() const { return options_.format == OutputFormat::Csv; }

  // A row's text as AppendCsvRow gave it, written.
  void WriteText(std::string_view text) {
    buffer_ += text;
    if (buffer_.size() >= kOutputBlock) Flush();
  }

  // The CSV text of a row, its line end included, appended to `text`.
  void AppendCsvRow(std::string& text, const CsvRecord& record, const RowResult& result,
                    bool decimalComma) {
    AddedValues(result);
    ChainValues(record, result);
    if (decimalComma) {
      for (std::size_t i = 0; i < values_.size(); ++i) {
        if (kinds_[i] == AddedValue::Text) continue;
        std::replace(values_[i].begin(), values_[i].end(), '.', ',');
      }
    }
    if (!record.text.empty() && !placed_.inPlace && record.fields.size() <= names_.size()) {
      // A line without quotes is carried through as it stands, its blanks included.
      text += record.text;
      // A short row is padded so that the added columns stand under their names.
      for (std::size_t i = record.fields.size(); i < names_.size(); ++i) text += separator_;
      // The added values are numbers, statuses and position texts, which never need quotes,
      // and last the message, which may.
      for (std::size_t i = 0; i + 1 < values_.size(); ++i) {
        text += separator_;
        text += values_[i];
      }
      text += separator_;
      AppendCsvField(text, values_.back(), separator_);
      text += '\n';
    } else {
      PlaceFields(record);
      AppendCsvRecord(text, fields_, separator_);
    }
  }

  void Finish() {
    if (waypoints_) waypoints_->End(*out_);
    Flush();
  }

 private:
  void Flush() {
    out_->write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
  }

  // The output row's fields: the record's under the header (the cells of a row wider than
  // the header left out: its message names them), and the added values in their places.
  void PlaceFields(const CsvRecord& record) {
    fields_.assign(placed_.header.size(), std::string_view());
    const std::size_t width = std::min(record.fields.size(), names_.size());
    for (std::size_t i = 0; i < width; ++i) fields_[i] = record.fields[i];
    for (std::size_t i = 0; i < values_.size(); ++i) fields_[placed_.addedAt[i]] = values_[i];
  }

  // The command's added values, without the chain columns.
  void AddedValues(const RowResult& result) {
    // The strings kept from row to row, each emptied.
    values_.resize(added_.size() - chainColumns_.size());
    for (std::string& value : values_) value.clear();
    if (options_.emissionDelay && result.pairs != nullptr) {
      values_[values_.size() - 2] =
          EmissionDelaySourceText({result.pairs->emissionDelaySource.data(), result.pairs->count});
    } else if (options_.emissionDelay && result.chain != nullptr) {
      values_[values_.size() - 2] = EmissionDelaySourceText(result.chain->emissionDelaySource);
    }
    values_.back() = result.message;
    const bool converted = result.status == RowResult::Status::Converted;
    const std::string_view status = StatusText(options_.command, result);
    switch (options_.command) {
      case Command::Fix:
      case Command::Retd:
        if (HasPosition(result)) {
          AppendFixed(values_[0], result.latitude, 7);
          AppendFixed(values_[1], result.longitude, 7);
          AppendDegreesMinutes(values_[2], result.latitude, Axis::Latitude);
          AppendDegreesMinutes(values_[3], result.longitude, Axis::Longitude);
        }
        values_[4] = status;
        if (result.status != RowResult::Status::Error) values_[5] = std::to_string(result.passes);
        AccuracyValues(result, values_[6], values_[7]);
        if (result.hasAlternative) {
          AppendFixed(values_[8], result.alternative.latitude, 7);
          AppendFixed(values_[9], result.alternative.longitude, 7);
        }
        if (options_.command == Command::Fix && options_.calibration && result.calibrationKm) {
          AppendFixed(values_[10], *result.calibrationKm, 1);
        }
        if (result.hasTarget) TargetValues(result.target, &values_[kRetdTargetAt]);
        if (result.hasResiduals) ResidualValues(result, values_[residualsAt_]);
        return;
      case Command::Readings: {
        const std::size_t count = options_.readingCount;
        for (std::size_t i = 0; converted && i < count; ++i) {
          AppendFixed(values_[i], count > 2 ? result.allReadings[i] : result.readings[i], 2);
        }
        AccuracyValues(result, values_[count], values_[count + 1]);
        values_[count + 2] = status;
        return;
      }
      case Command::Calibrate:
        if (converted) {
          AppendFixed(values_[0], result.offsets[0], 2);
          AppendFixed(values_[1], result.offsets[1], 2);
        }
        values_[2] = status;
        return;
      case Command::Chains:
      case Command::Coverage:
        return;
    }
  }

  // retd's to_gri, to_pair1, to_pair2, to_td1 and to_td2; the readings only within the
  // target's reception.
  static void TargetValues(const TargetReadings& target, std::string* values) {
    values[0] = std::to_string(target.chain->gri);
    values[1] = std::string(1, target.chain->letters[0]);
    values[2] = std::string(1, target.chain->letters[1]);
    if (!target.reception.within) return;
    AppendFixed(values[3], target.readings[0], 2);
    AppendFixed(values[4], target.readings[1], 2);
  }

  // "0.01 -0.02 4.79": each reading less the one computed at the fix, "-" for one not given.
  void ResidualValues(const RowResult& result, std::string& text) const {
    for (std::size_t i = 0; i < options_.readingCount; ++i) {
      if (i > 0) text += ' ';
      if (!Takes(result.given, i)) {
        text += '-';
        continue;
      }
      // No "-0.00": a residual that rounds to zero is written as zero.
      const double residual = result.residuals[i];
      AppendFixed(text, std::fabs(residual) < 0.005 ? 0.0 : residual, 2);
    }
  }

  // The values of the chain columns that --chain auto adds, put before the command's: the
  // chosen chain and pairs, or for a row that names its own chain its own cells.
  void ChainValues(const CsvRecord& record, const RowResult& result) {
    if (chainColumns_.empty()) return;
    const std::array<int, 3> cells = {columns_.gri, columns_.pair1, columns_.pair2};
    for (std::size_t k = 0; k < cells.size(); ++k) {
      chainValues_[k] = !result.chainChosen ? std::string(Cell(record, cells[k]))
                        : k == 0            ? std::to_string(result.chain->gri)
                                            : std::string(1, result.chain->letters[k - 1]);
    }
    values_.insert(values_.begin(), chainValues_.begin(), chainValues_.end());
  }

  // crossing_deg and error_m; error_m stays empty where the lines run parallel.
  static void AccuracyValues(const RowResult& result, std::string& crossing, std::string& error) {
    if (!result.hasAccuracy) return;
    AppendFixed(crossing, result.accuracy.crossingDegrees, 2);
    if (std::isfinite(result.accuracy.errorMetres)) AppendFixed(error, result.accuracy.errorMetres, 1);
  }

  // GPX has a waypoint for a row with a position only; GeoJSON keeps every row, a row
  // without a position as a feature whose geometry is null, and KML as a placemark without
  // a point in a folder of its own.
  bool WriteWaypoint(const CsvRecord& record, const RowResult& result) {
    const bool located = HasPosition(result);
    if (!located && options_.format == OutputFormat::Gpx) return false;
    // The comment shows the row's readings, calibrate's offsets, and in retd the target's
    // readings where it has them.
    const bool onTarget = result.hasTarget && result.target.reception.within;
    const PreparedChain* shown = onTarget ? result.target.chain : result.chain;
    const bool calibrate = options_.command == Command::Calibrate;
    const std::array<double, kPairCount>& shownValues = onTarget    ? result.target.readings
                                                        : calibrate ? result.offsets
                                                                    : result.readings;
    // A run of more readings shows all of the row's own.
    const bool many = !onTarget && result.pairs != nullptr;
    Waypoint point;
    point.latitude = located ? result.latitude : std::numeric_limits<double>::quiet_NaN();
    point.longitude = located ? result.longitude : std::numeric_limits<double>::quiet_NaN();
    std::string chain;
    if (shown != nullptr) chain = ChainText(*shown);
    if (many) chain = PairsText(*result.pairs);
    point.name = std::string(Cell(record, columns_.name));
    if (point.name.empty()) point.name = "line " + std::to_string(record.line);
    point.description = std::string(Cell(record, columns_.comment));
    if (located) {
      std::string values;
      if (many) {
        for (std::size_t i = 0; i < result.pairs->count; ++i) {
          if (i > 0) values += ' ';
          if (Takes(result.given, i)) {
            AppendFixed(values, result.allReadings[i], 2);
          } else {
            values += '-';
          }
        }
      } else {
        AppendFixed(values, shownValues[0], 2);
        values += ' ';
        AppendFixed(values, shownValues[1], 2);
      }
      const char* what = calibrate ? " offsets " : " readings ";
      point.comment = chain + what + values;
      // An ambiguous fix or a poor crossing says so where a chart plotter shows it.
      if (!result.message.empty()) point.comment += "; " + result.message;
    } else {
      point.comment = "line " + std::to_string(record.line) + ": " + result.message;
    }
    AddedValues(result);
    ChainValues(record, result);
    PlaceFields(record);
    std::vector<bool> numbers(placed_.header.size(), false);
    for (std::size_t i = 0; i < added_.size(); ++i) {
      numbers[placed_.addedAt[i]] = kinds_[i] == AddedValue::Number;
    }
    for (std::size_t i = 0; i < placed_.header.size(); ++i) {
      point.properties.push_back({placed_.header[i], std::string(fields_[i]), numbers[i]});
    }
    point.properties.push_back({"chain", chain, false});
    waypoints_->Write(*out_, point);
    return true;
  }

  const BatchOptions& options_;
  std::ostream* out_;  // none for a worker's formatter
  std::vector<std::string> names_;
  const ColumnIndex& columns_;
  const char separator_;
  // --chain auto: gri, pair1 and pair2, the chain chosen for each row, first of the added
  // columns (in the input's own places where it has them).
  const std::vector<std::string_view> chainColumns_;
  const std::vector<std::string_view> added_;
  const OutputColumns placed_;
  std::vector<AddedValue> kinds_;  // of each added column
  std::unique_ptr<WaypointWriter> waypoints_;
  std::string buffer_;
  std::vector<std::string_view> fields_;
  std::vector<std::string> values_;
  std::array<std::string, 3> chainValues_;
  std::size_t residualsAt_ = 0;  // among the command's added values, with more readings
};

std::vector<std::string_view> RequiredColumns(Command command, std::size_t readingCount) {
  constexpr std::string_view kReadings[] = {"td1", "td2", "td3", "td4", "td5"};
  switch (command) {
    case Command::Fix:
    case Command::Retd:
      return {std::begin(kReadings),
              std::begin(kReadings) + std::max<std::size_t>(2, readingCount)};
    case Command::Readings:
      return {"lat", "lon"};
    case Command::Calibrate:
      return {"lat", "lon", "td1", "td2"};
    case Command::Chains:
    case Command::Coverage:
      break;
  }
  return {};
}

// A row wider than its header, as a decimal comma in a comma list or a comma inside an
// unquoted name makes it: "4 cells where the header has 2 (extra: 37,25): ...".
std::string WideRowMessage(const CsvRecord& record, std::size_t width, char separator) {
  std::string message = std::to_string(record.fields.size()) + " cells where the header has " +
                        std::to_string(width) + " (extra: ";
  for (std::size_t i = width; i < record.fields.size(); ++i) {
    if (i > width) message += separator == '\t' ? ' ' : separator;
    message += record.fields[i];
  }
  message += "): ";
  switch (separator) {
    case ',':
      return message + "a decimal comma, or a comma inside an unquoted name?";
    case ';':
      return message + "a semicolon inside an unquoted name?";
    default:
      return message + "a tab inside a name?";
  }
}

// The decimal mark of a list separated by semicolons or tabs: a comma until its numbers
// show a point (a semicolon list) or from the first number that shows a comma; the record
// the conversion reads, its numbers' decimal commas read as points.
class DecimalMark {
 public:
  DecimalMark(char separator, const ColumnIndex& columns, std::size_t readingCount)
      : allowed_(AllowsDecimalComma(separator)),
        comma_(separator == ';'),
        numbers_(NumberColumns(columns, readingCount)) {}

  bool comma() const { return comma_; }

  const CsvRecord& Readable(const CsvRecord& record) {
    if (!allowed_) return record;
    bool copied = false;
    for (int column : numbers_) {
      const std::string_view cell = Cell(record, column);
      // One comma and no point is a decimal comma; a cell with more is no number either way
      // and is quoted as it was typed.
      const bool hasPoint = cell.find('.') != std::string_view::npos;
      const bool hasComma = !hasPoint && std::count(cell.begin(), cell.end(), ',') == 1;
      if (hasComma) {
        comma_ = true;
      } else if (hasPoint) {
        comma_ = false;
      }
      if (!hasComma) continue;
      if (!copied) {
        readable_.fields = record.fields;
        readable_.line = record.line;
        readable_.text = {};
        copied = true;
      }
      ReadDecimalComma(readable_.fields[static_cast<std::size_t>(column)]);
    }
    return copied ? readable_ : record;
  }

 private:
  const bool allowed_;
  bool comma_;
  const std::vector<int> numbers_;
  CsvRecord readable_;
};

// A calibration row held until every row is in: whether it is an outlier depends on all.
struct HeldRow {
  CsvRecord record;
  std::string text;  // the record's own line, which the reader's block no longer holds
  RowResult result;
  bool decimalComma = false;
};

}  // namespace

// Rows read and converted together, so that the converters work on many rows at once while
// the rows before them are written: 1,024 a job, at least 2,048 and at most 8,192, so that
// the workers wait for one another at a batch's end seldom, on a bounded memory.
std::size_t BatchRowsFor(int jobs) {
  return std::clamp<std::size_t>(1024 * static_cast<std::size_t>(std::max(jobs, 1)), 2048, 8192);
}

struct BatchRow {
  CsvRecord record;
  // The record's line as read: the reader's own text lasts only until its next record.
  std::string text;
  bool wide = false;      // more cells than the header: an error row
  bool readable = false;  // its numbers' decimal commas read as points, in readableRecord
  CsvRecord readableRecord;
  bool decimalComma = false;
  RowResult result;
  // Its CSV text, formatted on the worker that converted it, when `formatted`.
  bool formatted = false;
  std::string output;
};

struct RowBatch {
  explicit RowBatch(std::size_t rowsAtMost) { rows.reserve(rowsAtMost); }
  std::vector<BatchRow> rows;  // grown to its capacity and kept, never moved
  std::size_t count = 0;       // rows of this batch
};

struct ListConversion::State {
  const BatchOptions& options;
  ChainCatalog& catalog;
  std::istream& input;
  std::string inputName;
  CsvReader reader;
  std::vector<std::string> names;
  ColumnIndex columns;
  CsvRecord record;

  const OffsetField* calibration;

  State(const BatchOptions& o, ChainCatalog& c, std::istream& i, std::string name,
        const OffsetField* field)
      : options(o),
        catalog(c),
        input(i),
        inputName(std::move(name)),
        reader(i, CsvReader::Splitting::Quick,
               o.delimiter.value_or(CsvReader::kDetectSeparator)),
        calibration(field) {}

  // The row's note, kept for WriteNotes.
  void Note(std::string& kept, std::int64_t line, const std::string& message) const {
    if (options.quiet) return;
    kept += "dialgp: ";
    kept += inputName;
    kept += ':';
    kept += std::to_string(line);
    kept += ": ";
    kept += message;
    kept += '\n';
  }

  // The notes kept, on standard error in one piece, the progress line cleared first: an
  // unbuffered stream writes each piece it is given at once, a system call each, and a list
  // may have a note on every row. Without a progress line a batch's notes come at once.
  static void WriteNotes(std::ostream& notes, ProgressLine* progress, std::string& kept) {
    if (kept.empty()) return;
    if (progress != nullptr) progress->Clear();
    notes.write(kept.data(), static_cast<std::streamsize>(kept.size()));
    notes.flush();
    kept.clear();
  }
};

ListConversion::ListConversion(const BatchOptions& options, ChainCatalog& catalog,
                               std::istream& input, std::string inputName,
                               const OffsetField* calibration)
    : state_(std::make_unique<State>(options, catalog, input, std::move(inputName),
                                     calibration)) {}

ListConversion::~ListConversion() = default;

bool ListConversion::Start(std::string& message) {
  State& s = *state_;
  // Without --columns the first record is the header; with it, every record is a row.
  s.names = s.options.columns;
  if (s.names.empty()) {
    switch (s.reader.Read(s.record)) {
      case CsvReader::Next::Record:
        s.names = s.record.fields;
        break;
      case CsvReader::Next::End:
        message = s.inputName + ": empty input: no header row";
        return false;
      case CsvReader::Next::Malformed:
        message = s.inputName + ":" + std::to_string(s.reader.line()) + ": " + s.reader.message();
        return false;
    }
  }
  s.columns = IndexColumns(s.names);
  if (s.options.autoChain && FixesReadings(s.options.command) && !s.options.near &&
      (s.columns.nearLat < 0 || s.columns.nearLon < 0)) {
    message = s.inputName +
              ": --chain auto needs a start: --near LAT,LON, or the columns near_lat and "
              "near_lon";
    return false;
  }
  for (std::string_view required : RequiredColumns(s.options.command, s.options.readingCount)) {
    const bool present = std::any_of(s.names.begin(), s.names.end(), [&](const std::string& name) {
      return NamesColumn(name, required);
    });
    if (!present) {
      std::string header;
      for (const std::string& name : s.names) header += (header.empty() ? "" : ",") + name;
      message = s.inputName + ":1: no column " + std::string(required) + " (the columns are " +
                header + "; name them with --columns for a file without a header)";
      return false;
    }
  }
  return true;
}

RowTotals ListConversion::Run(std::ostream& out, std::ostream& notes, ProgressLine* progress) {
  State& s = *state_;
  // The first record is read before the writer starts: only then is a separator found.
  CsvReader::Next next = s.reader.Read(s.record);
  const char separator = s.reader.separator();
  RowWriter writer(s.options, &out, s.names, s.columns, separator);
  SharedChains chains(s.options, s.catalog);
  const int jobs = std::max(1, s.options.jobs);
  std::vector<RowConverter> converters;
  converters.reserve(static_cast<std::size_t>(jobs));
  for (int job = 0; job < jobs; ++job) {
    converters.emplace_back(s.options, chains, s.columns, s.calibration);
  }
  DecimalMark decimalMark(separator, s.columns, s.options.readingCount);
  // calibrate holds its rows: a row's status waits for the median of all.
  const bool holdRows = s.options.command == Command::Calibrate;
  // The rows of a CSV list are formatted where they are converted, each worker with its own
  // formatter, so that writing them in input order is only the copying of their texts.
  const bool formatOnWorkers = writer.csv() && !holdRows;
  std::vector<std::unique_ptr<RowWriter>> formatters;
  if (formatOnWorkers) {
    for (int job = 0; job < jobs; ++job) {
      formatters.push_back(
          std::make_unique<RowWriter>(s.options, nullptr, s.names, s.columns, separator));
    }
  }
  std::deque<HeldRow> held;
  RowTotals totals;
  std::string kept;  // the notes of the batch being written
  // Two batches: one converting on the workers while the other is written out and read anew.
  const std::size_t batchRows = BatchRowsFor(jobs);
  std::array<RowBatch, 2> batches{RowBatch(batchRows), RowBatch(batchRows)};
  RowBatch* converting = &batches[0];
  RowBatch* reading = &batches[1];
  ParallelBatches workers(jobs, [&](int worker, std::size_t index) {
    BatchRow& row = converting->rows[index];
    if (row.wide) {
      row.result = RowResult{};
      row.result.message = WideRowMessage(row.record, s.names.size(), separator);
    } else {
      converters[static_cast<std::size_t>(worker)].Convert(
          row.readable ? row.readableRecord : row.record, row.result);
    }
    row.formatted = formatOnWorkers;
    if (row.formatted) {
      row.output.clear();
      formatters[static_cast<std::size_t>(worker)]->AppendCsvRow(row.output, row.record, row.result,
                                                                 row.decimalComma);
    }
  });
  bool ended = false;
  bool first = true;
  // The rows are read, and their decimal mark decided, in input order.
  const auto read = [&](RowBatch& batch) {
    batch.count = 0;
    while (!ended && batch.count < batch.rows.capacity()) {
      if (!first) next = s.reader.Read(s.record);
      first = false;
      if (next == CsvReader::Next::End) {
        ended = true;
        break;
      }
      if (next == CsvReader::Next::Malformed) {
        ended = true;
        totals.malformed = true;
        break;
      }
      if (batch.rows.size() == batch.count) batch.rows.emplace_back();
      BatchRow& row = batch.rows[batch.count++];
      row.wide = s.record.fields.size() > s.names.size();
      row.readable = false;
      if (!row.wide) {
        const CsvRecord& readable = decimalMark.Readable(s.record);
        row.readable = &readable != &s.record;
        if (row.readable) row.readableRecord = readable;
      }
      row.decimalComma = decimalMark.comma();
      // The record's cells taken over rather than copied: the reader fills the row's old ones
      // with the next record.
      row.record.fields.swap(s.record.fields);
      row.record.line = s.record.line;
      row.text.assign(s.record.text);
      row.record.text = row.text;
    }
  };
  const auto write = [&](const RowBatch& batch) {
    for (std::size_t i = 0; i < batch.count; ++i) {
      const BatchRow& row = batch.rows[i];
      const RowResult& result = row.result;
      ++totals.rows;
      switch (result.status) {
        case RowResult::Status::Converted:
          ++totals.converted;
          if (result.ambiguous) ++totals.ambiguous;
          break;
        case RowResult::Status::NoFix:
          ++totals.noFix;
          break;
        case RowResult::Status::Outside:
          ++totals.outside;
          break;
        case RowResult::Status::Error:
          ++totals.errors;
          break;
      }
      if (holdRows) {
        held.push_back({row.record, row.text, result, row.decimalComma});
      } else {
        if (result.status != RowResult::Status::Converted || result.ambiguous ||
            result.readingLeftOut) {
          s.Note(kept, row.record.line, result.message);
          // Beside a progress line each note comes before the line counts its row.
          if (progress != nullptr && progress->enabled()) State::WriteNotes(notes, progress, kept);
        }
        if (row.formatted) {
          writer.WriteText(row.output);
        } else if (!writer.Write(row.record, result, row.decimalComma)) {
          ++totals.leftOut;
        }
      }
      if (progress != nullptr) progress->Update(totals.rows, s.reader.bytesRead());
    }
    State::WriteNotes(notes, progress, kept);
  };
  read(*converting);
  workers.Start(converting->count);
  while (converting->count > 0) {
    read(*reading);
    workers.Wait();
    std::swap(converting, reading);
    // Now `reading` holds the converted rows and `converting` the next ones.
    workers.Start(converting->count);
    write(*reading);
  }
  workers.Wait();
  if (totals.malformed) {
    if (progress != nullptr) progress->Clear();
    notes << "dialgp: " << s.inputName << ':' << s.reader.line() << ": " << s.reader.message()
          << '\n';
  }
  if (holdRows) {
    std::vector<PairOffsets> offsets;
    for (const HeldRow& row : held) {
      if (row.result.status == RowResult::Status::Converted) offsets.push_back(row.result.offsets);
    }
    const OffsetSpread spread = SpreadOf(offsets);
    offsets.clear();
    for (HeldRow& row : held) {
      RowResult& heldResult = row.result;
      if (heldResult.status == RowResult::Status::Converted &&
          IsOutlier(heldResult.offsets, spread)) {
        heldResult.outlier = true;
        heldResult.message = "outlier: offsets " + OffsetsText(heldResult.offsets) +
                             " us against the median " + OffsetsText(spread.median) + " (spread " +
                             OffsetsText(spread.deviation) + "), left out of the suggested offsets";
        ++totals.outliers;
      } else if (heldResult.status == RowResult::Status::Converted) {
        offsets.push_back(heldResult.offsets);
      }
      if (heldResult.status != RowResult::Status::Converted || heldResult.outlier) {
        s.Note(kept, row.record.line, heldResult.message);
      }
      row.record.text = row.text;
      if (!writer.Write(row.record, heldResult, row.decimalComma)) ++totals.leftOut;
    }
    State::WriteNotes(notes, progress, kept);
    totals.offsets = SpreadOf(offsets);
  }
  writer.Finish();
  return totals;
}

}  // namespace dialgp
