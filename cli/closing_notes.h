// The closing notes of a list's conversion and its exit status, once the rows are converted,
// for every face of the batch commands.
#pragma once

#include <ostream>

#include "cli/command_line.h"
#include "cli/list_conversion.h"

namespace dialgp {

// Writes the closing notes of a run to `notes` ("dialgp: 12 rows: 10 converted, ..."; the
// calibration's median offsets) and returns the exit status: 0 when every row was converted or
// found no fix, 1 when some row was an error or the input stopped being CSV.
int WriteClosingNotes(const BatchOptions& options, const RowTotals& totals, std::ostream& notes);

}  // namespace dialgp
