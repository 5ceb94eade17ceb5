// The parts of a list's conversion around its rows that every face of the batch commands
// shares: the chain of the options checked before any row is read, and the closing notes and
// exit status once the rows are converted.
#pragma once

#include <ostream>
#include <string>

#include "cli/command_line.h"
#include "stations/chain_catalog.h"
#include "cli/list_conversion.h"

namespace dialgp {

// False, with `message`, when the options name a chain or secondaries the file does not have.
bool CheckOptionsChain(const BatchOptions& options, ChainCatalog& catalog, std::string& message);

// Writes the closing notes of a run to `notes` ("dialgp: 12 rows: 10 converted, ..."; the
// calibration's median offsets) and returns the exit status: 0 when every row was converted or
// found no fix, 1 when some row was an error or the input stopped being CSV.
int FinishRows(const BatchOptions& options, const RowTotals& totals, std::ostream& notes);

}  // namespace dialgp
