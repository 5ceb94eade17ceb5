// The format walker: interprets a format lazily, item by item, carrying out the items that
// take no data (literals, X, /) on the way to the next data item (I, F, A).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "recordio/io_status.h"
#include "recordio/parsed_format.h"

namespace dialgp {

// What the items without data do to the record of the statement.
class FormatActions {
 public:
  // 'text' (a piece of it: a doubled apostrophe ends a piece with one apostrophe) or nHtext.
  virtual IoStatus Literal(std::string_view text) = 0;
  // nX: skip n columns on input, n blanks on output.
  virtual IoStatus SkipColumns(int count) = 0;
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
  // Groups nest at most this deep, the outer parentheses counting as one.
  static constexpr int kMaxNesting = 8;
  // Largest repeat count, width or decimal count accepted.
  static constexpr int kMaxNumber = kMaxFormatNumber;

  // Interprets the first formatLength characters of format (all of it, up to its matching
  // parenthesis, with kToMatchingParenthesis); never reads beyond them.
  FormatWalker(std::string_view format, std::size_t formatLength, FormatActions& actions);
  // Walks `parsed`, the parse of `text` (which the walker's literals are cut from); both must
  // outlive the walker.
  FormatWalker(const ParsedFormat& parsed, std::string_view text, FormatActions& actions);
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
    std::size_t start;  // the item just after its "("
    int remaining;      // passes left, this one included
  };
  enum class Step { Data, Continue, End };

  // Walks one item. Data: `edit` holds a data item. End: the final ")" was reached.
  IoStatus WalkItem(DataEdit& edit, Step& step);
  IoStatus OpenGroup(std::size_t item, int repeat);
  IoStatus GiveLiteral(const FormatItem& literal);

  // The parse, when the walker made it itself: empty, and so cheap to set up, when a
  // statement walks a cached parse.
  std::optional<ParsedFormat> owned_;
  const ParsedFormat& parsed_;
  // The parse's items, their count held so that each step checks its bound without a division.
  std::span<const FormatItem> items_;
  std::string_view text_;
  FormatActions& actions_;
  std::size_t next_ = 0;  // the item walked next
  std::array<Group, kMaxNesting> groups_;  // set as each group opens, so left unset here
  int depth_ = 0;                // groups open, the outer parentheses included
  std::size_t restartItem_ = 0;  // where the walk starts again at the final ")"
  DataEdit pending_;             // a data item with a repeat count still to give
  int pendingRepeats_ = 0;
  bool dataSinceStart_ = false;  // a data item was given since the walk (re)started
  std::uint32_t steps_ = 0;      // items walked, bounded so a looping format cannot hang
};

}  // namespace dialgp
