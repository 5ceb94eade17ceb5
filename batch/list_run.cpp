// The chain check before a list's rows and the closing notes after them.
#include "batch/list_run.h"

#include <cstdint>
#include <string_view>

#include "batch/number_text.h"

namespace dialgp::batch {
namespace {

// "1 row", "2 rows".
std::string Count(std::int64_t count, std::string_view one, std::string_view many) {
  // Only a count of exactly 1 takes the first wording, so 0 gives "0 rows". Callers whose phrase
  // does not change pass it twice.
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

bool CheckOptionsChain(const BatchOptions& options, ChainCatalog& catalog, std::string& message) {
  // With no chain among the options there is nothing to look up, and `message` stays as it was.
  if (!options.chain) return true;
  return catalog.Find(*options.chain, options.pairs, message) != nullptr;
}

int FinishRows(const BatchOptions& options, const RowTotals& totals, std::ostream& notes) {
  // The summaries go through this helper and fall silent under `quiet`; the mean offsets below are
  // written straight to `notes` and do not.
  const auto note = [&](const std::string& text) {
    if (!options.quiet) notes << "dialgp: " << text << '\n';
  };
  const std::int64_t failed = totals.noFix + totals.outside + totals.errors;
  const std::string failures =
      (options.command == Command::Readings
           ? Count(totals.outside, "outside reception", "outside reception")
           : Count(totals.noFix, "without a fix", "without a fix")) +
      ", " + Count(totals.errors, "that could not be converted", "that could not be converted");
  // With 10 rows of which 3 were left out, this reads "10 rows: 7 written, 3 left out (...)". CSV
  // output takes the other branch, which says nothing when no row failed or was ambiguous.
  if (options.format != OutputFormat::Csv && totals.leftOut > 0) {
    note(Count(totals.rows, "row", "rows") + ": " + std::to_string(totals.rows - totals.leftOut) +
         " written, " + std::to_string(totals.leftOut) + " left out (" + failures + ")");
  } else if (failed > 0 || totals.ambiguous > 0) {
    const std::string ambiguous =
        totals.ambiguous > 0 ? " (" + std::to_string(totals.ambiguous) + " ambiguous)" : "";
    note(Count(totals.rows, "row", "rows") + ": " + std::to_string(totals.converted) +
         " converted" + ambiguous + ", " + failures);
  }
  // The test for converted rows also keeps the divisions below from dividing by zero. Sums of 2.4
  // and -3.6 over 3 rows give "--asf=0.80,-1.20", in the form of the option that takes the
  // offsets.
  if (options.command == Command::Calibrate && totals.converted > 0) {
    const double rows = static_cast<double>(totals.converted);
    std::string mean;
    AppendFixed(mean, totals.offsetSum[0] / rows, 2);
    mean += ',';
    AppendFixed(mean, totals.offsetSum[1] / rows, 2);
    notes << "dialgp: mean offsets of " << Count(totals.converted, "row", "rows")
          << ": --asf=" << mean << '\n';
  }
  // Rows without a fix or outside reception leave the status at 0; only conversion errors or
  // malformed input make it 1.
  return totals.errors > 0 || totals.malformed ? 1 : 0;
}

}  // namespace dialgp::batch
