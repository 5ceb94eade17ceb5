// The format walker: interprets a parsed format lazily, step by step, carrying out the items
// that take no data (literals, X, /) on the way to the next data item (I, F, A).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "recordio/io_status.h"
#include "recordio/parsed_format.h"

namespace dialgp {

// What the items without data do to the record of the statement.
class FormatActions {
 public:
  // A run of literals and X items: on output `characters` are written (empty when the run's
  // `columns` are more than any record holds); on input the columns are passed over, and a
  // run with a literal is an error.
  virtual IoStatus Text(std::string_view characters, std::size_t columns, bool hasLiteral) = 0;
  // "/", or the end of the format text when values remain: end this record, start the next.
  virtual IoStatus EndRecord() = 0;

 protected:
  ~FormatActions() = default;
};

// The characters of `format` that a statement interprets: the first formatLength of them, or
// all of it (up to its matching parenthesis) with kToMatchingParenthesis.
std::string_view BoundedFormatText(std::string_view format, std::size_t formatLength);

class FormatWalker {
 public:
  // Walks `parsed`, which must outlive the walker.
  FormatWalker(const ParsedFormat& parsed, FormatActions& actions);
  FormatWalker(const FormatWalker&) = delete;
  FormatWalker& operator=(const FormatWalker&) = delete;

  // Carries out the items before the next data item and returns it in `edit`. At the final
  // ")" the record ends and the walk starts again at the last group that opened directly
  // inside the outer parentheses (the beginning if there is none).
  IoStatus NextDataEdit(DataEdit& edit);

  // After the last value: carries out the items up to the next data item or the final ")".
  IoStatus Finish();

 private:
  struct Group {
    std::size_t start;  // the step just after its "("
    int remaining;      // passes left, this one included
  };

  // Takes the next step: counts its items and carries out its run.
  IoStatus Enter(const FormatStep*& step);
  // Carries out a step that takes no data and is not the final ")".
  IoStatus TakeNonDataStep(const FormatStep& step);

  std::span<const FormatStep> steps_;
  std::string_view runText_;
  std::size_t restartStep_;
  FormatActions& actions_;
  std::size_t next_ = 0;  // the step taken next
  // The groups open inside the outer parentheses, set as each opens (so left unset here);
  // the parse allows no deeper nesting.
  std::array<Group, kMaxFormatNesting> groups_;
  int depth_ = 1;                      // groups open, the outer parentheses included
  const DataEdit* pending_ = nullptr;  // a data item with a repeat count still to give
  int pendingRepeats_ = 0;
  bool dataSinceStart_ = false;  // a data item was given since the walk (re)started
  std::uint32_t items_ = 0;      // items walked, bounded so a looping format cannot hang
};

}  // namespace dialgp
