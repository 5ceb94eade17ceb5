// The coverage map.
#include "batch/coverage_map.h"

#include <iostream>

namespace dialgp::batch {

// Uses neither the options nor the catalogue: a call writes one line to standard error and returns
// 2.
int RunCoverage(const BatchOptions& options, ChainCatalog& catalog) {
  (void)options;
  (void)catalog;
  std::cerr << "dialgp: coverage is not drawn yet\n";
  return 2;
}

}  // namespace dialgp::batch
