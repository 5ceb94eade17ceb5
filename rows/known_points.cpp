// The known list row by row: its header's columns found without regard to case, each row's
// position and readings read as the commands read them (a semicolon or tab list's decimal
// commas too), its chain found in the catalog, and its offsets computed there.
#include "rows/known_points.h"

#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <string_view>

#include "rows/chain_cells.h"
#include "text/column_index.h"
#include "text/csv_reader.h"
#include "text/list_separator.h"
#include "text/blanks.h"
#include "text/number_text.h"
#include "text/position_text.h"

namespace dialgp {
namespace {

// The row's cell, its decimal comma read as a point where the list's separator allows one.
std::string CellOf(const CsvRecord& record, int column, char separator) {
  // A copy, because the decimal comma is rewritten in place and the record's own field has to stay
  // as it was read.
  std::string cell(CellOf(record, column));
  if (AllowsDecimalComma(separator)) ReadDecimalComma(cell);
  return cell;
}

// The row's chain: --chain and --pairs, with the row's gri, pair1 and pair2 in their place.
const PreparedChain* ChainOfRow(const CsvRecord& record, const ColumnIndex& columns,
                                const BatchOptions& options, ChainCatalog& catalog,
                                std::string& message) {
  // Copies of the options, so that one row's gri and letters do not carry over to the next row.
  std::optional<std::int32_t> gri = options.chain;
  std::array<char, kPairCount> letters = options.pairs;
  // The chain cells are passed with ',' whatever the list's separator is, so that they are not
  // treated as numbers with a decimal comma.
  const std::string griCell = CellOf(record, columns.gri, ',');
  const std::string pair1 = CellOf(record, columns.pair1, ',');
  const std::string pair2 = CellOf(record, columns.pair2, ',');
  if (!ReadChainCells(griCell, {pair1, pair2}, gri, letters, message)) return nullptr;
  // ReadChainCells returns true only with gri set, which is what allows the dereference here.
  // Without --ed the computed emission delays are used.
  return catalog.Find(*gri, letters, message,
                      options.emissionDelay.value_or(EmissionDelaySource::Computed));
}

// The mark of a row, or false with the message saying why it cannot be read.
bool ReadMark(const CsvRecord& record, const ColumnIndex& columns, char separator,
              const BatchOptions& options, ChainCatalog& catalog, KnownMark& mark,
              std::string& message) {
  // Latitude stands at index 0 and longitude at 1; the message prefix, the mark's place and the
  // call to OffsetsAt below all rely on that order.
  const std::array<std::pair<int, Axis>, 2> angles = {std::pair{columns.lat, Axis::Latitude},
                                                      std::pair{columns.lon, Axis::Longitude}};
  std::array<double, 2> degrees{};
  for (std::size_t k = 0; k < angles.size(); ++k) {
    const ParsedAngle angle =
        ParseAngle(CellOf(record, angles[k].first, separator), angles[k].second);
    if (!angle.ok) {
      message = std::string(k == 0 ? "lat: " : "lon: ") + angle.message;
      return false;
    }
    degrees[k] = angle.degrees;
  }
  PairReadings observed{};
  const std::array<int, kPairCount> readings = {columns.td1, columns.td2};
  // Each reading must be present and numeric, since an offset is needed for both pairs. A blank
  // cell and an unreadable one fail alike, but get different messages.
  for (std::size_t pair = 0; pair < kPairCount; ++pair) {
    const std::string cell = CellOf(record, readings[pair], separator);
    const std::optional<double> number = ParseNumber(cell);
    if (!number) {
      message = std::string(pair == 0 ? "td1" : "td2") +
                (TrimBlanks(cell).empty() ? " is empty"
                                          : " is not a reading in microseconds: '" + cell + "'");
      return false;
    }
    observed[pair] = *number;
  }
  // Looked up last, so the catalog is asked only for rows whose position and readings have been
  // read. A null chain comes with its message already set, either by the cell reading or by the
  // catalog. The mark keeps the pointer without owning the chain.
  mark.chain = ChainOfRow(record, columns, options, catalog, message);
  if (mark.chain == nullptr) return false;
  mark.place = {degrees[0], degrees[1]};
  mark.offsets = OffsetsAt(*mark.chain, degrees[0], degrees[1], observed);
  mark.line = record.line;
  return true;
}

}  // namespace

KnownMarks ReadKnownMarks(std::istream& input, const std::string& inputName,
                          const BatchOptions& options, ChainCatalog& catalog) {
  KnownMarks known;
  CsvReader reader(input, CsvReader::Splitting::Quick, CsvReader::kDetectSeparator);
  CsvRecord record;
  // Ends the whole read: ok is still false at this point, so the caller gets the reader's message
  // and its line, even if marks were gathered before it.
  const auto malformed = [&] {
    known.message = inputName + ":" + std::to_string(reader.line()) + ": " + reader.message();
    return known;
  };
  // The first record is the header. It has to be read before anything else, as the column
  // positions and the cell count of later rows are judged by it.
  switch (reader.Read(record)) {
    case CsvReader::Next::Record:
      break;
    case CsvReader::Next::End:
      known.message = inputName + ": empty input: no header row";
      return known;
    case CsvReader::Next::Malformed:
      return malformed();
  }
  // Copied out because the loop below reads each row into the same record.
  const std::vector<std::string> names = record.fields;
  const ColumnIndex columns = IndexColumns(names);
  const std::array<std::pair<int, std::string_view>, 4> required = {
      std::pair{columns.lat, "lat"}, std::pair{columns.lon, "lon"}, std::pair{columns.td1, "td1"},
      std::pair{columns.td2, "td2"}};
  // A negative index means the header lacks the column, and the first one missing in this order is
  // the one named. The columns gri, pair1 and pair2 are not required, since the options can supply
  // them.
  for (const auto& [column, name] : required) {
    if (column >= 0) continue;
    known.message = inputName + ":1: no column " + std::string(name) +
                    " (a calibration's known list has lat, lon, td1 and td2)";
    return known;
  }
  for (;;) {
    const CsvReader::Next next = reader.Read(record);
    if (next == CsvReader::Next::End) break;
    // Broken CSV gives up the list, unlike a row that merely does not read, which costs only that
    // row.
    if (next == CsvReader::Next::Malformed) return malformed();
    KnownMark mark;
    std::string message;
    // A row longer than the header is refused before its cells are read, as they may be shifted:
    // five cells under four names gives "5 cells where the header has 4". A shorter row goes on to
    // ReadMark.
    if (record.fields.size() > names.size()) {
      message = std::to_string(record.fields.size()) + " cells where the header has " +
                std::to_string(names.size());
    } else if (ReadMark(record, columns, reader.separator(), options, catalog, mark, message)) {
      // Skips the note below, so a row ends up either as a mark or as a note, not both.
      known.marks.push_back(mark);
      continue;
    }
    known.notes.push_back(inputName + ":" + std::to_string(record.line) + ": " + message +
                          "; left out of the calibration");
  }
  // True once the end is reached, even if no row gave a mark; a caller that needs marks has to
  // check for an empty list itself.
  known.ok = true;
  return known;
}

}  // namespace dialgp
