/*
 * Runs the coverage command as a chain of checks, the first failure ending it through Fail with
 * status 2.
 */
#include "cli/coverage_command.h"

#include <iostream>
#include <string>

#include "cli/output_file.h"
#include "map/coverage_map.h"

namespace dialgp {
namespace {

int Fail(const std::string& text) {
  std::cerr << "dialgp: " << text << '\n';
  return 2;
}

}  // namespace

int RunCoverage(const BatchOptions& options, ChainCatalog& catalog) {
  if (!options.chain) return Fail("coverage needs --chain");
  std::string message;
  const PreparedChain* chain = catalog.Find(*options.chain, options.pairs, message);
  if (chain == nullptr) return Fail(message);
  // Constructed only after the chain is found, so a missing or unknown chain returns before any
  // output is opened.
  OutputFile output(options.output);
  if (!output.ok()) return Fail(output.message());
  DrawCoverageMap({.rangeKm = options.rangeKm, .sigma = options.sigma}, catalog, *chain,
                  output.stream());
  // Status 0 depends on this commit, made once drawing has ended.
  if (!output.Commit()) return Fail(output.message());
  return 0;
}

}  // namespace dialgp
