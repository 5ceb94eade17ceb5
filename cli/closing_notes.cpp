// The closing notes after a list's rows: the counts of the rows that were not converted and
// the calibration's median offsets.
#include "cli/closing_notes.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "text/number_text.h"

namespace dialgp {
namespace {

// "1 row", "2 rows".
std::string Count(std::int64_t count, std::string_view one, std::string_view many) {
  // A count of exactly 1 takes the singular, so 0 gives "0 rows". Phrases that do not change with
  // the number are passed twice.
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

int WriteClosingNotes(const BatchOptions& options, const RowTotals& totals, std::ostream& notes) {
  const auto note = [&](const std::string& text) {
    if (!options.quiet) notes << "dialgp: " << text << '\n';
  };
  // Ambiguous rows and outliers are not failures: they count among the converted rows and appear
  // in the summary as a mark on that number.
  const std::int64_t failed = totals.noFix + totals.outside + totals.errors;
  const std::string outside = Count(totals.outside, "outside reception", "outside reception");
  const std::string withoutFix = Count(totals.noFix, "without a fix", "without a fix");
  const std::string failures =
      (options.command == Command::Readings ? outside
       : options.command == Command::Retd   ? withoutFix + ", " + outside + " of the target"
                                            : withoutFix) +
      ", " + Count(totals.errors, "that could not be converted", "that could not be converted");
  // This branch writes to the stream directly and not through note, which drops its text under
  // --quiet. The written count is the rest: 12 rows with 2 left out give "10 written".
  if (totals.leftOut > 0) {
    // Rows missing from the output are said even with --quiet.
    notes << "dialgp: " << Count(totals.rows, "row", "rows") << ": "
          << totals.rows - totals.leftOut << " written, " << totals.leftOut << " left out ("
          << failures << ")\n";
  } else if (failed > 0 || totals.ambiguous > 0 || totals.outliers > 0) {
    std::string marked;
    if (totals.ambiguous > 0) marked = std::to_string(totals.ambiguous) + " ambiguous";
    if (totals.outliers > 0) {
      marked += (marked.empty() ? "" : ", ") + Count(totals.outliers, "outlier", "outliers");
    }
    note(Count(totals.rows, "row", "rows") + ": " + std::to_string(totals.converted) +
         " converted" + (marked.empty() ? "" : " (" + marked + ")") + ", " + failures);
  }
  // Outliers are counted as converted, but the median leaves them out: 10 converted rows with 2
  // outliers give "median offsets of 8 rows". When nothing remains there is no median to print.
  // Like the left-out note, this one ignores --quiet.
  const std::int64_t suggested = totals.converted - totals.outliers;
  if (options.command == Command::Calibrate && suggested > 0) {
    notes << "dialgp: median offsets of " << Count(suggested, "row", "rows")
          << ": --asf=" << OffsetsText(totals.offsets.median) << " (spread "
          << OffsetsText(totals.offsets.deviation) << " us, the median absolute deviation"
          << (totals.outliers > 0 ? "; " + Count(totals.outliers, "outlier", "outliers") +
                                        " left out"
                                  : std::string())
          << ")\n";
  }
  // Rows without a fix or outside reception leave the status at 0; an error row or malformed input
  // makes it 1, whether or not a note was printed.
  return totals.errors > 0 || totals.malformed ? 1 : 0;
}

}  // namespace dialgp
