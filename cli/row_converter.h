// One row of a list converted: its record's cells read, the chain it names found, and the
// command's conversion of rows/ run on them, into the row's outcome. A run has one converter
// a job; each keeps what its last rows found (chain, spans, search) for the next.
#pragma once

#include <memory>

#include "cli/row_result.h"
#include "cli/shared_chains.h"
#include "rows/batch_options.h"
#include "text/column_index.h"
#include "text/csv_reader.h"

namespace dialgp {

class OffsetField;

class RowConverter {
 public:
  // `calibration`, for fix --calibration, corrects each row by the offsets of the known
  // marks near its fix. The options, chains, columns and calibration must outlive it.
  RowConverter(const BatchOptions& options, SharedChains& chains, const ColumnIndex& columns,
               const OffsetField* calibration);
  ~RowConverter();
  RowConverter(RowConverter&&) noexcept;
  RowConverter& operator=(RowConverter&&) noexcept;

  // The row's outcome, in place of what `result` held.
  void Convert(const CsvRecord& record, RowResult& result);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dialgp
