// The output of a list's rows in the chosen format (CSV with the input's separator and
// decimal mark, GPX, GeoJSON or KML): the input's own cells and the command's added columns.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/row_result.h"
#include "rows/batch_options.h"
#include "text/column_index.h"
#include "text/csv_reader.h"

namespace dialgp {

class RowWriter {
 public:
  // A writer of the rows to `out`, its header first; with no `out`, a formatter of CSV rows
  // for AppendCsvRow alone, which writes nothing itself (a worker's, so that the rows of a
  // CSV list are formatted on the workers and only their texts written in input order).
  RowWriter(const BatchOptions& options, std::ostream* out, std::vector<std::string> names,
            const ColumnIndex& columns, char separator);
  ~RowWriter();
  RowWriter(const RowWriter&) = delete;
  RowWriter& operator=(const RowWriter&) = delete;

  // False when the row has no place in the format (GPX, for a row without a position).
  // `decimalComma`: the row's numbers are written with a decimal comma.
  bool Write(const CsvRecord& record, const RowResult& result, bool decimalComma);
  // True when the rows are CSV, whose texts AppendCsvRow gives.
  [[nodiscard]] bool csv() const;
  // A row's text as AppendCsvRow gave it, written.
  void WriteText(std::string_view text);
  // The CSV text of a row, its line end included, appended to `text`.
  void AppendCsvRow(std::string& text, const CsvRecord& record, const RowResult& result,
                    bool decimalComma);
  // The format's end written, and every row not yet written.
  void Finish();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dialgp
