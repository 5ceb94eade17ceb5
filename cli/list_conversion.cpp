// A list converted: its header read and checked, its records read in batches, each batch's
// rows converted on the jobs' threads and written in input order, and a note for each row
// that could not be converted.
#include "cli/list_conversion.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/parallel_batches.h"
#include "cli/progress_line.h"
#include "cli/row_converter.h"
#include "cli/row_result.h"
#include "cli/row_writer.h"
#include "cli/shared_chains.h"
#include "text/list_separator.h"

namespace dialgp {
namespace {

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
      const std::string_view cell = CellOf(record, column);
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
