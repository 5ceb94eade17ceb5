// The format walker: interprets a format text lazily, item by item, carrying out the items
// that take no data (literals, X, /) on the way to the next data item (I, F, A).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "recordio/io_status.h"

namespace dialgp {

// A data item of a format: Iw, Fw.d, A or Aw.
struct DataEdit {
  char descriptor = 'I';  // 'I', 'F' or 'A' (upper case whatever the text's case)
  int width = 0;          // columns; 0 for A without w (the variable's length)
  int decimals = 0;       // d of Fw.d
};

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

class FormatWalker {
 public:
  // Groups nest at most this deep, the outer parentheses counting as one.
  static constexpr int kMaxNesting = 8;
  // Largest repeat count, width or decimal count accepted.
  static constexpr int kMaxNumber = 32767;

  // Interprets the first formatLength characters of format (all of it, up to its matching
  // parenthesis, with kToMatchingParenthesis); never reads beyond them.
  FormatWalker(std::string_view format, std::size_t formatLength, FormatActions& actions);

  // Carries out the items before the next data item and returns it in `edit`. At the final
  // ")" the record ends and the walk starts again at the last group that opened directly
  // inside the outer parentheses (the beginning if there is none).
  IoStatus NextDataEdit(DataEdit& edit);

  // After the last value: carries out the items up to the next data item or the final ")".
  IoStatus Finish();

 private:
  struct Group {
    std::size_t start = 0;  // offset just after its "("
    int remaining = 1;      // passes left, this one included
  };
  enum class Step { Data, Continue, End };

  // Walks one item. Data: `edit` holds a data item. End: the final ")" was reached.
  IoStatus WalkItem(DataEdit& edit, Step& step);
  IoStatus ParseDataEdit(char letter, int repeat, DataEdit& edit);
  IoStatus ParseLiteral();
  IoStatus ParseHollerith(int count);
  IoStatus OpenGroup(std::size_t itemStart, int repeat);
  void SkipBlanks();
  bool AtEnd();
  char Peek();
  // Reads a whole number (blanks between digits are skipped); false if none or too large.
  bool ParseNumber(int& number);

  std::string_view text_;
  FormatActions& actions_;
  std::size_t offset_ = 0;
  bool started_ = false;
  std::array<Group, kMaxNesting> groups_{};
  int depth_ = 0;                  // groups open, the outer parentheses included
  std::size_t restartOffset_ = 0;  // where the walk starts again at the final ")"
  int restartDepth_ = 1;
  DataEdit pending_;  // a data item with a repeat count still to give
  int pendingRepeats_ = 0;
  bool dataSinceStart_ = false;  // a data item was given since the walk (re)started
  std::uint32_t steps_ = 0;      // items walked, bounded so a looping format cannot hang
};

}  // namespace dialgp
