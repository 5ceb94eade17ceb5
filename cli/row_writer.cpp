// The rows written: the command's added columns placed among the input's, their values
// formatted, and CSV rows or waypoints written out in blocks.
#include "cli/row_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/output_columns.h"
#include "rows/readings_fix.h"
#include "text/csv_writer.h"
#include "text/kml_writer.h"
#include "text/number_text.h"
#include "text/position_text.h"
#include "text/waypoint_writer.h"

namespace dialgp {
namespace {

// Output rows are gathered in a buffer and written in blocks of about this size.
constexpr std::size_t kOutputBlock = 1u << 16;

// The names of readings 3 to 5, for the readings command's added columns.
constexpr std::string_view kMoreReadingColumns[] = {"td3", "td4", "td5"};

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

// Whether the row has a position to show: a converted row, or in retd a fix outside the
// target's reception.
bool HasPosition(const RowResult& result) {
  return result.status == RowResult::Status::Converted ||
         (result.hasTarget && result.status == RowResult::Status::Outside);
}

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

}  // namespace

// The output of the rows in the chosen format, with the list's separator and decimal mark.
class RowWriter::Impl {
 public:
  // A writer of the rows to `out`, its header first; with no `out`, a formatter of CSV rows
  // for AppendCsvRow alone, which writes nothing itself (a worker's, so that the rows of a
  // CSV list are formatted on the workers and only their texts written in input order).
  Impl(const BatchOptions& options, std::ostream* out, std::vector<std::string> names,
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
      chainValues_[k] = !result.chainChosen ? std::string(CellOf(record, cells[k]))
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
    point.name = std::string(CellOf(record, columns_.name));
    if (point.name.empty()) point.name = "line " + std::to_string(record.line);
    point.description = std::string(CellOf(record, columns_.comment));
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

RowWriter::RowWriter(const BatchOptions& options, std::ostream* out,
                     std::vector<std::string> names, const ColumnIndex& columns, char separator)
    : impl_(std::make_unique<Impl>(options, out, std::move(names), columns, separator)) {}
RowWriter::~RowWriter() = default;

bool RowWriter::Write(const CsvRecord& record, const RowResult& result, bool decimalComma) {
  return impl_->Write(record, result, decimalComma);
}
bool RowWriter::csv() const { return impl_->csv(); }
void RowWriter::WriteText(std::string_view text) { impl_->WriteText(text); }
void RowWriter::AppendCsvRow(std::string& text, const CsvRecord& record, const RowResult& result,
                             bool decimalComma) {
  impl_->AppendCsvRow(text, record, result, decimalComma);
}
void RowWriter::Finish() { impl_->Finish(); }

}  // namespace dialgp
