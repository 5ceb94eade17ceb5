// The coverage command: a map of a chain's geometry, drawn as SVG.
#pragma once

#include "rows/batch_options.h"
#include "stations/chain_catalog.h"

namespace dialgp {

// Draws the chain and pairs of the options as SVG into the options' output file and returns
// the exit status: 0 when the map is written, 2 when the chain is unknown or the file cannot
// be written (with a message on standard error).
int RunCoverage(const BatchOptions& options, ChainCatalog& catalog);

}  // namespace dialgp
