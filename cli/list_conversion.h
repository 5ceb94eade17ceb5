// The conversion of a whole list: the input's header (or the names of --columns), then one
// row's conversion per CSV record and one output row per record, in input order, in the
// chosen format, with a note for every row that could not be converted.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "stations/chain_catalog.h"
#include "text/csv_reader.h"
#include "rows/offset_spread.h"
#include "rows/row_conversion.h"

namespace dialgp {

class OffsetField;
class ProgressLine;

struct RowTotals {
  std::int64_t rows = 0;
  std::int64_t converted = 0;
  std::int64_t ambiguous = 0;  // converted rows with more than one crossing
  std::int64_t noFix = 0;
  std::int64_t outside = 0;  // readings: positions outside reception
  std::int64_t errors = 0;
  std::int64_t leftOut = 0;   // rows a waypoint format has no place for
  std::int64_t outliers = 0;  // calibrate: converted rows whose offsets lie far outside the rest
  OffsetSpread offsets;       // calibrate: the offsets of the converted rows but the outliers
  bool malformed = false;     // the input stopped being CSV
};

// A list's conversion, its rows converted on the --jobs threads; each row's own conversion
// is that of rows/row_conversion.h.
class ListConversion {
 public:
  // `inputName` names the input in notes ("stdin" or the file's name). `calibration`, for
  // fix --calibration, corrects each row by the offsets of the known marks near its fix; it
  // must outlive the conversion.
  ListConversion(const BatchOptions& options, ChainCatalog& catalog, std::istream& input,
                 std::string inputName, const OffsetField* calibration = nullptr);
  ~ListConversion();
  ListConversion(const ListConversion&) = delete;
  ListConversion& operator=(const ListConversion&) = delete;

  // Reads the header (unless --columns names the columns) and checks that the command's
  // columns are there. False, with `message`, when the input cannot be used at all.
  bool Start(std::string& message);

  // Converts every row, writing the output to `out` and a "FILE:LINE: message" note for
  // each row that could not be converted (or found no fix) to `notes`, unless quiet. The
  // progress line, if any, is offered the count as each row is written and cleared before a
  // note.
  // calibrate holds its rows to the end, since a row's status depends on all of them.
  RowTotals Run(std::ostream& out, std::ostream& notes, ProgressLine* progress);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace dialgp
